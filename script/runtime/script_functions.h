// Finding the top-level function definitions of a script text without the
// engine: for documents whose scripts have not been compiled yet.
#pragma once

#include "platform/base/strings/cstring.h"

// The first complete top-level "function" definition of text at or after
// from: its name, the position of the keyword and the position after its
// closing brace. Quoted texts (with their backslash escapes) and comments
// are passed over. False, with name emptied, when the text ends first (an
// unclosed quote or comment included).
bool FindNextScriptFunction(const CString& text, CString& name, int& start, int& end, int from = 0);
