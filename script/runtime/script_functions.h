// Finding the top-level function definitions of a script text without the
// engine: for documents whose scripts have not been compiled yet.
#pragma once

#include "platform/base/strings/cstring.h"

// The scanners of script text share these steps over the text they pass.
// Position after the quote that closes the one at `at` (a backslash escapes
// the character after it), or -1 when the text ends first.
int SkipScriptQuote(const CString& text, int at);
// Position after the "/*" or "//" comment that starts at `at` (a line
// comment ends before its line break), or -1 when it runs to the end.
int SkipScriptComment(const CString& text, int at);
// Whether a "/*" or "//" comment starts at `at`.
inline bool StartsScriptComment(const CString& text, int at) {
  return text[at] == u'/' && at + 1 < text.GetLength() && (text[at + 1] == u'*' || text[at + 1] == u'/');
}

// The first complete top-level "function" definition of text at or after
// from: its name, the position of the keyword and the position after its
// closing brace. Quoted texts (with their backslash escapes) and comments
// are passed over. False, with name emptied, when the text ends first (an
// unclosed quote or comment included).
bool FindNextScriptFunction(const CString& text, CString& name, int& start, int& end, int from = 0);
