// UTF-8 at the edges where the networking library and outside code want it,
// and the growing append of long texts built piece by piece.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/strings/cstring.h"

// Null gives the empty text.
std::string ToUTF8String(const char16_t* text);
void UTF8ToCString(const std::string& utf8, CString& out);
// For bytes pl::IsWellFormedUtf8 accepts (anything else is the caller's
// fault): a page's text decoded in one pass, ASCII bytes a block at a time,
// into out (room for utf8.size() units); answers the units written. out may
// share the bytes' buffer when it starts at least utf8.size() bytes before
// them: a file read into the back half of its text's buffer decodes in place.
size_t WellFormedUTF8ToUTF16(std::string_view utf8, char16_t* out);

// Appends count characters (nothing for count <= 0). A full buffer grows by
// the largest of count, half its capacity and 256, so repeated appends copy
// the text a bounded number of times however long it gets.
void StringAppendGrow(CString& text, const char16_t* chars, int count);
// One unit appended the same way. The text is UTF-16 whatever the charset
// the writer was asked for, so the charset changes nothing.
CString& AppendCharacter(CString& text, char16_t character);
void AppendCharacterForCharset(CString& text, char16_t character, int charset);
