// Text operations on script blocks that behaviors share: removing a
// top-level function, recognising a simple call and finding a call of a
// named function. Quoted texts (with their backslash escapes) and comments
// are passed over as FindNextScriptFunction passes them.
#pragma once

#include "platform/base/strings/cstring.h"

// The text without the first top-level declaration of the function, the
// text on either side trimmed towards it and joined by single line breaks;
// unchanged when there is none or the scan cannot follow the text.
CString RemoveFunctionFromScriptText(const CString& text, const CString& functionName);

// True with the called function's name when the text (its /* */ comments
// taken out, trimmed) is one call name(...); false with name emptied.
bool ParseSimpleFunctionCall(const CString& text, CString& name);

// True when a call of the function (not its declaration) is found: start at
// the name, end after the call's closing parenthesis.
bool FindFunctionCall(const CString& text, const CString& functionName, int& start, int& end);
