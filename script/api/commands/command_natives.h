// The Document rows that test and run the editor's menu commands for the
// page's window: the "can" tests, the commands without arguments, the
// commands chosen by a text, and the alignment, list and view switches.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> CommandDocumentFunctions();
