/*
 * Turns password texts into 16-byte digests and digests into hexadecimal text and back. The zero
 * digest and the empty text stand for each other in both directions, so the conversions test for
 * them before doing any real work.
 */
#include "foundation/crypto/digest_text.h"

#include <cstring>

#include "foundation/crypto/digest_cipher.h"
#include "platform/base/strings/hex_digit.h"

void MD5OfString(const CString& text, BYTE digest[kDigestBytes]) {
  if (text.IsEmpty()) {
    ClearDigest(digest);
    return;
  }
  MD5OfStringUTF8(text, digest);
}

void DigestToHex(const BYTE* digest, CString& text) {
  if (!digest) return;
  if (IsZeroDigest(digest)) {
    text.Empty();
    return;
  }
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // Holds no terminator, which is why the append below passes the length explicitly.
  char16_t digits[kDigestBytes * 2];
  for (int i = 0; i < kDigestBytes; ++i) {
    digits[2 * i] = kDigits[digest[i] >> 4];
    digits[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  text += std::u16string_view(digits, kDigestBytes * 2);
}

bool HexToDigest(const CString& text, BYTE digest[kDigestBytes]) {
  if (!digest) return false;
  if (text.IsEmpty()) {
    ClearDigest(digest);
    return true;
  }
  if (text.GetLength() != kDigestBytes * 2) return false;
  // Digits are gathered here first, so a bad digit late in the text leaves the caller's digest as
  // it was.
  BYTE read[kDigestBytes];
  for (int i = 0; i < kDigestBytes; ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The digits '7' and '2' give 7 << 4 | 2 = 0x72.
    read[i] = static_cast<BYTE>(high << 4 | low);
  }
  CopyDigest(digest, read);
  return true;
}

bool IsZeroDigest(const BYTE* digest) {
  if (!digest) return true;
  for (int i = 0; i < kDigestBytes; ++i) {
    if (digest[i] != 0) return false;
  }
  return true;
}

void ClearDigest(BYTE digest[kDigestBytes]) { std::memset(digest, 0, kDigestBytes); }

void CopyDigest(BYTE to[kDigestBytes], const BYTE from[kDigestBytes]) { std::memcpy(to, from, kDigestBytes); }

// Differing bits pile up in one byte with no early exit: 0x72 against 0x73 leaves 1, which later
// equal bytes cannot clear.
bool SameDigest(const BYTE a[kDigestBytes], const BYTE b[kDigestBytes]) {
  BYTE difference = 0;
  for (int i = 0; i < kDigestBytes; ++i) difference |= static_cast<BYTE>(a[i] ^ b[i]);
  return difference == 0;
}
