/*
 * Drops a popup menu under the button on a left press. The press tells the parent, looks menuId up
 * through the installed finder, picks the submenu and hands it to the installed tracker or to
 * TrackPopupMenu. Finder and tracker are single pointers shared by every button. Without a finder
 * nothing drops, though the parent still gets its command.
 */
#include "script/menus/toolbars/controls/menu_button.h"

#include "platform/win/paint/rect.h"
#include "platform/win/windows/window.h"

namespace {

CMenuButton::MenuFinder& Finder() {
  static CMenuButton::MenuFinder finder = nullptr;
  return finder;
}

CMenuButton::MenuTracker& Tracker() {
  static CMenuButton::MenuTracker tracker = nullptr;
  return tracker;
}

}  // namespace

CMenuButton::CMenuButton() = default;

void CMenuButton::SetMenuFinder(MenuFinder finder) { Finder() = finder; }
void CMenuButton::SetMenuTracker(MenuTracker tracker) { Tracker() = tracker; }

void CMenuButton::Setup(CWnd* ownerDialog, UINT menu, int sub, bool withArrow) {
  owner = ownerDialog;
  resourceMenu = menu;
  subMenu = sub;
  arrow = withArrow;
}

void CMenuButton::SetMenuId(const CString& id, int sub, bool withArrow) {
  owner = nullptr;
  resourceMenu = 0;
  menuId = id;
  subMenu = sub;
  arrow = withArrow;
  if (m_hWnd) EnableWindow(!id.IsEmpty());
}

void CMenuButton::OnLButtonDown(UINT, CPoint point) {
  RECT client{};
  GetClientRect(&client);
  if (!IsWindowEnabled() || !PtInRect(&client, point)) return;
  SetState(TRUE);
  // SendMessage returns after the parent has handled the command, and menuId is read later, so the
  // parent can still name another menu in its handler.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kDropCommand, 0);
  HMENU menu = Finder() && !menuId.IsEmpty() ? Finder()(menuId) : nullptr;
  HMENU popup = menu ? GetSubMenu(menu, subMenu) : nullptr;
  // A menu with no submenu at that index is tracked whole.
  if (!popup) popup = menu;
  if (popup) {
    RECT under{};
    ::GetWindowRect(m_hWnd, &under);
    if (Tracker()) {
      Tracker()(this, popup, under);
    } else {
      ::TrackPopupMenu(popup, 0, under.left, under.bottom, 0, owner ? owner->m_hWnd : GetParent()->m_hWnd, nullptr);
    }
  }
  SetState(FALSE);
}
