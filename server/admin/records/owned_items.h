// A list that owns its items and copies them deeply, so that a settings
// object copied for a dialog never shares a role's rules or assets.
#pragma once

#include <memory>
#include <vector>

template <class T>
class OwnedItems : public std::vector<std::unique_ptr<T>> {
 public:
  OwnedItems() = default;
  OwnedItems(OwnedItems&&) noexcept = default;
  OwnedItems& operator=(OwnedItems&&) noexcept = default;
  OwnedItems(const OwnedItems& other) : std::vector<std::unique_ptr<T>>() { CopyFrom(other); }
  OwnedItems& operator=(const OwnedItems& other) {
    if (this != &other) {
      this->clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~OwnedItems() = default;

 private:
  void CopyFrom(const OwnedItems& other) {
    this->reserve(other.size());
    for (const std::unique_ptr<T>& item : other) this->push_back(std::make_unique<T>(*item));
  }
};
