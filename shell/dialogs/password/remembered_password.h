// The start-up password remembered for this user: a sealed keychain item
// holding the password as UTF-16 text with its ending zero. Nothing is kept
// when the platform cannot seal it.
#pragma once

#include "platform/base/strings/cstring.h"

// False when no remembered password exists or it cannot be opened.
bool LoadRememberedPassword(CString& password);
bool RememberPassword(const CString& password);
void ForgetRememberedPassword();
