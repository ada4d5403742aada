// The name of the user the program runs as.
#pragma once

#include "platform/base/system/windef.h"

// The login name into buffer (size in characters, terminator included);
// FALSE with ERROR_INSUFFICIENT_BUFFER and the size needed when it does not
// fit, or ERROR_NOT_FOUND when the system knows no name.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
