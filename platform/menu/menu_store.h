// The objects behind HMENU handles. A handle is the address of a
// MenuObject; the live set refuses stale or foreign ones. Menus belong to
// the thread running the toolkit, as the windows that show them do.
// Internal to the menu layer.
#pragma once

#include <string>
#include <vector>

#include "platform/menu/menu.h"

namespace pl {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_ bits
  UINT state = 0;          // MFS_ bits
  UINT id = 0;
  HMENU submenu = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
  HBITMAP checkedBitmap = nullptr;
  HBITMAP uncheckedBitmap = nullptr;
};

struct MenuObject {
  bool popup = false;
  std::vector<MenuItem> items;
};

MenuObject* LiveMenu(HMENU menu);
HMENU NewMenu(bool popup);
void FreeMenu(HMENU menu);

// The item a position or a command names: by command, pop-ups are searched
// too, and `owner` is the menu that holds it. Null when there is none.
MenuItem* FindMenuItem(HMENU menu, UINT item, bool byPosition, HMENU* owner = nullptr, int* index = nullptr);
// The way from `menu` down to the pop-up holding a command, the menus in
// order (the first is `menu` itself); empty when the command is not there.
std::vector<std::pair<HMENU, int>> PathToCommand(HMENU menu, UINT id);

bool IsChoosable(const MenuItem& item);

}  // namespace pl
