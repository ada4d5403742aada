// Reading the menu file's run tree into the manager's menus, items and
// shortcut lists.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/menu/menu.h"

class JSMenuManager;
struct JSMenuItem;
struct Run;

class MenuFileReader {
 public:
  explicit MenuFileReader(JSMenuManager& manager) : m_(manager) {}

  void ReadShortcutLists(Run* root);
  // 1 when a menu bar was read.
  int ReadMenuBars(Run* root);

 private:
  void ReadShortcut(Run* element);
  void ReadMenuBar(Run* bar);
  void ReadPopupItems(Run* menu, HMENU popup);
  void ReadMenuItem(Run* element, HMENU popup);
  // A new item with the next command id; null once the ids are used up.
  JSMenuItem* NewItem();
  HMENU NewPopup(Run* menu, HMENU parent, const CString& id);

  JSMenuManager& m_;
};

// Whether the element is meant for this platform and this product.
bool PassesMenuFilters(const Run* element);
// The attribute's value, or empty.
CString MenuAttribute(const Run* element, int attrId);
