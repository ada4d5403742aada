// Drops class names of an element whose rules another of its classes makes
// redundant: an auto-created class of the page's own sheet whose
// properties a later class declares again, and a class that repeats an
// earlier class's declarations exactly.
#pragma once

#include "platform/base/strings/cstring.h"

class StyleFolder;
struct AttrList;

// autoPrefix is the prefix of auto-created class names. Only with a CLASS
// attribute and a folder; names whose rule is not found are kept.
void RemoveRedundantClasses(AttrList& attrs, StyleFolder* folder, const CString& autoPrefix);
