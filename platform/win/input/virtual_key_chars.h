// The character a key types without modifiers, as the system's mapping of
// virtual keys gives it for the US keyboard layout this program assumes:
// letters in upper case, digits, the punctuation keys, the numeric pad and
// the keys that type control characters.
#pragma once

#include "platform/base/system/windef.h"

constexpr UINT MAPVK_VK_TO_CHAR = 2;

// Only MAPVK_VK_TO_CHAR is mapped; 0 for a key that types nothing.
UINT MapVirtualKeyW(UINT code, UINT mapType);
inline UINT MapVirtualKey(UINT code, UINT mapType) { return MapVirtualKeyW(code, mapType); }
