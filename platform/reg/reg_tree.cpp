/*
 * Implements the in-memory key tree: subkeys sit in a map ordered by NameLess, values in a vector
 * searched from the front. Both compare names without case, so a second spelling finds the
 * existing entry instead of adding a duplicate.
 */
#include "platform/reg/reg_tree.h"

#include "platform/fs/name_mapping.h"

namespace pl {

bool NameLess::operator()(std::u16string_view a, std::u16string_view b) const { return CompareNamesNoCase(a, b) < 0; }

RegKeyNode* RegKeyNode::Find(std::u16string_view name) const {
  auto it = subkeys_.find(name);
  return it == subkeys_.end() ? nullptr : it->second.get();
}

RegKeyNode& RegKeyNode::FindOrAdd(std::u16string_view name, bool* created) {
  auto it = subkeys_.find(name);
  if (created) *created = it == subkeys_.end();
  if (it == subkeys_.end()) {
    // The same spelling goes into the map key and the node's own name; later calls in another case
    // return this node unchanged.
    std::u16string key(name);
    it = subkeys_.emplace(key, std::make_unique<RegKeyNode>(key)).first;
  }
  return *it->second;
}

bool RegKeyNode::Remove(std::u16string_view name) {
  auto it = subkeys_.find(name);
  if (it == subkeys_.end()) return false;
  subkeys_.erase(it);
  return true;
}

// The pointer leads into the vector, so adding or removing a value can invalidate it.
const RegValue* RegKeyNode::FindValue(std::u16string_view name) const {
  for (const RegValue& value : values_) {
    if (NamesEqualNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

void RegKeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  for (RegValue& value : values_) {
    if (NamesEqualNoCase(value.name, name)) {
      value.type = type;
      value.data = std::move(data);
      return;
    }
  }
  values_.push_back(RegValue{std::u16string(name), type, std::move(data)});
}

bool RegKeyNode::RemoveValue(std::u16string_view name) {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (NamesEqualNoCase(it->name, name)) {
      values_.erase(it);
      return true;
    }
  }
  return false;
}

// An empty path yields this node itself; the first missing part ends the walk with null.
const RegKeyNode* RegKeyNode::Walk(const std::vector<std::u16string>& path) const {
  const RegKeyNode* node = this;
  for (const std::u16string& part : path) {
    node = node->Find(part);
    if (!node) return nullptr;
  }
  return node;
}

RegKeyNode* RegKeyNode::Walk(const std::vector<std::u16string>& path) {
  return const_cast<RegKeyNode*>(static_cast<const RegKeyNode*>(this)->Walk(path));
}

}  // namespace pl
