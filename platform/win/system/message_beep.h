// The warning sound of a refused action. Without a toolkit application (or
// while a hook is installed, as in tests) nothing is heard.
#pragma once

#include <functional>

#include "platform/base/system/windef.h"

// type is a MB_ICON* value; TRUE.
BOOL MessageBeep(UINT type);

namespace pl {

// Hears every beep while installed; an empty function removes it.
using MessageBeepHook = std::function<void(UINT type)>;
void SetMessageBeepHook(MessageBeepHook hook);

}  // namespace pl
