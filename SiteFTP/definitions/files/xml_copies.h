// Escaped and unescaped copies of a text, for the site definition files and
// the column files: the argument stays as it was.
#pragma once

#include "platform/base/strings/cstring.h"

// "&", "<", ">", '"' and "'" written as their five entities.
CString XMLEscapedCopy(const CString& text);
// The five entities back to their characters, "&amp;" last, so that an
// escaped ampersand before an entity name stays text: "&amp;lt;" gives
// "&lt;".
CString XMLUnescapedCopy(const CString& text);
