// A page handed to the user's outside code editor: only when the External
// Editor preference names the maker's code editor, and only over the
// socket in the user's private folder that the editor listens on, whose
// peer must run as the same user.
#pragma once

#include "platform/base/strings/cstring.h"

// True when the editor answered that it shows the page now.
bool HandPageToCodeEditor(const CString& path);
