// Icons of the resource library ("<id> ICON <file>") and the system's
// message icons as icon handles.
#pragma once

#include "platform/base/system/windef.h"

// Null when the resource library has no such icon or its file is no
// picture. The caller destroys the icon.
HICON LoadResourceIcon(UINT id);
// The same from a given module's resources.
HICON LoadResourceIcon(HINSTANCE module, UINT id);

constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;
// The style's message icon for one of the IDI_ ids; null for another id or
// without an application. The caller destroys the icon.
HICON LoadSystemIcon(UINT id);
