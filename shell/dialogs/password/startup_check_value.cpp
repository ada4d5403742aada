/*
 * Makes a salted hash of the start-up password as hex text and checks a password against such
 * text. Making goes from random salt through crypt and a zero-filled buffer to hex, and gives
 * empty text when a step fails. Matching decodes the text and hands the stored string back to
 * crypt as its setting, so the same salt is used again and equal passwords give equal strings.
 */
#include "shell/dialogs/password/startup_check_value.h"

#include <crypt.h>
#include <sys/random.h>

#include <array>
#include <cstring>
#include <string>

#include "foundation/strings/number_text.h"
#include "platform/base/strings/utf.h"

namespace {

constexpr int kDecodedLimit = 128;

// Random lower-case hex digits, from the kernel rather than a clock-seeded
// generator, so that salts cannot be predicted.
bool RandomSalt(std::string& salt) {
  unsigned char bytes[kSaltDigits / 2];
  // A short read counts as failure too, so no salt is built from bytes left unset.
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  static const char kDigits[] = "0123456789abcdef";
  salt.clear();
  for (unsigned char b : bytes) {
    // High half first: 0x3F gives "3f", and the four bytes give eight digits.
    salt += kDigits[b >> 4];
    salt += kDigits[b & 15];
  }
  return true;
}

// The crypt string, or empty when crypt refuses the setting.
std::string Md5Crypt(const CString& password, const char* setting) {
  crypt_data data{};
  const std::string phrase = pl::ToUtf8(password.View());
  const char* hashed = crypt_rn(phrase.c_str(), setting, &data, sizeof data);
  // A null and a string starting with '*', crypt's failure token, both become the empty result
  // that callers test for.
  std::string result = (hashed && hashed[0] != '*') ? std::string(hashed) : std::string();
  explicit_bzero(&data, sizeof data);
  return result;
}

bool IsUpperHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

}  // namespace

CString MakeStartupCheckValue(const CString& password) {
  std::string salt;
  if (!RandomSalt(salt)) return CString();
  const std::string hashed = Md5Crypt(password, ("$1$" + salt).c_str());
  // At least one zero byte must follow the string in the buffer, so a hash of 120 characters or
  // more is refused.
  if (hashed.empty() || hashed.size() >= kCheckValueBytes) return CString();
  std::array<BYTE, kCheckValueBytes> buffer{};
  std::memcpy(buffer.data(), hashed.data(), hashed.size());
  CString text;
  BytesToHex(kCheckValueBytes, buffer.data(), text);
  return text;
}

bool MatchesStartupCheckValue(const CString& password, const CString& checkValue) {
  const int length = checkValue.GetLength();
  // The decoded bytes and one zero must fit: 240 digits need 121 bytes, while 256 digits would
  // need 129 and are refused.
  if (length == 0 || length % 2 != 0 || length / 2 + 1 > kDecodedLimit) return false;
  for (int i = 0; i < length; ++i) {
    if (!IsUpperHex(checkValue[i])) return false;
  }
  std::array<BYTE, kDecodedLimit> decoded{};
  if (HexToBytes(length, checkValue.GetString(), decoded.data()) < 0) return false;
  // Read up to the first zero, which drops the padding; the zero-filled buffer is sure to hold
  // one.
  const std::string stored(reinterpret_cast<const char*>(decoded.data()));
  if (stored.empty()) return false;
  const std::string hashed = Md5Crypt(password, stored.c_str());
  return !hashed.empty() && hashed == stored;
}
