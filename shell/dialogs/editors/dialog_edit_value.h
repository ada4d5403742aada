// The value dialog: one text edited under a numbered title and label.
#pragma once

#include "platform/base/strings/cstring.h"

class CWnd;

// IDOK with the edited value; IDCANCEL leaves it.
int DialogEditValue(CWnd* owner, int titleId, int labelId, CString& value);
