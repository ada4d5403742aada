// The character-type tables of UTF-16 units, after the Unicode character
// database; the locale does not change the answers.
#pragma once

#include "platform/base/system/windef.h"

constexpr DWORD CT_CTYPE1 = 0x1;
constexpr DWORD CT_CTYPE3 = 0x4;

constexpr WORD C1_UPPER = 0x1;
constexpr WORD C1_LOWER = 0x2;
constexpr WORD C1_DIGIT = 0x4;
constexpr WORD C1_SPACE = 0x8;
constexpr WORD C1_PUNCT = 0x10;
constexpr WORD C1_CNTRL = 0x20;
constexpr WORD C1_BLANK = 0x40;
constexpr WORD C1_XDIGIT = 0x80;
constexpr WORD C1_ALPHA = 0x100;
constexpr WORD C1_DEFINED = 0x200;

constexpr WORD C3_NONSPACING = 0x1;
constexpr WORD C3_DIACRITIC = 0x2;
constexpr WORD C3_SYMBOL = 0x8;
constexpr WORD C3_KATAKANA = 0x10;
constexpr WORD C3_HIRAGANA = 0x20;
constexpr WORD C3_HALFWIDTH = 0x40;
constexpr WORD C3_FULLWIDTH = 0x80;
constexpr WORD C3_IDEOGRAPH = 0x100;
constexpr WORD C3_ALPHA = 0x8000;

// One type word per unit of source (length -1: through its NUL). Fails
// (FALSE, nothing written) for an unknown type, and when a unit cannot be
// classified: a surrogate, or a code point not assigned in Unicode.
BOOL GetStringTypeExW(LCID locale, DWORD infoType, LPCWSTR source, int length, WORD* charTypes);
