// Finds what grammar a document names before it is parsed in earnest: its
// DOCTYPE declaration, or failing that the location in an XML schema
// reference. The tokenizer runs only up to the DOCTYPE.
#pragma once

#include <string_view>

#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

class ParserSource;
class TLFileWrapper;

class DTDParseContext : public IHTMLParserContext {
 public:
  explicit DTDParseContext(EntityEncoder* encoder);

  // The DOCTYPE text (without "<!" and ">") of the source attached now;
  // empty when the source has none.
  void FindDoctype(CString& doctype);
  // The DOCTYPE of a text, else what its first schemaLocation attribute
  // holds; empty when it has neither. An encoder given no code page is set
  // to the one the text declares first.
  void DoctypeOfText(CString& doctype, std::u16string_view text);
  // The same for a file, read in its code page from the start; the file is
  // left rewound.
  void DoctypeOfFile(CString& doctype, TLFileWrapper* file);

  // Stops the tokenizer at a DOCTYPE.
  bool Directive(int type, std::u16string_view text, int length, bool unclosed) override;
  bool InRawText() override { return false; }
  bool OutsideRawText() override { return true; }
  bool PushBack(std::u16string_view text, int count) override;

 private:
  static bool ReadFromSource(void* owner, char16_t& ch);

  CString doctype_;
  ParserSource* source_ = nullptr;  // only during one probe
};

// The text between the first double quote after "schemaLocation" and the
// next one; empty when the text has no such attribute.
CString SchemaLocationOfText(std::u16string_view text);
