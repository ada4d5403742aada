// Texts handed to the desktop's mail program as arguments of their own:
// addresses that may come from another user's lock file or a server list,
// and attachment paths.
#pragma once

#include "platform/base/strings/cstring.h"

// False for a text that could smuggle options or headers: empty, starting
// with "-" (read as an option), or holding CR or LF.
bool IsPlainMailArgument(const CString& text);
