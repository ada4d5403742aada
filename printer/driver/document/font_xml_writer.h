// The writer of the ".oskf" font files: the page description's form, but
// its paint operations write nothing, so a font file holds geometry only.
#pragma once

#include <cstdint>

#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/xml_drawing_writer.h"

class FontXmlWriter : public XmlDrawingWriter {
 public:
  // The XML declaration and the root start; style only when bold or italic.
  bool WriteFontFileStart(std::int32_t style, const GrendakBase::SharedString& faceName, std::int32_t ascent,
                          std::int32_t descent, std::int32_t leading);
  bool WriteGlyphStart(char16_t unit, std::uint32_t advance);
  bool WriteGlyphEnd();
  bool WriteFontFileEnd();
};
