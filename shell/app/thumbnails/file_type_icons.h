// The desktop's icon for a file type, by extension alone (no file is read):
// the icon theme's picture of the type, else the style's plain file icon,
// at the shell's icon size. Icons are kept for the whole run; callers do
// not free them.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline constexpr int kShellIconSize = 32;

// extension with its dot (".pdf"); null when no picture can be had.
HICON LookupFileTypeIcon(const CString& extension);
