// Password digests as the program keeps them: 16 bytes, all zero standing
// for "no password", written as 32 upper-case hexadecimal digits (the zero
// digest as empty text).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

constexpr int kDigestBytes = 16;

// The zero digest for an empty text, else MD5OfStringUTF8.
void MD5OfString(const CString& text, BYTE digest[kDigestBytes]);
// Appends the digits; the zero digest empties the text; a null digest does
// nothing.
void DigestToHex(const BYTE* digest, CString& text);
// Empty text gives the zero digest; otherwise exactly 32 hexadecimal
// digits. False (digest untouched) for anything else or a null digest.
bool HexToDigest(const CString& text, BYTE digest[kDigestBytes]);
// True for a null pointer or 16 zero bytes.
bool IsZeroDigest(const BYTE* digest);
void ClearDigest(BYTE digest[kDigestBytes]);
void CopyDigest(BYTE to[kDigestBytes], const BYTE from[kDigestBytes]);
// Compares all 16 bytes whatever they hold, so that the time taken tells
// nothing of where two digests differ.
bool SameDigest(const BYTE a[kDigestBytes], const BYTE b[kDigestBytes]);
