/*
 * Ties menu handles to CMenu objects and refreshes menu items through the command route. Two maps
 * per thread link handles to objects: one for attached menus, which their objects destroy, and one
 * for temporary wrappers, which must not destroy theirs. When a pop-up opens, AfxUpdateMenuItems
 * walks its items and sends each eligible one to the target as a CMenuCmdUI, whose overrides write
 * the handler's answer straight into the menu.
 */
#include "platform/afx/menu.h"

#include <map>
#include <memory>

#include "platform/res/resource_library.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// This map owns its wrappers, while the permanent one below merely points to objects owned
// elsewhere. Both are per thread, so an object attached on one thread is not found from another.
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
  thread_local std::map<HMENU, std::unique_ptr<CMenu>> menus;
  return menus;
}
std::map<HMENU, CMenu*>& PermanentMenus() {
  thread_local std::map<HMENU, CMenu*> menus;
  return menus;
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  auto permanent = PermanentMenus().find(hMenu);
  // An attached object wins over a temporary one. A temporary pointer stays valid only until
  // DeleteTempMap, so callers must not store it.
  if (permanent != PermanentMenus().end()) return permanent->second;
  std::unique_ptr<CMenu>& slot = TemporaryMenus()[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
  }
  return slot.get();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  auto permanent = hMenu ? PermanentMenus().find(hMenu) : PermanentMenus().end();
  return permanent != PermanentMenus().end() ? permanent->second : nullptr;
}

CMenu* CMenu::FindOwnerDrawnItem(UINT id, ULONG_PTR data) {
  for (auto& [handle, menu] : PermanentMenus()) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    // The item's data is compared as well as its id, because different menus can use the same id.
    if (::GetMenuItemInfoW(handle, id, FALSE, &info) && (info.fType & MFT_OWNERDRAW) && info.dwItemData == data)
      return menu;
  }
  return nullptr;
}

void CMenu::DeleteTempMap() {
  // Temporary objects never own their menus.
  for (auto& [handle, menu] : TemporaryMenus()) menu->m_hMenu = nullptr;
  // Destroying a CMenu destroys its menu, so the handles had to be cleared first; otherwise menus
  // still in use elsewhere would go too.
  TemporaryMenus().clear();
}

BOOL CMenu::Attach(HMENU hMenu) {
  // A null handle from a failed create or load is refused here, which is how those methods come to
  // return FALSE.
  if (m_hMenu || !::IsMenu(hMenu)) return FALSE;
  m_hMenu = hMenu;
  PermanentMenus()[hMenu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu) {
    auto it = PermanentMenus().find(menu);
    // The entry is erased only if it still names this object, since another object may have
    // attached the same handle since.
    if (it != PermanentMenus().end() && it->second == this) PermanentMenus().erase(it);
  }
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) {
  return Attach(::LoadMenuW(AfxGetResourceHandle(), reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(nIDResource))));
}
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first removes the map entry and clears m_hMenu, so no lookup finds a dead handle and
  // a second call returns FALSE.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call asks for the length alone; the buffer then has one more character for the
  // terminator.
  const int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int copied = ::GetMenuStringW(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
  text.resize(static_cast<size_t>(copied));
  rString = text.c_str();
  return copied;
}

void CMenuCmdUI::Enable(BOOL bOn) {
  CCmdUI::Enable(bOn);
  // Unlike the check, radio and text updates, enabling also applies to a pop-up item, which is
  // greyed or enabled by its first command.
  if (!m_pMenu) return;
  ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CMenuCmdUI::SetCheck(int nCheck) {
  CCmdUI::SetCheck(nCheck);
  if (!m_pMenu || m_pSubMenu) return;
  ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CMenuCmdUI::SetRadio(BOOL bOn) {
  CCmdUI::SetRadio(bOn);
  if (!m_pMenu || m_pSubMenu) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  // Type and state are read before they are written back, so the item's other flags survive.
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  ::GetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
  info.fType |= MFT_RADIOCHECK;
  info.fState = bOn ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
  ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
}

void CMenuCmdUI::SetText(LPCTSTR lpszText) {
  CCmdUI::SetText(lpszText);
  if (!m_pMenu || m_pSubMenu) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<LPWSTR>(lpszText);
  ::SetMenuItemInfoW(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
}

void AfxUpdateMenuItems(CMenu* pPopupMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable) {
  if (!pPopupMenu || !pTarget) return;
  CMenuCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    // One state object serves the whole loop, so the mark left by the previous item must be
    // cleared.
    state.m_bEnableChanged = FALSE;
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A pop-up item follows the command of its first item.
      CMenu* sub = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      const UINT first = sub ? sub->GetMenuItemID(0) : 0;
      // Skips a pop-up that is empty or starts with a separator or another pop-up, as there is no
      // command to follow.
      if (first == 0 || first == static_cast<UINT>(-1)) continue;
      state.m_pSubMenu = sub;
      state.m_nID = first;
      // FALSE keeps a pop-up from being greyed merely because its first command has no handler.
      state.DoUpdate(pTarget, FALSE);
      state.m_pSubMenu = nullptr;
    } else {
      // System commands (0xF000 and above) are never disabled for want of a handler.
      state.DoUpdate(pTarget, bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update may have removed items.
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  }
}
