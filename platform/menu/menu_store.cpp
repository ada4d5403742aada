/*
 * Keeps the set of live menu handles and searches menu trees for commands. NewMenu enters an
 * object's address, LiveMenu checks a handle against the set before casting it, and FreeMenu
 * removes it before deleting. The mutex guards the set but not the objects, so a pointer from
 * LiveMenu holds only until that menu is freed.
 */
#include "platform/menu/menu_store.h"

#include <mutex>
#include <unordered_set>

namespace pl {

namespace {

std::unordered_set<const void*>& LiveMenus() {
  static auto* menus = new std::unordered_set<const void*>;
  return *menus;
}
std::mutex& MenuMutex() {
  static std::mutex mutex;
  return mutex;
}

bool FindByCommand(HMENU menu, UINT id, std::vector<std::pair<HMENU, int>>& path, int depth) {
  MenuObject* object = LiveMenu(menu);
  // The depth bound also ends the search when a menu contains itself.
  if (!object || depth > 32) return false;
  for (int i = 0; i < static_cast<int>(object->items.size()); ++i) {
    const MenuItem& item = object->items[static_cast<size_t>(i)];
    if (item.submenu) {
      // Entered before the descent and taken back if the pop-up lacks the command, so path is
      // always the route to the current menu.
      path.emplace_back(menu, i);
      if (FindByCommand(item.submenu, id, path, depth + 1)) return true;
      path.pop_back();
    } else if (item.id == id && !(item.type & MFT_SEPARATOR)) {
      path.emplace_back(menu, i);
      return true;
    }
  }
  return false;
}

}  // namespace

MenuObject* LiveMenu(HMENU menu) {
  std::lock_guard lock(MenuMutex());
  return menu && LiveMenus().count(menu) ? reinterpret_cast<MenuObject*>(menu) : nullptr;
}

HMENU NewMenu(bool popup) {
  auto* object = new MenuObject;
  object->popup = popup;
  std::lock_guard lock(MenuMutex());
  LiveMenus().insert(object);
  return reinterpret_cast<HMENU>(object);
}

void FreeMenu(HMENU menu) {
  {
    std::lock_guard lock(MenuMutex());
    // Null, foreign and already freed handles erase nothing and are ignored. Submenus are not
    // freed here.
    if (!LiveMenus().erase(menu)) return;
  }
  delete reinterpret_cast<MenuObject*>(menu);
}

std::vector<std::pair<HMENU, int>> PathToCommand(HMENU menu, UINT id) {
  std::vector<std::pair<HMENU, int>> path;
  if (!FindByCommand(menu, id, path, 0)) path.clear();
  return path;
}

// The pointer leads into the owner's vector, so adding or removing items there can invalidate it.
MenuItem* FindMenuItem(HMENU menu, UINT item, bool byPosition, HMENU* owner, int* index) {
  MenuObject* object = LiveMenu(menu);
  if (!object) return nullptr;
  if (byPosition) {
    if (item >= object->items.size()) return nullptr;
    if (owner) *owner = menu;
    if (index) *index = static_cast<int>(item);
    return &object->items[item];
  }
  const auto path = PathToCommand(menu, item);
  if (path.empty()) return nullptr;
  if (owner) *owner = path.back().first;
  if (index) *index = path.back().second;
  return &LiveMenu(path.back().first)->items[static_cast<size_t>(path.back().second)];
}

bool IsChoosable(const MenuItem& item) {
  return !(item.type & MFT_SEPARATOR) && !item.submenu && !(item.state & MFS_GRAYED);
}

}  // namespace pl
