// CMenu: the framework object of an HMENU, and the CCmdUI that updates a
// menu's items (frames run it over each pop-up as it opens).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/menu/menu.h"

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  // Destroys a menu still attached.
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // A temporary object for the handle, freed when the thread is next idle.
  static CMenu* FromHandle(HMENU hMenu);
  // The object attached to the handle, or null.
  static CMenu* FromHandlePermanent(HMENU hMenu);
  // The attached menu holding an owner-drawn item of that command and data
  // (what a measure request names), or null.
  static CMenu* FindOwnerDrawnItem(UINT id, ULONG_PTR data);
  static void DeleteTempMap();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCTSTR lpszResourceName);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) {
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr) {
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
  }
  BOOL RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
  BOOL DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
  BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFOW lpInfo, BOOL fByPos = FALSE) {
    return ::InsertMenuItemW(m_hMenu, uItem, fByPos, lpInfo);
  }
  BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpInfo, BOOL fByPos = FALSE) const {
    return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, lpInfo);
  }
  BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFOW lpInfo, BOOL fByPos = FALSE) {
    return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, lpInfo);
  }
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
  }
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
  }
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
  UINT GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
  }

  // Owner-drawn items of an attached menu: the owner window hands its
  // WM_MEASUREITEM and WM_DRAWITEM for them here.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};

// The CCmdUI of one menu item: the update shows on the item at once.
class CMenuCmdUI : public CCmdUI {
 public:
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetRadio(BOOL bOn = TRUE) override;
  void SetText(LPCTSTR lpszText) override;

  // Set while a pop-up item is updated by its first command.
  CMenu* m_pSubMenu = nullptr;
};

// Runs the update of every item of a pop-up against a target, as frames do
// when it opens (pop-up items by their first command).
void AfxUpdateMenuItems(CMenu* pPopupMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable);

#define ON_WM_INITMENUPOPUP()                                                                         \
  {                                                                                                   \
    WM_INITMENUPOPUP, 0, 0, 0, nullptr,                                                               \
        QUILLORY_THUNK(self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
                                             LOWORD(call.lParam), HIWORD(call.lParam));               \
                       return TRUE;)                                                                  \
  }                                                                                                   \
  ,

#define ON_WM_MENUSELECT()                                                                                      \
  {                                                                                                             \
    WM_MENUSELECT, 0, 0, 0, nullptr,                                                                            \
        QUILLORY_THUNK(                                                                                         \
            self->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)); \
            return TRUE;)                                                                                       \
  }                                                                                                             \
  ,
