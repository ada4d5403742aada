// One secret kept for the user in the profile section "Keychain", under the
// value service + "-" + account, sealed by the platform's data protection.
#pragma once

#include <string>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class KeychainItem {
 public:
  KeychainItem(const CString& service, const CString& account);
  ~KeychainItem();
  KeychainItem(const KeychainItem&) = delete;
  KeychainItem& operator=(const KeychainItem&) = delete;

  // True when the value is there and opens; its bytes are then Data().
  bool Load();
  // False, nothing written, when the data cannot be sealed.
  bool Save(const BYTE* data, int length);
  void Erase();

  const std::string& Data() const { return data_; }

 private:
  void Wipe();

  CString valueName_;
  std::string data_;
};
