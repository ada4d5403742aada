// Reads the title of a page without building a document: the tokenizer runs
// over the page only until its first title element is complete, or until
// the body content has begun (a title after that is not the page's).
#pragma once

#include <string_view>

#include "engine/model/names/tag_ids.h"
#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

class ParserSource;

class TitleParseContext : public IHTMLParserContext {
 public:
  explicit TitleParseContext(EntityEncoder* encoder);
  ~TitleParseContext() override;

  // The title as written, entities decoded, white space untouched. One
  // context per title: a second read appends to the first.
  CString GetTitleFromText(const CString& text);
  // Reads the source from its start with the code page it was detected in.
  CString GetTitleFromSource(ParserSource& source, int codePage);
  CString Parse();

  bool InRawText() override { return rawTextDepth_ > 0; }
  bool OutsideRawText() override { return rawTextDepth_ == 0; }
  bool InServerMarkup() override;
  bool HasEntity(char32_t ch) override;
  bool LookupEntityByName(std::u16string_view name, EntityMatch& match) override;
  char32_t LookupEntityByCode(char32_t code) override;
  const EntityEntry* LookupEntityAt(std::u16string_view text, int pos) override;
  bool StartTag(std::u16string_view name) override;
  bool EndTag(std::u16string_view name) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool PushBack(std::u16string_view text, int count) override;

 private:
  static bool ReadFromSource(void* owner, char16_t& ch);
  bool InTitleElement() const { return currentTag_ == TAG_TITLE; }

  int rawTextDepth_ = 0;
  CORVEL_TAG_ID currentTag_ = 0;
  CString title_;
  bool inTitle_ = false;
  ParserSource* source_ = nullptr;
};
