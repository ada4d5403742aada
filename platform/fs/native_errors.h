// Win32 error numbers for failed file-system calls.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/base/system/windef.h"

namespace pl {

// The Win32 error for errno `error` from a call on `native`: a missing name
// is ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD FileErrorFromErrno(int error, const std::string& native);

// Read-only, as the program sees it, is a missing owner write bit (checked by
// the layer itself, because a privileged process would not be refused).
inline bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0 && !S_ISLNK(mode); }

// Sets the last error and answers FALSE, for the Win32-shaped calls.
BOOL FailWith(DWORD error);

}  // namespace pl
