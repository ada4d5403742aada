// Labels of the menu file: "_" marks the access key, "%_" stands for an
// underscore.
#pragma once

#include "platform/base/strings/cstring.h"

// The menu text: "_" becomes "&", "%_" becomes "_".
CString ConvertMenuLabel(const CString& text);
// The plain name, without access-key marks ("%_" gives "_", other "_" go).
CString PlainMenuLabel(const CString& text);
