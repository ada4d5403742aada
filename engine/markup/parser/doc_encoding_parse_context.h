// Finds the encoding a page declares: runs the tokenizer over the start of
// the page only until its meta charset or XML declaration, with the
// statistics of the detecting source as fallback.
#pragma once

#include <memory>
#include <string_view>

#include "engine/model/names/tag_ids.h"
#include "foundation/markup_lexing/parser_context.h"

class EcodingDetectParserSource;
class TLFileWrapper;

class DocEncodingParseContext : public IHTMLParserContext {
 public:
  explicit DocEncodingParseContext(EntityEncoder* encoder);
  ~DocEncodingParseContext() override;

  // The code page of a text or a file; declared tells whether the page
  // declared it (else it was guessed, or is the interface's default).
  int DetectTextEncoding(std::u16string_view text, bool& declared);
  int DetectFileEncoding(TLFileWrapper* file, bool& declared);
  int DetectDeclaredEncoding(bool& declared);
  bool WasGuessed() const { return guessed_; }

  bool InRawText() override { return scriptStyleDepth_ > 0; }
  bool OutsideRawText() override { return scriptStyleDepth_ == 0; }
  bool InServerMarkup() override;
  bool StartTag(std::u16string_view name) override;
  bool EndTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool PushBack(std::u16string_view text, int count) override;

 private:
  static bool ReadCharacter(void* owner, char16_t& ch);

  int result_;
  std::unique_ptr<EcodingDetectParserSource> source_;
  int scriptStyleDepth_ = 0;
  CORVEL_TAG_ID lastTagId_ = 0;
  int serverOutputDepth_ = 0;
  bool guessed_ = false;
  bool declared_ = false;
};
