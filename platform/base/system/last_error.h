// The calling thread's last error, as Win32 keeps it, and the mapping from
// POSIX errno values to the ERROR_* numbers the program compares.
#pragma once

#include "platform/base/system/winerror.h"

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

namespace pl {

DWORD Win32ErrorFromErrno(int error);

// SetLastError(Win32ErrorFromErrno(error)); returns the Win32 code.
DWORD SetLastErrorFromErrno(int error);

}  // namespace pl
