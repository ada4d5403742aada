// One secret kept for the user in the profile section "Keychain", under the
// value service + "-" + account, sealed by the platform's data protection
// and written as upper-case hexadecimal. A value that does not open, or
// would not fit the item's buffer, reads as not stored.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class KeychainItem {
 public:
  static constexpr int kCapacity = 1024;

  KeychainItem(const CString& service, const CString& account);
  // The buffer is wiped: no secret outlives the item.
  ~KeychainItem();
  KeychainItem(const KeychainItem&) = delete;
  KeychainItem& operator=(const KeychainItem&) = delete;

  // True when the value is there and opens; its bytes are then Data().
  bool Load();
  // False, nothing written, when the data cannot be sealed.
  bool Save(const BYTE* data, int length);
  void Erase();

  std::string_view Data() const { return {reinterpret_cast<const char*>(data_.data()), static_cast<size_t>(length_)}; }
  int Length() const { return length_; }

 private:
  void Wipe();

  CString valueName_;
  std::array<BYTE, kCapacity> data_{};
  int length_ = 0;
};
