// Reads a configuration file written in markup (tag specifications, tag
// libraries) into a small element tree with the markup tokenizer. Only
// well-formed files are accepted: every element closed in order, every tag
// and quote complete. The content is data; nothing in it is run or fetched.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"

struct ConfigElement {
  CString name;                                         // as written
  std::vector<std::pair<CString, CString>> attributes;  // names as written, values decoded
  std::vector<std::unique_ptr<ConfigElement>> children;
  CString text;  // the character data directly inside
  int line = 0;

  // The value of the attribute of that name (case ignored), or null.
  const CString* Attribute(const char16_t* attrName) const;
  bool NameIs(const char16_t* elementName) const { return name.CompareNoCase(elementName) == 0; }
};

class ConfigMarkupReader {
 public:
  // Deeper nesting, and larger files, are refused as malformed.
  static constexpr int kMaxDepth = 32;
  static constexpr long long kMaxFileBytes = 4 << 20;

  // The file's top-level elements become the children of root. False when
  // the file cannot be read or is not well formed; problemLine is then the
  // line of the fault (0 when the file could not be read).
  static bool ReadFile(const CString& path, ConfigElement& root, int& problemLine);
  static bool ReadText(std::u16string_view text, ConfigElement& root, int& problemLine);
};
