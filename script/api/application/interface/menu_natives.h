// The application natives over the script menus: their commands by menu
// item id, reloading the menus, extensions and insert bar objects, and the
// dynamic lists of menus.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationMenuFunctions();

// The kind of dynamic list a menu's list function text makes, -1 for a
// text that is none of them.
int MenuListKindOfFunction(const CString& listFunction);
