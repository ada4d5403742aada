// Class PopupMenu: a context menu a script builds of its own items (a label
// and the value to answer for it) and shows at the mouse or a screen point,
// learning the value of the item the user chose ("" when the menu was
// dismissed). The choice comes back as a command to one hidden window that
// lives as long as the program: only its 101 command ids can be chosen.
#pragma once

#include "script/runtime/js_api.h"

JSObject* InitPopupMenuJSClass(JSContext* cx, JS::HandleObject window, JS::HandleObject parentProto);

// The first and the last command id of the shown items.
constexpr unsigned kFirstPopupMenuCommand = 23456;
constexpr unsigned kLastPopupMenuCommand = kFirstPopupMenuCommand + 100;
