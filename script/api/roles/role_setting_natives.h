// The Document rows that answer the editing rules the site's administrator
// set for the current user's role.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> RoleSettingDocumentFunctions();
