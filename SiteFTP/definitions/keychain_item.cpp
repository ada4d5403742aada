#include "SiteFTP/definitions/keychain_item.h"

#include <openssl/crypto.h>

#include <optional>
#include <vector>

#include "foundation/strings/number_text.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/sys/data_protection.h"

namespace {

constexpr char16_t kKeychainSection[] = u"Keychain";

}  // namespace

KeychainItem::KeychainItem(const CString& service, const CString& account) : valueName_(service + u"-" + account) {}

KeychainItem::~KeychainItem() { Wipe(); }

void KeychainItem::Wipe() {
  if (!data_.empty()) OPENSSL_cleanse(data_.data(), data_.size());
  data_.clear();
}

bool KeychainItem::Load() {
  Wipe();
  const CString hex = pl::AppProfile().GetProfileString(kKeychainSection, valueName_, u"");
  if (hex.IsEmpty() || hex.GetLength() % 2 != 0) return false;
  std::vector<BYTE> sealed(hex.GetLength() / 2 + 1);
  if (HexToBytes(hex.GetLength(), hex.GetString(), sealed.data()) != hex.GetLength() / 2) return false;
  std::optional<std::string> plain =
      pl::UnprotectData(std::string(sealed.begin(), sealed.end() - 1), pl::ToUtf8(valueName_));
  if (!plain) return false;
  data_ = std::move(*plain);
  return true;
}

bool KeychainItem::Save(const BYTE* data, int length) {
  const std::optional<std::string> sealed =
      pl::ProtectData(std::string_view(reinterpret_cast<const char*>(data), length), pl::ToUtf8(valueName_));
  if (!sealed) return false;
  CString hex;
  BytesToHex(static_cast<int>(sealed->size()), reinterpret_cast<const BYTE*>(sealed->data()), hex);
  return pl::AppProfile().WriteProfileString(kKeychainSection, valueName_, hex) != FALSE;
}

void KeychainItem::Erase() { pl::AppProfile().WriteProfileString(kKeychainSection, valueName_, nullptr); }
