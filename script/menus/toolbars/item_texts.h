// Texts the item windows hand to their commands and take from their
// values, and the escaped copy of a typed address.
#pragma once

#include "platform/base/strings/cstring.h"

// One pair of enclosing quotes (both ' or both ") taken off a text longer
// than one character, then "\'" read as "'" and "\"" as a double quote.
CString UnquoteScriptValue(const CString& text);

// Text typed into a combo box as one quoted script string: its apostrophes
// become double quotes first, as the field has always passed them.
CString QuoteTypedComboText(const CString& text);

// When the text reads as an address (a missing scheme taken as http), puts
// it on the clipboard URL-escaped as UTF-8, whole, and answers true;
// otherwise copies nothing.
bool CopyTextAsEscapedURL(const CString& text);

// Whether the primary mouse button (the swap respected) is held.
bool PrimaryMouseButtonDown();
