#include "platform/res/resource_bundle.h"

#include "platform/fs/name_mapping.h"

namespace pl {

bool ResourceId::operator<(const ResourceId& other) const {
  if (name.empty() != other.name.empty()) return name.empty();
  if (name.empty()) return number < other.number;
  return CompareNamesNoCase(name, other.name) < 0;
}

const std::u16string* ResourceBundle::FindString(UINT id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? nullptr : &it->second;
}

bool ResourceBundle::SetString(UINT id, std::u16string text) {
  auto [it, added] = strings_.insert_or_assign(id, std::move(text));
  return added;
}

void ResourceBundle::Put(const std::u16string& type, const ResourceId& id, std::shared_ptr<const ResourceItem> item) {
  items_[type][id] = std::move(item);
}

const ResourceItem* ResourceBundle::Find(const std::u16string& type, const ResourceId& id) const {
  auto kind = items_.find(type);
  if (kind == items_.end()) return nullptr;
  auto it = kind->second.find(id);
  return it == kind->second.end() ? nullptr : it->second.get();
}

}  // namespace pl
