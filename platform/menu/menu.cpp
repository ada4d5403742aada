/*
 * Builds, changes and queries menus stored as item lists behind HMENU handles. Calls first resolve
 * the menu or item through LiveMenu or FindMenuItem and then work on the stored data in place. A
 * lookup by command id can land in a nested pop-up, so it also reports the menu that holds the
 * item and the index there, and insertion and removal work on that menu. Items refer to pop-ups by
 * handle, so dropping an item does not by itself end its pop-up: DestroyMenu, DeleteMenu and
 * ModifyMenuW destroy it explicitly, while RemoveMenu leaves it to the caller.
 */
#include "platform/menu/menu.h"

#include <algorithm>

#include "platform/base/system/last_error.h"
#include "platform/commctrl/control_host.h"
#include "platform/menu/menu_store.h"

namespace {

using pl::FindMenuItem;
using pl::LiveMenu;
using pl::MenuItem;
using pl::MenuObject;

// An item as AppendMenu, InsertMenu and ModifyMenu describe it.
MenuItem ItemFromFlags(UINT flags, UINT_PTR id, LPCWSTR content) {
  MenuItem item;
  // The first kind that matches wins, in the order separator, owner-drawn, bitmap, text; except
  // for separators, the content is read as data, a bitmap handle or a string accordingly.
  if (flags & MF_SEPARATOR) {
    item.type = MFT_SEPARATOR;
  } else if (flags & MF_OWNERDRAW) {
    item.type = MFT_OWNERDRAW;
    item.data = reinterpret_cast<ULONG_PTR>(content);
  } else if (flags & MF_BITMAP) {
    item.type = MFT_BITMAP;
    item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(content));
  } else {
    item.text = pl::TextOf(content);
  }
  item.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  // MFS_GRAYED is 0x3, so a greyed item also carries the MF_DISABLED bit (0x2); MF_DISABLED alone
  // sets 0x2 without the grey.
  if (flags & MF_GRAYED) item.state |= MFS_GRAYED;
  if (flags & MF_DISABLED) item.state |= MF_DISABLED;
  if (flags & MF_CHECKED) item.state |= MFS_CHECKED;
  if (flags & MF_HILITE) item.state |= MFS_HILITE;
  if (flags & MF_DEFAULT) item.state |= MFS_DEFAULT;
  // One parameter serves both uses, a pop-up's handle or a command id. An item with a pop-up gets
  // no id from here.
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(id);
  } else {
    item.id = static_cast<UINT>(id);
  }
  return item;
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

HMENU CreateMenu() { return pl::NewMenu(false); }
HMENU CreatePopupMenu() { return pl::NewMenu(true); }
BOOL IsMenu(HMENU hMenu) { return LiveMenu(hMenu) != nullptr; }

BOOL DestroyMenu(HMENU hMenu) {
  MenuObject* object = LiveMenu(hMenu);
  if (!object) return Fail(ERROR_INVALID_MENU_HANDLE);
  // The pop-up handles are copied out before FreeMenu ends the list that holds them. Freeing this
  // menu before the recursion also means that a menu met again below is no longer live, so the
  // recursion stops.
  std::vector<HMENU> popups;
  for (const MenuItem& item : object->items) {
    if (item.submenu) popups.push_back(item.submenu);
  }
  pl::FreeMenu(hMenu);
  for (HMENU popup : popups) DestroyMenu(popup);
  return TRUE;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuObject* object = LiveMenu(hMenu);
  if (!object) return Fail(ERROR_INVALID_MENU_HANDLE);
  if ((uFlags & MF_POPUP) && !LiveMenu(reinterpret_cast<HMENU>(uIDNewItem))) return Fail(ERROR_INVALID_MENU_HANDLE);
  MenuItem item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (uFlags & MF_BYPOSITION) {
    // A position past the end appends: 9 in a menu of 3 items becomes 3.
    const size_t at = std::min<size_t>(uPosition, object->items.size());
    object->items.insert(object->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  HMENU owner = nullptr;
  int index = 0;
  if (!FindMenuItem(hMenu, uPosition, false, &owner, &index)) {
    // A command that is not there appends, as the system does.
    object->items.push_back(std::move(item));
    return TRUE;
  }
  // The command may sit in a nested pop-up; the new item goes before it there, not into hMenu.
  MenuObject* holder = LiveMenu(owner);
  holder->items.insert(holder->items.begin() + index, std::move(item));
  return TRUE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuObject* object = LiveMenu(hMenu);
  if (!object) return Fail(ERROR_INVALID_MENU_HANDLE);
  // MF_BYPOSITION is forced because the count passed as the position would otherwise be taken for
  // a command id.
  return InsertMenuW(hMenu, static_cast<UINT>(object->items.size()), uFlags | MF_BYPOSITION, uIDNewItem, lpNewItem);
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  MenuItem* item = FindMenuItem(hMnu, uPosition, (uFlags & MF_BYPOSITION) != 0);
  if (!item) return Fail(ERROR_MENU_ITEM_NOT_FOUND);
  // Kept before the item is replaced whole; the old pop-up is destroyed afterwards unless the new
  // item uses the same one. Checks, state and data not given again are lost.
  HMENU oldPopup = item->submenu;
  *item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (oldPopup && oldPopup != item->submenu) DestroyMenu(oldPopup);
  return TRUE;
}

static BOOL TakeItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroyPopup) {
  HMENU owner = nullptr;
  int index = 0;
  MenuItem* item = FindMenuItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, &owner, &index);
  if (!item) return Fail(ERROR_MENU_ITEM_NOT_FOUND);
  // Read before the erase, which ends the item that the pointer refers to.
  HMENU popup = item->submenu;
  MenuObject* holder = LiveMenu(owner);
  holder->items.erase(holder->items.begin() + index);
  if (destroyPopup && popup) DestroyMenu(popup);
  return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return TakeItem(hMenu, uPosition, uFlags, false); }
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return TakeItem(hMenu, uPosition, uFlags, true); }

// Changes the fields whose mask bit is set and leaves the rest as they were. MIIM_TYPE is handled
// first, so MIIM_FTYPE and MIIM_STRING, if also given, have the last word. With MIIM_TYPE,
// dwTypeData is a bitmap handle or a text depending on fType, and is ignored for separators and
// owner-drawn items.
static void ApplyInfo(MenuItem& item, const MENUITEMINFOW& info) {
  if (info.fMask & MIIM_TYPE) {
    item.type = info.fType;
    if (info.fType & MFT_BITMAP)
      item.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
    else if (!(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
      item.text = pl::TextOf(info.dwTypeData);
  }
  if (info.fMask & MIIM_FTYPE) item.type = info.fType;
  if (info.fMask & MIIM_STRING) item.text = pl::TextOf(info.dwTypeData);
  // The whole state is replaced: a check or default mark missing from fState is cleared.
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) item.submenu = info.hSubMenu;
  if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) item.bitmap = info.hbmpItem;
  if (info.fMask & MIIM_CHECKMARKS) {
    item.checkedBitmap = info.hbmpChecked;
    item.uncheckedBitmap = info.hbmpUnchecked;
  }
}

BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi) {
  MenuObject* object = LiveMenu(hmenu);
  if (!object || !lpmi) return Fail(ERROR_INVALID_PARAMETER);
  if ((lpmi->fMask & MIIM_SUBMENU) && lpmi->hSubMenu && !LiveMenu(lpmi->hSubMenu))
    return Fail(ERROR_INVALID_MENU_HANDLE);
  MenuItem added;
  // Applied to a fresh item, so fields outside the mask keep their defaults.
  ApplyInfo(added, *lpmi);
  if (fByPosition) {
    const size_t at = std::min<size_t>(item, object->items.size());
    object->items.insert(object->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    return TRUE;
  }
  HMENU owner = nullptr;
  int index = 0;
  if (!FindMenuItem(hmenu, item, false, &owner, &index)) {
    object->items.push_back(std::move(added));
    return TRUE;
  }
  MenuObject* holder = LiveMenu(owner);
  holder->items.insert(holder->items.begin() + index, std::move(added));
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
  const MenuItem* found = FindMenuItem(hmenu, item, fByPosition != FALSE);
  if (!found || !lpmii) return Fail(ERROR_MENU_ITEM_NOT_FOUND);
  if (lpmii->fMask & (MIIM_TYPE | MIIM_FTYPE)) lpmii->fType = found->type;
  if (lpmii->fMask & MIIM_STATE) lpmii->fState = found->state;
  if (lpmii->fMask & MIIM_ID) lpmii->wID = found->id;
  if (lpmii->fMask & MIIM_SUBMENU) lpmii->hSubMenu = found->submenu;
  if (lpmii->fMask & MIIM_DATA) lpmii->dwItemData = found->data;
  if (lpmii->fMask & MIIM_BITMAP) lpmii->hbmpItem = found->bitmap;
  if (lpmii->fMask & MIIM_CHECKMARKS) {
    lpmii->hbmpChecked = found->checkedBitmap;
    lpmii->hbmpUnchecked = found->uncheckedBitmap;
  }
  // cch is the buffer's size going in and CopyText's answer coming out. Without a buffer it
  // becomes the text's length, not counting a terminator.
  if (lpmii->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (lpmii->dwTypeData && lpmii->cch > 0) {
      lpmii->cch = static_cast<UINT>(pl::CopyText(found->text, lpmii->dwTypeData, static_cast<int>(lpmii->cch)));
    } else {
      lpmii->cch = static_cast<UINT>(found->text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii) {
  MenuItem* found = FindMenuItem(hmenu, item, fByPositon != FALSE);
  if (!found || !lpmii) return Fail(ERROR_MENU_ITEM_NOT_FOUND);
  ApplyInfo(*found, *lpmii);
  return TRUE;
}

int GetMenuItemCount(HMENU hMenu) {
  const MenuObject* object = LiveMenu(hMenu);
  if (!object) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(object->items.size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  // A negative position is refused before the cast, which would turn it into a large unsigned one.
  const MenuItem* item = nPos >= 0 ? FindMenuItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  if (!item || item->submenu) return static_cast<UINT>(-1);
  return item->id;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  const MenuItem* item = nPos >= 0 ? FindMenuItem(hMenu, static_cast<UINT>(nPos), true) : nullptr;
  return item ? item->submenu : nullptr;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  const MenuItem* item = FindMenuItem(hMenu, uId, (uFlags & MF_BYPOSITION) != 0);
  if (!item) return static_cast<UINT>(-1);
  // The state and type bits taken here do not overlap, so they can share one word.
  UINT flags = (item->state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) |
               (item->type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK));
  if (item->submenu) {
    flags |= MF_POPUP;
    // The count takes bits 8 and up, so flags up there, such as MF_DEFAULT, are dropped. A greyed
    // pop-up with 5 items gives 0x13 | 0x500 = 0x513; one that is no longer live counts 0.
    flags = (flags & 0xFF) | (static_cast<UINT>(std::max(0, GetMenuItemCount(item->submenu))) << 8);
  }
  return flags;
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  const MenuItem* item = FindMenuItem(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0);
  if (!item) return 0;
  if (!lpString || cchMax <= 0) return static_cast<int>(item->text.size());
  return pl::CopyText(item->text, lpString, cchMax);
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  MenuItem* item = FindMenuItem(hMenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0);
  if (!item) return static_cast<DWORD>(-1);
  const DWORD old = item->state & MF_CHECKED;
  item->state = (uCheck & MF_CHECKED) ? (item->state | MFS_CHECKED) : (item->state & ~MFS_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  MenuItem* item = FindMenuItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
  if (!item) return -1;
  const BOOL old = static_cast<BOOL>(item->state & (MF_GRAYED | MF_DISABLED));
  // Grey items are disabled too, as items added grey are.
  const UINT bits = (uEnable & MF_GRAYED) ? MFS_GRAYED : (uEnable & MF_DISABLED);
  // Both bits are cleared first, so MF_ENABLED (0) leaves none, MF_DISABLED leaves 0x2 and
  // MF_GRAYED leaves 0x3.
  item->state = (item->state & ~MFS_GRAYED) | bits;
  return old;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags) {
  const bool byPosition = (flags & MF_BYPOSITION) != 0;
  HMENU owner = nullptr;
  int index = 0;
  // The item to check decides which menu the range applies to, even a nested pop-up.
  if (!FindMenuItem(hmenu, check, byPosition, &owner, &index)) return FALSE;
  MenuObject* holder = LiveMenu(owner);
  bool done = false;
  for (int i = 0; i < static_cast<int>(holder->items.size()); ++i) {
    MenuItem& item = holder->items[static_cast<size_t>(i)];
    // The range is in positions or command ids, as the flags say, and includes both ends.
    const UINT key = byPosition ? static_cast<UINT>(i) : item.id;
    if (key < first || key > last || (item.type & MFT_SEPARATOR)) continue;
    if (i == index) {
      item.state |= MFS_CHECKED;
      item.type |= MFT_RADIOCHECK;
      // Stays false when the chosen item lies outside the range: the range is then cleared and the
      // answer is FALSE.
      done = true;
    } else {
      item.state &= ~MFS_CHECKED;
    }
  }
  return done;
}

BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
  MenuObject* object = LiveMenu(hMenu);
  if (!object) return FALSE;
  // -1 means no default. Any other item is looked up before the old mark is cleared, so a failed
  // call changes nothing.
  MenuItem* chosen = uItem == static_cast<UINT>(-1) ? nullptr : FindMenuItem(hMenu, uItem, fByPos != 0);
  if (uItem != static_cast<UINT>(-1) && !chosen) return FALSE;
  for (MenuItem& item : object->items) item.state &= ~MFS_DEFAULT;
  if (chosen) chosen->state |= MFS_DEFAULT;
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT) {
  const MenuObject* object = LiveMenu(hMenu);
  if (!object) return static_cast<UINT>(-1);
  // Looks at this menu's own items, not into pop-ups; the first marked one answers.
  for (size_t i = 0; i < object->items.size(); ++i) {
    if (object->items[i].state & MFS_DEFAULT) return fByPos ? static_cast<UINT>(i) : object->items[i].id;
  }
  return static_cast<UINT>(-1);
}

BOOL HiliteMenuItem(HWND, HMENU hMenu, UINT uIDHiliteItem, UINT uHilite) {
  MenuItem* item = FindMenuItem(hMenu, uIDHiliteItem, (uHilite & MF_BYPOSITION) != 0);
  if (!item) return FALSE;
  // Without MF_HILITE the mark is taken off, since MF_UNHILITE is 0.
  item->state = (uHilite & MF_HILITE) ? (item->state | MFS_HILITE) : (item->state & ~MFS_HILITE);
  return TRUE;
}
