// Text as a code page carries it, for searches that must see what a page in
// that encoding can hold: a character the code page has no form for becomes
// '?', one for each UTF-16 unit, so offsets into the result are offsets into
// the text. A Unicode code page carries every character.
#pragma once

#include "platform/base/strings/cstring.h"

CString TextInCodePage(const CString& text, int codePage);
