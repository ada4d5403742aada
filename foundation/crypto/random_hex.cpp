/*
 * Draws random bytes from OpenSSL and writes each as two hexadecimal digits, high half first.
 */
#include "foundation/crypto/random_hex.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

CString RandomHexString(int count) {
  if (count <= 0) return CString();
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  // Rounded up for odd counts: 5 digits take 3 bytes, and the low half of the last goes unused.
  std::vector<unsigned char> bytes((count + 1) / 2);
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("no random bytes from the system");
  CString text;
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = bytes[i / 2];
    text += kDigits[i % 2 ? byte & 0x0F : byte >> 4];
  }
  return text;
}
