// The resources of one resource library: numbered texts and whatever the
// statement handlers of later kinds (dialogs, menus, pictures) store.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

// A resource name: a number (MAKEINTRESOURCE) or a text.
struct ResourceId {
  UINT number = 0;
  std::u16string name;  // empty for a numbered resource

  static ResourceId Number(UINT n) { return ResourceId{n, {}}; }
  bool operator<(const ResourceId& other) const;
};

// Base of what statement handlers store.
class ResourceItem {
 public:
  virtual ~ResourceItem() = default;
};

class ResourceBundle {
 public:
  explicit ResourceBundle(std::string folder) : folder_(std::move(folder)) {}

  // The native folder the scripts came from; files named by scripts are
  // relative to it.
  const std::string& Folder() const { return folder_; }

  const std::u16string* FindString(UINT id) const;
  // False when the id already had a text (which is then replaced).
  bool SetString(UINT id, std::u16string text);
  size_t StringCount() const { return strings_.size(); }

  // Items by resource type ("DIALOGEX", "MENU", ...) and name.
  void Put(const std::u16string& type, const ResourceId& id, std::shared_ptr<const ResourceItem> item);
  const ResourceItem* Find(const std::u16string& type, const ResourceId& id) const;
  template <typename T>
  const T* Find(const std::u16string& type, const ResourceId& id) const {
    return dynamic_cast<const T*>(Find(type, id));
  }

  // "file:line: message" for everything the parser skipped or doubted.
  const std::vector<std::string>& Diagnostics() const { return diagnostics_; }
  std::vector<std::string>& MutableDiagnostics() { return diagnostics_; }

 private:
  std::string folder_;
  std::unordered_map<UINT, std::u16string> strings_;
  std::map<std::u16string, std::map<ResourceId, std::shared_ptr<const ResourceItem>>> items_;
  std::vector<std::string> diagnostics_;
};

}  // namespace pl
