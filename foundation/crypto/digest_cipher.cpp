/*
 * Encrypts and decrypts whole buffers with AES in CBC mode and derives a 16-byte key from a text
 * in the profile. MakeDataKey produces that key, and the buffer functions accept it or another key
 * of 16, 24 or 32 bytes. Both directions use the same fixed IV, so equal keys and data give equal
 * output.
 */
#include "foundation/crypto/digest_cipher.h"

#include <string>

#include "foundation/crypto/aes.h"
#include "foundation/crypto/md5.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"

const char16_t kDefaultDataKeyText[] = u"Quillory Stored Data";

namespace {

int KeySizeCode(int keyBytes) {
  switch (keyBytes) {
    case 16: return kAESKey128;
    case 24: return kAESKey192;
    case 32: return kAESKey256;
    // No valid code, so AESInit answers kAESBadKeySize and the wrappers need no check of their
    // own.
    default: return -1;
  }
}

}  // namespace

void MD5OfStringUTF8(const CString& text, BYTE digest[16]) {
  const std::string utf8 = pl::ToUtf8(std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
  MD5Context context;
  MD5Init(&context);
  MD5UpdateLong(&context, reinterpret_cast<const BYTE*>(utf8.data()), utf8.size());
  MD5Final(&context);
  for (int i = 0; i < 16; ++i) digest[i] = context.digest[i];
}

int AESEncryptBuffer(const BYTE* key, int keyBytes, const BYTE* data, int length, std::vector<BYTE>& output) {
  // Cleared before data is read, so data must not point into output. A failure leaves output
  // empty.
  output.clear();
  AESContext context;
  const int status = AESInit(&context, kAESModeCBC, kAESEncrypt, key, KeySizeCode(keyBytes), kBufferCipherIV);
  if (status < 0) return status;
  // Nothing to encrypt gives 0 before the null output is touched.
  if (length <= 0) return AESPadEncrypt(&context, data, length, nullptr);
  // Padding adds at most 16 bytes: 20 bytes reserve 36 and are cut to 32 below.
  output.resize(static_cast<size_t>(length) + kAESBlockBytes);
  const int result = AESPadEncrypt(&context, data, length, output.data());
  output.resize(result > 0 ? static_cast<size_t>(result) : 0);
  return result;
}

int AESDecryptBuffer(const BYTE* key, int keyBytes, const BYTE* data, int length, std::vector<BYTE>& output) {
  output.clear();
  AESContext context;
  const int status = AESInit(&context, kAESModeCBC, kAESDecrypt, key, KeySizeCode(keyBytes), kBufferCipherIV);
  if (status < 0) return status;
  if (length <= 0) return AESPadDecrypt(&context, data, length, nullptr);
  output.assign(static_cast<size_t>(length), 0);
  const int result = AESPadDecrypt(&context, data, length, output.data());
  // Drops the padding, or everything when the result is an error.
  output.resize(result > 0 ? static_cast<size_t>(result) : 0);
  return result;
}

CString GetDataKeyText() {
  return pl::AppProfile().GetProfileString(u"Security Preferences", u"Data Key Text", kDefaultDataKeyText);
}

// The MD5 digest is 16 bytes, an AES-128 key. Data can be decrypted only while the key text stays
// what it was at encryption.
void MakeDataKey(BYTE key[16]) { MD5OfStringUTF8(GetDataKeyText(), key); }
