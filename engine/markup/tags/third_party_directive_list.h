// The directives that tag specifications declare (a start and an end
// string around server code), with the table of ASCII characters at which a
// scan for markup must look.
#pragma once

#include <string_view>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/cstring.h"

struct ThirdPartyDirective {
  CString startString;
  CString endString;
  CORVEL_TAG_ID tagId = INVALID_TAG_ID;  // the directive type of its runs
  CString serverModel;
};

class ThirdPartyDirectiveList {
 public:
  void Add(const ThirdPartyDirective& directive);
  void Clear();

  const std::vector<ThirdPartyDirective>& Directives() const { return directives_; }
  // The stop characters of the markup tokenizer and the first characters of
  // every start string.
  bool IsScanChar(char16_t ch) const { return ch < 128 && scan_[ch]; }
  // The directive with the longest start string at pos (ASCII letters in
  // either case), or null.
  const ThirdPartyDirective* MatchAt(std::u16string_view text, size_t pos) const;
  // The directive of a directive type, or null.
  const ThirdPartyDirective* FindByTag(CORVEL_TAG_ID tagId) const;

 private:
  void RefreshScanTable();

  std::vector<ThirdPartyDirective> directives_;
  bool scan_[128] = {};
};

// The program's list, built with the tag specifications.
ThirdPartyDirectiveList& GetThirdPartyDirectiveList();
