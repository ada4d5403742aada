// Icons of the resource library ("<id> ICON <file>") as icon handles.
#pragma once

#include "platform/base/system/windef.h"

// Null when the resource library has no such icon or its file is no
// picture. The caller destroys the icon.
HICON LoadResourceIcon(UINT id);
