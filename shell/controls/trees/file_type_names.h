// The type name the desktop shows for files with an extension, asked once
// per extension for the process.
#pragma once

#include "platform/base/strings/cstring.h"

// The extension itself when the desktop knows no name for it.
CString GetFileTypeName(const CString& extension);
