// White space in texts: collapsing runs, splitting into tokens and comma
// lists, and the character-range tests of text that is about to be encoded.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

// Each run of spaces, tabs, line feeds and carriage returns becomes one
// space; nothing is trimmed.
void CollapseWhitespace(const CString& text, CString& out);
// Each run of characters that the classifier of the character set calls
// blank becomes one space.
void CollapseBlankRuns(CString& text, int charSet);

// Tokens between spaces, tabs, line feeds and carriage returns; the array is
// emptied first and an empty text gives none.
void SplitWhitespaceTokens(const CString& text, CStringArray& tokens);
// Items between commas outside double quotes (a quote after a backslash does
// not count); an item in double quotes loses them and its backslash-quotes
// become quotes. The array is emptied first.
void SplitQuotedCommaList(const CString& text, CStringArray& items);

// A character of 128 or above.
bool HasNonASCIIChars(const CString& text);
// A character from 128 to 255.
bool HasHighLatin1Chars(const CString& text);
// A character of 256 or above.
bool HasWideChars(const CString& text);
