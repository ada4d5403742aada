// Character classification and case-insensitive search that follow a
// character set (word bounds, blank runs, run-if matching).
#pragma once

#include "platform/base/system/windef.h"

constexpr WORD kCharLetter = 0x1;
constexpr WORD kCharDigit = 0x2;
constexpr WORD kCharBlank = 0x4;  // space, tab, line break
constexpr WORD kCharPunctuation = 0x8;
constexpr WORD kCharUpperCase = 0x10;
constexpr WORD kCharAbove3000 = 0x20;  // under the default character set 1
constexpr WORD kCharKatakana = 0x40;
constexpr WORD kCharHiragana = 0x80;
constexpr WORD kCharIdeograph = 0x100;

WORD ClassifyCharacter(char16_t c, int charSet, bool hyphenIsLetter);

// Mode 1 lowers by the Unicode mapping; any other mode does the same except
// under an East Asian interface, where only A to Z are lowered (the
// multibyte lowering of those code pages leaves every other character).
char16_t LowerCharByCharSet(char16_t c, int mode);
char16_t LowerCharAndAdvance(const char16_t* text, int& index, int mode);
char16_t LowerCharAt(const char16_t* text, int index);

// The index of the first occurrence of pattern in text, -1 when none; an
// empty pattern is found at 0.
int FindTextCharSetAware(const char16_t* text, const char16_t* pattern, int mode, bool ignoreCase);
