// What the connection-key manager's operations hand back: plain program
// objects with UTF-16 texts, owned by the caller through the array that
// holds them.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"

// Owns the objects it points to; destroyed last to first.
template <typename Item>
class AutoDisposePtrArray {
 public:
  AutoDisposePtrArray() = default;
  AutoDisposePtrArray(const AutoDisposePtrArray&) = delete;
  AutoDisposePtrArray& operator=(const AutoDisposePtrArray&) = delete;
  ~AutoDisposePtrArray() {
    while (!items_.empty()) items_.pop_back();
  }

  void Add(std::unique_ptr<Item> item) { items_.push_back(std::move(item)); }
  int GetSize() const { return static_cast<int>(items_.size()); }
  Item* GetAt(int index) const { return items_[static_cast<size_t>(index)].get(); }
  // Takes the item out without deleting it; null when it is not held.
  std::unique_ptr<Item> Remove(Item* item) {
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& held) { return held.get() == item; });
    if (found == items_.end()) return nullptr;
    std::unique_ptr<Item> taken = std::move(*found);
    items_.erase(found);
    return taken;
  }

 private:
  std::vector<std::unique_ptr<Item>> items_;
};

class ASUser {
 public:
  virtual ~ASUser() = default;
  BYTE isUser = 0;
  CString name;
  CString email;
};

class ASSiteUser {
 public:
  virtual ~ASSiteUser() = default;
  BYTE isUser = 0;
  CString name;
  CString email;
  CString role;
};

class ASSite {
 public:
  virtual ~ASSite() = default;
  CString siteId;
  CString connectionKeyXml;
  CString url;
};

// One change of a site's users, in the order the administrator made it.
class ASUserChange {
 public:
  // The administration pages' kinds of change.
  enum Action : int { kAddUser = 1, kRemoveUser = 2, kChangeRole = 3 };

  explicit ASUserChange(const ASSiteUser& user);
  ASUserChange(const ASSiteUser& user, const CString& role);
  virtual ~ASUserChange() = default;

  void SetRole(const CString& role);
  // None removes the key.
  void SetConnectionKey(std::optional<CString> key) { connectionKey = std::move(key); }

  BYTE isUser = 0;
  int action = 0;
  std::string email;                     // UTF-8
  std::optional<std::string> role;       // UTF-8
  std::optional<CString> connectionKey;  // XML text
};
