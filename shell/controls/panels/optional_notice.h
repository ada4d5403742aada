// A notice with its own title that the user may ask never to see again;
// the answer is kept under the notice's id among the optional dialogs.
#pragma once

#include "platform/base/strings/cstring.h"

void ShowOptionalNotice(const CString& id, const CString& title, const CString& text);
