// Keyboard shortcuts as the configuration files write them ("Ctrl+Shift+F12",
// "Cmd+Alt+["): the accelerator entry of such a text, the label text that
// menus show for it, and the lists of entries that become accelerator
// tables.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/menu/accelerators.h"

using ShortcutList = std::vector<ACCEL>;

// The display text (modifiers in the order Control, Alt, Shift, each with
// "+", then the key's name); flags always hold FVIRTKEY | FNOINVERT, key is
// 0 when the text names no key.
CString ParseShortcutKey(const CString& keyText, BYTE& flags, WORD& key);

// Adds (flags, key, command) to the list unless the list already holds that
// key with those flags: the first item of a key keeps it. keyText becomes
// the display text either way. True when an entry was added; without a list
// the key is only displayed.
bool AddShortcut(ShortcutList* list, CString& keyText, WORD command);
