// Whether an element of a tree other than one to ignore names a class in
// its CLASS attribute (class names compared without case).
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

struct Run;
struct RunRange;

// selector is "." followed by the class name. Elements inside outside (the
// range being formatted, which takes the change too) do not count.
bool ClassUsedElsewhere(Run* root, const CString& selector, const Run* ignore, const RunRange* outside = nullptr);

// Calls back with each class name (letter case as written) of each element
// below root.
void ForEachClassName(Run* root, const std::function<void(const CString&)>& visit);
