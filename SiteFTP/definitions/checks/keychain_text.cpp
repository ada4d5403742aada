/*
 * Converts texts to and from the bytes of keychain items, low byte first and closed by a zero
 * character, so that loading reverses saving.
 */
#include "SiteFTP/definitions/checks/keychain_text.h"

#include <string>

#include "SiteFTP/definitions/keychain_item.h"
#include "platform/sys/data_protection.h"

namespace {

constexpr char16_t kKeychainService[] = u"quillory";

}  // namespace

bool LoadKeychainText(const CString& account, CString& text) {
  KeychainItem item(kKeychainService, account);
  if (!item.Load()) return false;
  const std::string_view bytes = item.Data();
  std::u16string value;
  // Stops at the first zero character and ignores an odd last byte, so data without a terminator
  // is still read within its bounds.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto c =
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (c == 0) break;
    value += c;
  }
  text = CString(value);
  return true;
}

bool SaveKeychainText(const CString& account, const CString& text) {
  std::string bytes;
  bytes.reserve((text.GetLength() + 1) * 2);
  // Runs one step past the text to write the terminator: "ab" becomes the six bytes 61 00 62 00 00
  // 00.
  for (int i = 0; i <= text.GetLength(); ++i) {
    const char16_t c = i < text.GetLength() ? text[i] : u'\0';
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return KeychainItem(kKeychainService, account)
      .Save(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
}

void EraseKeychainText(const CString& account) { KeychainItem(kKeychainService, account).Erase(); }

bool KeychainCanProtect() { return pl::ProtectData("probe", "keychain probe").has_value(); }
