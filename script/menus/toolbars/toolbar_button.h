// A push, check or radio button of a toolbar: the item's pictures and,
// when labels show, its label beside them.
#pragma once

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class JSToolbarButton : public CButtonBitmapMasked, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc* document, bool showErrors) override;
  void RefreshLabel() override;
  CWnd* GetWnd() override { return this; }
  bool DrawsOwnLabel() override { return true; }
  // Runs the command, or the action of the item named by executeItem.
  void Execute() override;
  void Activate(bool click) override;
  void SetGroupPosition(int position) override;
  BOOL CreateWnd(CWnd* parent) override;

  // Whether the button is one of a named group (drawn joined to its
  // neighbours of the same group).
  bool groupMember = false;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  int UngroupedStyle() const;
};
