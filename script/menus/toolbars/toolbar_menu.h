// A toolbar button that drops a menu of the menu manager; pressing it is
// all it does.
#pragma once

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "shell/controls/buttons/menu_button.h"

class JSToolbarMenu : public CMenuButton, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc* document, bool showErrors) override;
  void RefreshLabel() override;
  CWnd* GetWnd() override { return this; }
  bool DrawsOwnLabel() override { return true; }
  void Activate(bool click) override;
  BOOL CreateWnd(CWnd* parent) override;

 protected:
  // The menu drops with the toolbar's browser current.
  void OnLButtonDown(UINT flags, CPoint point) override;
};
