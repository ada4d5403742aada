// Prefix tests without regard to case. pl::StartsWithNoCase folds as
// CString::CompareNoCase does (full Unicode folding, for text users type);
// StartsWithAsciiNoCase (ascii_case.h) folds ASCII letters only, for names
// formats define.
#pragma once

#include <string_view>

#include "platform/base/strings/chartype.h"

namespace pl {

// Compares the first prefix.size() code units of text with prefix.
inline bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace pl
