// The script progress dialog: openProgressDialog and the functions of its
// ProgressDialog objects, each holding a site status dialog of its own
// until it is closed or collected.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationProgressFunctions();
std::span<const JSFunctionSpec> ProgressDialogFunctions();
