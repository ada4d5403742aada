/*
 * Keeps a menu button's picture, menu, enabled state and caption in step with its toolbar item,
 * and drops the menu with the right browser current.
 */
#include "script/menus/toolbars/toolbar_menu.h"

#include "platform/win/input/window_input.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"

BOOL JSToolbarMenu::CreateWnd(CWnd* parent) {
  bool picture = false;
  if (!CreatePictureButton(*this, parent, kFlatButtonStyle, picture)) return FALSE;
  // The drop arrow stands in for a missing picture only.
  SetDropStyle(0, !picture);
  AutoSize();
  return TRUE;
}

void JSToolbarMenu::Update(CorvelDoc* document, bool showErrors) {
  JSToolbarItemWnd::Update(document, showErrors);
  JSToolbarItem& item = Item();
  // The menu id is asked for again at each update, since a script may answer differently.
  SetScriptMenu(item.GetMenuId(showErrors), 0, !normalImage.image);
  EnableWindow(item.CanAcceptCommand(document, showErrors) ? TRUE : FALSE);
}

void JSToolbarMenu::RefreshLabel() { SetCaption(ShowLabel() ? Item().label.GetString() : u"", 0); }

void JSToolbarMenu::Activate(bool click) {
  // Replayed as a mouse press, so the menu drops through OnLButtonDown and its browser scope.
  if (click) SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
}

void JSToolbarMenu::OnLButtonDown(UINT flags, CPoint point) {
  // Lasts until the base class returns, then the former browser is current again.
  ToolbarBrowserScope browser(Toolbar()->Browser());
  CMenuButton::OnLButtonDown(flags, point);
}
