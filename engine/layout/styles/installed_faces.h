// The font faces the machine can draw with, asked by the style sheets'
// font-family fallback.
#pragma once

#include "platform/base/strings/cstring.h"

// Whether a face of that name (any case) is installed, Windows face names
// included; the list is read once.
bool IsInstalledFace(const CString& face);
