// The start-up password's check value: the "$1$" crypt string of the
// password with a random salt, kept as the upper-case hex text of a
// zero-padded 120-byte buffer.
#pragma once

#include "platform/base/strings/cstring.h"

constexpr int kCheckValueBytes = 120;
constexpr int kSaltDigits = 8;

// A new check value (240 hex digits) with a fresh salt; empty when the
// system has no randomness or crypt fails.
CString MakeStartupCheckValue(const CString& password);
// Odd length, text that is not upper-case hex or a value that does not fit
// 128 bytes with its ending zero never matches.
bool MatchesStartupCheckValue(const CString& password, const CString& checkValue);
