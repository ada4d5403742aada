// The neutral base of the contexts that read configuration files (tag
// libraries, tag information, task help and its layout) with the markup
// tokenizer: it builds nothing and accepts every event, so a reader
// overrides only the events it reads. Entity look-ups and the end of start
// tags are those of the document parser.
#pragma once

#include "engine/markup/parser/html_parser_context.h"

class VTMLParserContext : public HTMLParserContext {
 public:
  // The document type is the default one.
  VTMLParserContext(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, EntityEncoder* encoder,
                    ICorvelRunFactory* runFactory, ICorvelRunManager* runManager = nullptr);

  bool InRawText() override;
  bool OutsideRawText() override;
  bool InServerMarkup() override;
  bool IsLiteralText() override;

  bool StartTag(std::u16string_view name) override;
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;
  bool EndTag(std::u16string_view name) override;
  bool EndEndTag(std::u16string_view trailer, int flags) override;
  int Character(char16_t ch) override;
  bool Text(std::u16string_view text) override;
  bool EntityReference(std::u16string_view decoded, std::u16string_view asWritten, int length) override;
  bool FlushText() override;
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool ProcessingInstruction(std::u16string_view text, int length, bool unclosed) override;
  bool CDataStart() override;
  bool CDataEnd(bool unclosed) override;
  bool RestartParse() override;
  // Both answer 0.
  bool EndOfInput() override;
  int ReportError(std::u16string_view message) override;
};
