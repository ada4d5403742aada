// Character classes and case mapping on UTF-16 code units, through ICU, with
// the Win32 and C runtime names the code calls. Case mapping is the simple,
// length-preserving mapping, applied per code point so that surrogate pairs
// are mapped (and kept) as one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/system/windef.h"

BOOL IsCharAlphaW(WCHAR ch);
BOOL IsCharAlphaNumericW(WCHAR ch);
BOOL IsCharUpperW(WCHAR ch);
BOOL IsCharLowerW(WCHAR ch);
// As in Win32, a "pointer" whose value fits in 16 bits is a single character:
// the result then holds its mapped value, not a pointer.
LPWSTR CharUpperW(LPWSTR text);
LPWSTR CharLowerW(LPWSTR text);
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);

// Digits are ASCII only: callers turn them into values with c - '0'.
int _istdigit(char16_t ch);
int _istxdigit(char16_t ch);
int _istspace(char16_t ch);
int _istalpha(char16_t ch);
int _istalnum(char16_t ch);
int _istupper(char16_t ch);
int _istlower(char16_t ch);
int _istpunct(char16_t ch);
int _istprint(char16_t ch);
int _istgraph(char16_t ch);
int _istcntrl(char16_t ch);
char16_t _totupper(char16_t ch);
char16_t _totlower(char16_t ch);

namespace pl {

void UpperInPlace(char16_t* text, std::size_t length);
void LowerInPlace(char16_t* text, std::size_t length);
// Case-insensitive by full case folding, ordered by code unit: -1, 0 or 1.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// The full case folding of a text: two texts CompareNoCase finds equal fold
// to the same text.
std::u16string FoldCase(std::u16string_view text);

}  // namespace pl
