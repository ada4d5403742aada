// The attributes of the toolbar files' elements: their names are matched
// without regard to case, whatever case a file writes them in.
#pragma once

#include "platform/base/strings/cstring.h"

struct Run;

// The value of the attribute, or empty.
CString ToolbarAttribute(const Run* element, int attrId);
