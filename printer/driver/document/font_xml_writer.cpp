/*
 * Builds the tags of a font file on the drawing writer's helpers. The calls must nest: the file
 * start, then a start and end for each glyph with its path between them, then the file end. Each
 * start tag is put together in a string before it is written.
 */
#include "printer/driver/document/font_xml_writer.h"

#include <string>

#include "printer/driver/base/number_text.h"
#include "printer/driver/document/page_xml_writer.h"

using GrendakBase::FormatInt;
using GrendakBase::FormatUnsigned;

namespace {

// Covers the two lowest bits of the style.
constexpr std::int32_t kBoldOrItalic = 0x3;

}  // namespace

bool FontXmlWriter::WriteFontFileStart(std::int32_t style, const GrendakBase::SharedString& faceName,
                                       std::int32_t ascent, std::int32_t descent, std::int32_t leading) {
  WriteXmlHeader();
  std::u16string line;
  OpenElement(line, u"SkellionFont");
  AddAttributeLine(line, u"xmlns", kDocumentNamespace);
  AddAttributeLine(line, u"xmlns:xsi", kSchemaInstanceNamespace);
  // The face name is free text and needs escaping: & becomes &amp;.
  AddEscapedAttributeLine(line, u"name", faceName.View());
  // The mask only decides whether the attribute appears; the value is the whole style. Style 4
  // writes none, style 5 writes 5.
  if (style & kBoldOrItalic) AddAttributeLine(line, u"style", FormatInt(style).View());
  AddAttributeLine(line, u"ascent", FormatInt(ascent).View());
  AddAttributeLine(line, u"descent", FormatInt(descent).View());
  AddAttributeLine(line, u"leading", FormatInt(leading).View());
  WriteMultiLineStartTagEnd(line);
  return true;
}

bool FontXmlWriter::WriteGlyphStart(char16_t unit, std::uint32_t advance) {
  std::u16string line;
  OpenElement(line, u"glyph");
  // The character code is written in decimal, so a space is 32.
  AddAttribute(line, u"unicode", FormatUnsigned(unit).View());
  AddAttribute(line, u"advance", FormatUnsigned(advance).View());
  WriteStartTagEnd(line);
  return true;
}

bool FontXmlWriter::WriteGlyphEnd() {
  WriteEndTag(u"glyph");
  return true;
}

bool FontXmlWriter::WriteFontFileEnd() {
  WriteEndTag(u"SkellionFont");
  return true;
}
