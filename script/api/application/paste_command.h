// The application's pastes: a repeating region's entry on the clipboard
// goes in through the page's own paste of it, when the command file that
// decides so answers yes, anything else is the edit target's paste
// command; and the clipboard's markup pasted into the running page.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationPasteFunctions();
