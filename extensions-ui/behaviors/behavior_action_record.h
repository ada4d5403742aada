// What an action file yields once prepared, kept in the file cache under the
// file's path and time so that a later start offers the action without
// opening its HTML: fields each followed by U+0001, numbers as signed 32-bit
// decimals (a time word above 2^31-1 reads back as the same bits).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/strings/cstring.h"

// The cache kind of action records.
inline constexpr const char16_t* kBehaviorRecordKind = u"behavior";

struct BehaviorRecordedFile {
  CString path;
  uint32_t timeHigh = 0;
  uint32_t timeLow = 0;

  bool operator==(const BehaviorRecordedFile&) const = default;
};

struct BehaviorActionRecord {
  // The script sources the action's scripts were compiled from.
  std::vector<BehaviorRecordedFile> files;
  bool returnsValue = false;
  bool safeInTemplates = false;
  CString title;
  CString behaviorFunction;
  std::vector<CString> functionNames;

  CString Encode() const;
  // False for a record that ends early or whose counts cannot be right.
  static bool Decode(const CString& text, BehaviorActionRecord& record);

  bool operator==(const BehaviorActionRecord&) const = default;
};
