// The shortest relative reference from a base URL to a target URL, as a link
// written in the base document would say it.
#pragma once

#include "platform/base/strings/cstring.h"

// The target itself when scheme or host differ (compared ignoring case, and
// the paths of "file:" URLs too, as Windows names compare); otherwise "../"
// steps out of the base's folder and the rest of the target's path, with its
// query and fragment. A target equal to the base document gives its name.
CString MakeRelativeURI(const CString& target, const CString& base);
