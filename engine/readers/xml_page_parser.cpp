/*
 * Keeps one replaceable maker function for XML page parsers; MakeXmlPageParser calls it for a new
 * parser, or returns null while none is set.
 */
#include "engine/readers/xml_page_parser.h"

namespace {

XmlPageParserMaker& InstalledXmlPageParserMaker() {
  static XmlPageParserMaker maker = nullptr;
  return maker;
}

}  // namespace

XmlPageParser::~XmlPageParser() = default;

void SetXmlPageParserMaker(XmlPageParserMaker maker) { InstalledXmlPageParserMaker() = maker; }

std::unique_ptr<XmlPageParser> MakeXmlPageParser() {
  if (const XmlPageParserMaker maker = InstalledXmlPageParserMaker()) return maker();
  return nullptr;
}
