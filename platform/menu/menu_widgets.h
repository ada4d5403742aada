// The toolkit's menus that show an HMENU: built item by item, pop-ups
// filled when they are about to open (after their owner had
// WM_INITMENUPOPUP), owner-drawn items measured and drawn by the owner.
// Internal to the menu layer.
#pragma once

#include <QMenu>
#include <functional>

#include "platform/menu/menu.h"

namespace pl {

// Called with a chosen command.
using MenuChosen = std::function<void(UINT id)>;

// Fills `target` with the items of `menu`. Pop-ups become sub-menus that
// ask `owner` (WM_INITMENUPOPUP, unless notify is false) and refill as they
// open.
void FillMenu(QMenu* target, HMENU menu, HWND owner, bool notify, const MenuChosen& chosen);

// The toolkit menu showing an HMENU now, or null; kept for GetMenuItemRect.
QMenu* OpenMenuOf(HMENU menu);

// The command of a toolkit action built by FillMenu.
constexpr int kMenuIdRole = 0x7F01;

}  // namespace pl
