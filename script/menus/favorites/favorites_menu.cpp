// The Favorites menu's entries: the product's own bookmark folder first,
// then a popup of the other bookmarks, with command ids in two ranges.
#include <map>
#include <vector>

#include "foundation/strings/string_tables.h"
#include "platform/base/time/clock.h"
#include "platform/menu/menu.h"
#include "script/menus/favorites/internet_shortcuts.h"
#include "script/menus/js_menu_manager.h"

namespace {

// Items above this many (the menu file's own) get a separator before the
// other bookmarks.
constexpr int kStaticFavoritesItems = 3;

CString Localized(const char16_t* key) { return CString(LookupLocalizedString(key)); }

// One kind of favorites filled into menus: the product's own bookmarks or
// the others, each with its own id counter and limit.
class FavoritesFiller {
 public:
  FavoritesFiller(std::map<UINT, CString>& paths, UINT first, bool own, const CString& ownTitle)
      : paths_(paths), next_(first), own_(own), ownTitle_(ownTitle) {}

  // False when the folder cannot be opened. A folder that starts with the
  // ids used up stays empty; one that started below the limit is filled
  // whole.
  bool Fill(HMENU menu, const CString& folder) {
    std::vector<FavoritesEntry> entries;
    if (!ListFavoritesFolder(folder, entries)) return false;
    if (!BelowLimit()) return true;
    for (const FavoritesEntry& entry : entries) {
      // The other bookmarks leave the own folder out at every level.
      if (!own_ && entry.displayName == ownTitle_) continue;
      if (!entry.folder) {
        ::AppendMenuW(menu, MF_STRING, next_, entry.displayName.GetString());
        paths_[next_] = entry.path;
        ++next_;
        continue;
      }
      HMENU popup = ::CreatePopupMenu();
      if (!Fill(popup, entry.path)) {
        ::DestroyMenu(popup);
        continue;
      }
      ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), entry.displayName.GetString());
    }
    return true;
  }

 private:
  bool BelowLimit() const {
    return own_ ? next_ < JSMenuManager::kFirstOtherFavoriteId : next_ <= JSMenuManager::kLastFavoriteId;
  }

  std::map<UINT, CString>& paths_;
  UINT next_;
  bool own_;
  CString ownTitle_;
};

// Every empty submenu gets one disabled placeholder.
void MarkEmptySubmenus(HMENU menu, const CString& emptyText) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    if (!sub) continue;
    if (::GetMenuItemCount(sub) == 0) {
      ::AppendMenuW(sub, MF_STRING | MF_GRAYED, JSMenuManager::kEmptyFavoritesId, emptyText.GetString());
    } else {
      MarkEmptySubmenus(sub, emptyText);
    }
  }
}

}  // namespace

void JSMenuManager::AddFavorites(HMENU menu) {
  const CString folder = GetFavoritesFolder();
  const CString ownTitle = Localized(u"favorites/quilloryBookmarks");
  std::vector<FavoritesEntry> entries;
  if (!folder.IsEmpty() && ListFavoritesFolder(folder, entries)) {
    for (const FavoritesEntry& entry : entries) {
      if (!entry.folder || entry.displayName != ownTitle) continue;
      FavoritesFiller(favoritePaths_, kFirstOwnFavoriteId, true, ownTitle).Fill(menu, entry.path);
      break;
    }
  }
  MarkEmptySubmenus(menu, Localized(u"favorites/empty"));
  if (::GetMenuItemCount(menu) > kStaticFavoritesItems) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);

  HMENU others = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(others), Localized(u"favorites/otherBookmarks").GetString());
  if (!folder.IsEmpty()) FavoritesFiller(favoritePaths_, kFirstOtherFavoriteId, false, ownTitle).Fill(others, folder);
}

void JSMenuManager::BuildFavoritesMenu(HMENU menu) { AddFavorites(menu); }

void JSMenuManager::RefreshFavoritesMenu() {
  lastFavoritesRefresh_ = ::GetTickCount64();
  HMENU menu = FindMenu(u"TLMenu_Favorites");
  if (!menu) return;
  while (::GetMenuItemCount(menu) > kStaticFavoritesItems + 1) ::DeleteMenu(menu, kStaticFavoritesItems, MF_BYPOSITION);
  const int count = ::GetMenuItemCount(menu);
  if (count > 0) ::DeleteMenu(menu, count - 1, MF_BYPOSITION);
  AddFavorites(menu);
}

CString JSMenuManager::GetFavoritePath(UINT commandId) const {
  auto found = favoritePaths_.find(commandId);
  return found == favoritePaths_.end() ? CString() : found->second;
}

void JSMenuManager::ClearFavoritePaths() { favoritePaths_.clear(); }
