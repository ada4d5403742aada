// The application natives that act on the program dialog a test runs:
// focus, text, list and drop-down list selection, buttons and check boxes
// of a control named by its id or resource symbol, and the value a control
// shows.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationDialogControlFunctions();
