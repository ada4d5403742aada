// The application natives automated tests drive the program with: test
// mode switches, snapshots written to the test output folder, keyboard
// shortcuts sent to the editing view, and the script run in the next
// dialog.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationAutotestFunctions();
