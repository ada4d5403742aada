/*
 * Keeps a secret in the profile as hexadecimal of its sealed bytes, and opens it into a fixed
 * buffer. Save seals the caller's bytes without touching the buffer, so Data() changes only
 * through Load or a wipe. The value name goes into both sealing and opening, which ties a stored
 * value to its service and account.
 */
#include "SiteFTP/definitions/keychain_item.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <optional>
#include <string>

#include "foundation/strings/number_text.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/sys/data_protection.h"

namespace {

constexpr char16_t kKeychainSection[] = u"Keychain";

// Only the digits Save writes.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

KeychainItem::KeychainItem(const CString& service, const CString& account) : valueName_(service + u"-" + account) {}

KeychainItem::~KeychainItem() { Wipe(); }

void KeychainItem::Wipe() {
  // Used in place of memset, which a compiler may drop for memory about to go away.
  OPENSSL_cleanse(data_.data(), data_.size());
  length_ = 0;
}

bool KeychainItem::Load() {
  // Wiping first means that every failed return below leaves Length() at 0, not the earlier
  // secret.
  Wipe();
  const CString hex = pl::AppProfile().GetProfileString(kKeychainSection, valueName_, u"");
  const int digits = hex.GetLength();
  // The limit is on the sealed form: 2048 digits, or 1024 bytes.
  if (digits == 0 || digits % 2 != 0 || digits > 2 * kCapacity) return false;
  std::string sealed(digits / 2, '\0');
  for (int i = 0; i < digits; i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    // Two digits make a byte: "4B" gives 4 * 16 + 11 = 75.
    sealed[i / 2] = static_cast<char>(high * 16 + low);
  }
  std::optional<std::string> plain = pl::UnprotectData(sealed, pl::ToUtf8(valueName_));
  if (!plain) return false;
  const bool fits = plain->size() <= data_.size();
  if (fits) {
    std::copy(plain->begin(), plain->end(), data_.begin());
    length_ = static_cast<int>(plain->size());
  }
  // The opened copy is wiped whether or not it fitted.
  OPENSSL_cleanse(plain->data(), plain->size());
  return fits;
}

bool KeychainItem::Save(const BYTE* data, int length) {
  const std::optional<std::string> sealed =
      pl::ProtectData(std::string_view(reinterpret_cast<const char*>(data), length), pl::ToUtf8(valueName_));
  if (!sealed) return false;
  CString hex;
  BytesToHex(static_cast<int>(sealed->size()), reinterpret_cast<const BYTE*>(sealed->data()), hex);
  return pl::AppProfile().WriteProfileString(kKeychainSection, valueName_, hex) != FALSE;
}

// A null value removes the entry instead of storing an empty one.
void KeychainItem::Erase() { pl::AppProfile().WriteProfileString(kKeychainSection, valueName_, nullptr); }
