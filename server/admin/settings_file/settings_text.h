// The text forms of the settings file's values: the five escaped
// characters, the hex-coded administrator e-mail and the password digest.
#pragma once

#include "platform/base/strings/cstring.h"

CString EscapeSettingsText(const CString& text);
// Two upper-case hexadecimal digits per character. False (out untouched)
// when a character does not fit in one byte, which the format cannot
// carry.
bool HexEncodeSettingsText(const CString& text, CString& out);
// Each pair of digits back to one character; a trailing odd digit is
// dropped.
CString HexDecodeSettingsText(const CString& text);
// 32 upper-case digits; empty for the all-zero digest.
CString DigestToSettingsText(const unsigned char digest[16]);
// Empty gives the zero digest; else exactly 32 digits of either case (any
// other character counts as 0). False for any other length.
bool DigestFromSettingsText(const CString& text, unsigned char digest[16]);
