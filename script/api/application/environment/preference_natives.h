// The application natives over the preference store and the settings
// scripts read or change: any value of a group below the program's key,
// and the few editing, display and insert settings scripts consult.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationPreferenceFunctions();

// Whether scripts may name the group: a path below the program's key, so
// not empty, not rooted and without a ".." step.
bool IsScriptPreferenceGroup(const CString& group);

// The settings of the last paste, recorded by the editing view's paste
// command for getPasteSettings.
void SetPasteSettings(const CString& text);
