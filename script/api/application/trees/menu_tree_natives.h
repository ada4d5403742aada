// The application natives getMenuTree (one menu of a menus document as
// tree-node markup with the item ids and keys beside it) and
// getSnippetsTree (the Snippets folder, from the script menus).
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> MenuTreeApplicationFunctions();
