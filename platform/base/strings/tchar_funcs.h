// The C runtime's string and number functions on UTF-16 text, under their
// generic-text names. Number readers take ASCII digits after optional white
// space and sign, as the runtime does; results are 32-bit where the Windows
// runtime's long is, and saturate (errno = ERANGE) instead of overflowing.
#pragma once

#include <cstddef>

#include "platform/base/system/windef.h"

std::size_t _tcslen(const char16_t* text);
int _tcscmp(const char16_t* a, const char16_t* b);
int _tcsncmp(const char16_t* a, const char16_t* b, std::size_t count);
// Case-insensitive by full case folding (as CString::CompareNoCase).
int _tcsicmp(const char16_t* a, const char16_t* b);
int _tcsnicmp(const char16_t* a, const char16_t* b, std::size_t count);
const char16_t* _tcschr(const char16_t* text, char16_t ch);
char16_t* _tcschr(char16_t* text, char16_t ch);
const char16_t* _tcsrchr(const char16_t* text, char16_t ch);
char16_t* _tcsrchr(char16_t* text, char16_t ch);
const char16_t* _tcsstr(const char16_t* text, const char16_t* sought);
char16_t* _tcsstr(char16_t* text, const char16_t* sought);
// 0, or EINVAL / ERANGE with dest emptied when it is missing or too small.
int _tcscpy_s(char16_t* dest, std::size_t size, const char16_t* source);
template <std::size_t N>
int _tcscpy_s(char16_t (&dest)[N], const char16_t* source) {
  return _tcscpy_s(dest, N, source);
}

// end (when given) is set past the number read, or to text when none was.
LONG _tcstol(const char16_t* text, char16_t** end, int base);
ULONG _tcstoul(const char16_t* text, char16_t** end, int base);
// Accepts any number of exponent digits ("1.5e+003"), inf and nan.
double _tcstod(const char16_t* text, char16_t** end);

int _wtoi(const char16_t* text);
LONG _wtol(const char16_t* text);
double _wtof(const char16_t* text);
inline int _ttoi(const char16_t* text) { return _wtoi(text); }
inline LONG _ttol(const char16_t* text) { return _wtol(text); }
inline double _ttof(const char16_t* text) { return _wtof(text); }
