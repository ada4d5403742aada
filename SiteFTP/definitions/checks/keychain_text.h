// Texts kept in the user's keychain under the service "quillory": the
// UTF-16 characters with their terminating zero, as the site code stores
// log-ins.
#pragma once

#include "platform/base/strings/cstring.h"

// False, text unchanged, when the item is missing or does not open.
bool LoadKeychainText(const CString& account, CString& text);
// False, nothing written, when the text cannot be protected.
bool SaveKeychainText(const CString& account, const CString& text);
void EraseKeychainText(const CString& account);
// Whether texts can be kept protected at all for this user.
bool KeychainCanProtect();
