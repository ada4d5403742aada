// Reads a string file into a string table:
//   <strings>
//     <string id="area/name" value="Text"/>
//     <if product="quillory" platform="windows"> ... <else/> ... </if>
//   </strings>
// "string" elements count at any depth; an "if" counts its content only when
// each product and platform attribute names this program and platform, and
// "else" switches to the other branch. It also writes the cached form of
// every text it stores (see string_cache_form.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/strings/simple_parser.h"

class StringTable;

class StringParserContext final : public SimpleParser {
 public:
  StringParserContext(StringTable& table, EntityEncoder* encoder);

  // The cached form of the texts stored so far.
  const std::u16string& CacheForm() const { return cacheForm_; }

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndStartTag(std::u16string_view trailer, int flags) override;
  bool EndTag(std::u16string_view name) override;

 private:
  enum class Kind { kOther, kString, kIf, kElse };
  static Kind KindOf(std::u16string_view name);

  void StoreString();
  bool CloseIf();

  StringTable& table_;
  std::u16string cacheForm_;
  Kind current_ = Kind::kOther;
  bool counting_ = false;  // the current "string" start tag counts
  CString id_;
  CString value_;
  bool condition_ = true;
  std::vector<bool> conditions_;
  std::vector<bool> hadElse_;
  int skipDepth_ = 0;
};
