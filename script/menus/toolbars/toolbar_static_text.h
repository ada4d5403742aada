// A text of a toolbar: the item's label, right-aligned in its width in the
// toolbar label style, over the toolbar's own background when it paints one.
#pragma once

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "shell/controls/texts/static_text.h"

class JSToolbarStaticText : public CStaticText, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  CWnd* GetWnd() override { return this; }
  bool DrawsOwnLabel() override { return true; }
  void Activate(bool) override {}
  BOOL CreateWnd(CWnd* parent) override;
};

// A separator: no control, only the place the toolbar window paints it in.
class JSToolbarSeparator : public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc*, bool) override {}
  void GetWindowRect(RECT* rect) override { *rect = rect_; }
  void MoveWindow(const RECT& rect) override { rect_ = rect; }
  CWnd* GetWnd() override { return nullptr; }
  bool IsVisible() override { return visible_; }
  void Show(bool show) override { visible_ = show; }
  void Disable() override {}
  void Activate(bool) override {}
  bool IsSeparator() override { return true; }
  BOOL CreateWnd(CWnd*) override { return TRUE; }

 private:
  RECT rect_{0, 0, 9, 0};
  bool visible_ = true;
};
