// Telling the user that a file was refused because other users can change
// the folder it is in: the folder is named, so that it can be put right.
#pragma once

#include "platform/base/strings/cstring.h"

// what: "script file", "translator", "extension library"; verb: "run",
// "loaded". The text is also returned, for logs.
CString ShowUntrustedFolderRefusal(const char16_t* what, const char16_t* verb, const CString& path);
