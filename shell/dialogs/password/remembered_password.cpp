/*
 * Stores the remembered start-up password as little-endian UTF-16 bytes in a keychain item and
 * turns them back into text. Loading, saving and erasing build the item in the same helper, so
 * they address the same entry.
 */
#include "shell/dialogs/password/remembered_password.h"

#include <vector>

#include "SiteFTP/definitions/keychain_item.h"

namespace {

KeychainItem StartupPasswordItem() { return KeychainItem(u"quillory", u"SchgqytkFvpekooCwggcqka"); }

}  // namespace

bool LoadRememberedPassword(CString& password) {
  KeychainItem item = StartupPasswordItem();
  if (!item.Load()) return false;
  const std::string_view data = item.Data();
  std::u16string text(data.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // Going through unsigned char keeps a byte of 0x80 or more from sign-extending over the high
    // half: E9 00 gives U+00E9, not U+FFE9.
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                    (static_cast<unsigned char>(data[2 * i + 1]) << 8));
  }
  // Without a zero this is npos, and substr then takes the whole text.
  const size_t end = text.find(u'\0');
  password = CString(std::u16string_view(text).substr(0, end));
  std::fill(text.begin(), text.end(), u'\0');
  return true;
}

bool RememberPassword(const CString& password) {
  const int length = password.GetLength();
  // Two bytes for each unit and two for the ending zero: "ab" becomes 61 00 62 00 00 00.
  std::vector<BYTE> bytes(2 * length + 2, 0);
  for (int i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<BYTE>(password[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(password[i] >> 8);
  }
  KeychainItem item = StartupPasswordItem();
  const bool saved = item.Save(bytes.data(), static_cast<int>(bytes.size()));
  std::fill(bytes.begin(), bytes.end(), 0);
  return saved;
}

void ForgetRememberedPassword() { StartupPasswordItem().Erase(); }
