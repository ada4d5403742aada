// The shell's large icon for a file type, by extension alone (no file is
// read). Icons are kept for the whole run; callers do
// not free them.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

// extension with its dot (".pdf"); null when no picture can be had.
HICON LookupFileTypeIcon(const CString& extension);
