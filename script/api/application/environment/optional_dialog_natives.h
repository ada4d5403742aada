// The application natives that ask the user through the program's dialogs
// with remembered answers: a notice or warning the user can switch off, and
// the configuration folder's generic confirmation command.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationOptionalDialogFunctions();
