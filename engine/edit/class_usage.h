// Whether an element of a tree other than one to ignore names a class in
// its CLASS attribute (class names compared without case).
#pragma once

#include "platform/base/cstring.h"

class Run;

// selector is "." followed by the class name.
bool ClassUsedElsewhere(Run* root, const CString& selector, const Run* ignore);
