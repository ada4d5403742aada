// The code-page records that encoding lists offer: a file of the program's
// configuration, "Encodings/encodings.xml", one empty <codepage> element per
// record with the attributes number, charset, description, fixedfont,
// proportionalfont and flags (words: browser, mailnews, export).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/system/windef.h"

namespace pl {

struct CodePageRecord {
  int codePage = 0;
  DWORD flags = 0;
  std::u16string charset;
  std::u16string description;
  std::u16string fixedWidthFont;
  std::u16string proportionalFont;
};

// The file in the program's configuration folder (native path).
std::string CodePageDatabaseFile();

// Records in file order; an element without a number is skipped. False when
// the file cannot be read.
bool ReadCodePageDatabase(const std::string& path, std::vector<CodePageRecord>& records);
std::vector<CodePageRecord> ParseCodePageDatabase(std::string_view xml);

}  // namespace pl
