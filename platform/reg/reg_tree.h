// The settings of one hive in memory: keys with case-insensitive,
// case-preserving names, each holding typed values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/system/windef.h"

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

namespace pl {

struct RegValue {
  std::u16string name;  // empty for the default value
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct NameLess {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const;
};

class RegKeyNode {
 public:
  explicit RegKeyNode(std::u16string name) : name_(std::move(name)) {}

  const std::u16string& Name() const { return name_; }

  RegKeyNode* Find(std::u16string_view name) const;
  // The subkey of that name, made when missing; `created` tells which.
  RegKeyNode& FindOrAdd(std::u16string_view name, bool* created = nullptr);
  bool Remove(std::u16string_view name);
  // Subkeys in the order the registry enumerates them (by name, ignoring case).
  const std::map<std::u16string, std::unique_ptr<RegKeyNode>, NameLess>& Subkeys() const { return subkeys_; }

  const RegValue* FindValue(std::u16string_view name) const;
  // Values in the order they were first set.
  const std::vector<RegValue>& Values() const { return values_; }
  // Replaces or appends; the name keeps the spelling it was first set with.
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::u16string_view name);

  // The node at `path` below this one, or null.
  const RegKeyNode* Walk(const std::vector<std::u16string>& path) const;
  RegKeyNode* Walk(const std::vector<std::u16string>& path);

 private:
  std::u16string name_;
  std::map<std::u16string, std::unique_ptr<RegKeyNode>, NameLess> subkeys_;
  std::vector<RegValue> values_;
};

}  // namespace pl
