// Numbers as texts: hex dumps of bytes, list numbering in roman numerals and
// letters.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

inline int ClampNonNegative(int n) { return n < 0 ? 0 : n; }

// Two upper-case hex digits per byte.
void BytesToHex(int count, const BYTE* bytes, CString& text);
// Each pair of upper-case hex digits of the first count characters becomes
// one byte; bytes (room for count / 2 + 1) is ended by a zero byte. Returns
// the bytes decoded, or -1 at a character that is not an upper-case hex
// digit (the bytes before it stay, ended).
int HexToBytes(int count, const char16_t* hex, BYTE* bytes);

// n <= 0 gives "0". Thousands past 12 are written as a decimal count before
// the letter for 1000 ("15M").
void FormatRomanNumeral(int n, CString& text, bool upperCase);
// n <= 0 gives "0"; otherwise a to z, aa, ab ... (bijective base 26).
void FormatAlphaNumber(int n, CString& text, bool upperCase);
