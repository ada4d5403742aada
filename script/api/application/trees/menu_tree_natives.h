// The application native getMenuTree: one menu of a menus document as
// tree-node markup with the item ids and keys beside it.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> MenuTreeApplicationFunctions();
