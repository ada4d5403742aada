/*
 * Gives configuration readers a parser context whose events do nothing. Handlers ignore their
 * input and report success, except that EndOfInput gives false and ReportError gives 0. A derived
 * reader overrides the events it wants, while whatever is not overridden here still comes from
 * HTMLParserContext.
 */
#include "engine/readers/vtml_parser_context.h"

#include "engine/model/documents/doc_type_info.h"

// A manager may be null, as the header's default shows; the document type is filled in here, so a
// derived reader cannot choose another.
VTMLParserContext::VTMLParserContext(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, EntityEncoder* encoder,
                                     ICorvelRunFactory* runFactory, ICorvelRunManager* runManager)
    : HTMLParserContext(profile, tagRules, encoder, runFactory, runManager, nullptr, nullptr, &DefaultDocTypeInfo()) {}

// These four name IHTMLParserContext explicitly, which passes over any answer HTMLParserContext
// would give from its own parsing state.
bool VTMLParserContext::InRawText() { return IHTMLParserContext::InRawText(); }
bool VTMLParserContext::OutsideRawText() { return IHTMLParserContext::OutsideRawText(); }
bool VTMLParserContext::InServerMarkup() { return IHTMLParserContext::InServerMarkup(); }
bool VTMLParserContext::IsLiteralText() { return IHTMLParserContext::IsLiteralText(); }

bool VTMLParserContext::StartTag(std::u16string_view) { return true; }
bool VTMLParserContext::SetAttribute(std::u16string_view, std::u16string_view, std::u16string_view, std::u16string_view,
                                     bool) {
  return true;
}
bool VTMLParserContext::EndTag(std::u16string_view) { return true; }
bool VTMLParserContext::EndEndTag(std::u16string_view, int) { return true; }
// Handing back the same character leaves it unchanged, where a constant would replace it.
int VTMLParserContext::Character(char16_t ch) { return ch; }
bool VTMLParserContext::Text(std::u16string_view) { return true; }
bool VTMLParserContext::EntityReference(std::u16string_view, std::u16string_view, int) { return true; }
bool VTMLParserContext::FlushText() { return true; }
bool VTMLParserContext::Directive(int, std::u16string_view, int, bool) { return true; }
bool VTMLParserContext::ProcessingInstruction(std::u16string_view, int, bool) { return true; }
bool VTMLParserContext::CDataStart() { return true; }
bool VTMLParserContext::CDataEnd(bool) { return true; }
bool VTMLParserContext::RestartParse() { return true; }
bool VTMLParserContext::EndOfInput() { return false; }
int VTMLParserContext::ReportError(std::u16string_view) { return 0; }
