// Two small operations on texts that may start with tag markup, used by
// server-model code.
#pragma once

#include "platform/base/strings/cstring.h"

// True when the text is empty or begins with "<".
bool StartsWithTagText(const CString& text);
// When StartsWithTagText holds: the text from the second character after its
// first ">" on (just the first character dropped when there is no ">");
// otherwise the text itself.
void StripLeadingTagText(const CString& text, CString& out);
