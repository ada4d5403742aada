// The keys the main window's menus answer to, as a help page: every item
// that shows a key, under its menu's path, and beside it the further keys
// of the window's shortcut list that run the same command. Made from the
// menus as loaded, so a user's own menu file is what the page lists.
#pragma once

#include "platform/base/strings/cstring.h"

class JSMenuManager;

// The page's markup; the style sheet's address is linked from its head.
CString MakeKeyboardShortcutsPage(const JSMenuManager& menus, const CString& styleSheetURL);

// Writes the page into the user's data folder and hands it to the user's
// browser; false when it could not be written or shown.
bool ShowKeyboardShortcutsPage(const JSMenuManager& menus);
