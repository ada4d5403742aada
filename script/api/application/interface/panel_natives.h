// The application natives over the floating panels and the editing view's
// and the program's dialogs: panel visibility by script name, the property
// dialogs of the selection, the preferences dialog at a named page and the
// display of invisible elements.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationPanelFunctions();

// The preferences page a script names (any case): 611 general for a name
// it does not know.
int PreferencesPageOfName(const CString& name);
