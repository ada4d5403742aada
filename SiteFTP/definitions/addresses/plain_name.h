// Names that come from a server listing or from the user and become one
// entry of a local folder.
#pragma once

#include "platform/base/strings/cstring.h"

// Not empty, not "." or "..", and without "/", "\", ":" or NUL: the name
// stays one entry of the folder it is put in.
bool IsPlainFileName(const CString& name);
