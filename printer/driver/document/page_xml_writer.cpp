/*
 * Turns drawing calls into elements of the page description. Most methods assemble a tag or a list
 * of numbers in a local string and pass it to the base class, which holds the stream and the
 * depth. A start method leaves its element open, so the caller must make the matching end call,
 * innermost first. Text and image elements are composed from the smaller methods here. The boolean
 * results tell whether anything was written; a write without an open file throws instead.
 */
#include "printer/driver/document/page_xml_writer.h"

#include <string>

#include "printer/driver/base/number_text.h"
#include "printer/driver/document/xml_text.h"
#include "printer/driver/geometry/rounding.h"

using GrendakBase::FormatInt;
using GrendakBase::FormatUnsigned;
using GrendakBase::SharedString;

bool PageXmlWriter::solidstroke(std::int32_t width, std::uint32_t colour) {
  std::u16string line;
  OpenElement(line, u"solidstroke");
  AddAttribute(line, u"width", FormatInt(width).View());
  std::u16string hex;
  // The colour goes out as eight hex digits, leading zeros included: 0x80FF0000 gives "80FF0000"
  // and 0 gives "00000000".
  AppendHexColor(hex, colour);
  AddAttribute(line, u"color", hex);
  WriteEmptyElementEnd(line);
  return true;
}

bool PageXmlWriter::clearstroke() {
  WriteEmptyElement(u"clearstroke");
  return true;
}

bool PageXmlWriter::solidfill(std::uint32_t colour) {
  std::u16string line;
  OpenElement(line, u"solidfill");
  std::u16string hex;
  AppendHexColor(hex, colour);
  AddAttribute(line, u"color", hex);
  WriteEmptyElementEnd(line);
  return true;
}

bool PageXmlWriter::clearfill() {
  WriteEmptyElement(u"clearfill");
  return true;
}

bool PageXmlWriter::WriteRects(const EdgeRect* rects, std::uint32_t count, std::uint32_t yOffset) {
  // Returning before the loop means rects may be null when count is 0.
  if (count == 0) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const EdgeRect& r = rects[i];
    std::u16string content;
    // The offset moves the top edge only; the height below is a difference of edges and does not
    // change with it.
    AddRoundedPair(content, r.left, r.top + yOffset);
    // The difference is rounded, not the edges: 10.4 to 30.6 gives 20.2 and so 20, where rounded
    // edges of 10 and 31 would give 21. A width of 0.4 comes out as 0.
    AddRoundedPair(content, r.right - r.left, r.bottom - r.top);
    WriteNumberList(u"rect", content);
  }
  return true;
}

// The edges come in as left, right, top, bottom but go out as position and size: {1, 4, 2, 8}
// gives "1 2" and "3 6".
bool PageXmlWriter::WriteIntRect(const IntEdgeRect& rect) {
  std::u16string content;
  AddPair(content, rect.left, rect.top);
  AddPair(content, rect.right - rect.left, rect.bottom - rect.top);
  WriteNumberList(u"rect", content);
  return true;
}

bool PageXmlWriter::WritePageStart(std::uint32_t width, std::uint32_t height) {
  std::u16string line;
  OpenElement(line, u"page");
  AddAttribute(line, u"width", FormatUnsigned(width).View());
  AddAttribute(line, u"height", FormatUnsigned(height).View());
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WritePageEnd() {
  WriteEndTag(u"page");
  return true;
}

bool PageXmlWriter::WriteShapeStart(const SharedString& id, bool placed) {
  std::u16string line;
  OpenElement(line, u"shape");
  if (id.Length() > 0) AddAttribute(line, u"id", id.View());
  // The attribute marks a shape that is only defined for later use, as WriteImageElement does for
  // its mask.
  if (!placed) AddAttribute(line, u"flags", u"noplace");
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteShapeEnd() {
  WriteEndTag(u"shape");
  return true;
}

bool PageXmlWriter::WriteMatrix(const ElementMatrix& matrix) {
  std::u16string content = u" ";
  for (const double value : matrix) {
    // Whole values are written without decimals and others with six, so 1 gives "1" and 1.5 gives
    // "1.500000".
    content += GrendakBase::FormatReal(value).View();
    content += u' ';
  }
  WriteNumberList(u"matrix", content);
  return true;
}

bool PageXmlWriter::WriteMaskStart(const SharedString& id) {
  std::u16string line;
  OpenElement(line, u"mask");
  if (id.Length() > 0) AddAttribute(line, u"id", id.View());
  WriteStartTagEnd(line);
  return true;
}

bool PageXmlWriter::WriteMaskEnd() {
  WriteEndTag(u"mask");
  return true;
}

bool PageXmlWriter::WriteFontDeclaration(const SharedString& name, const SharedString& file) {
  std::u16string line;
  OpenElement(line, u"font");
  AddAttribute(line, u"name", name.View());
  AddAttribute(line, u"src", file.View());
  WriteEmptyElementEnd(line);
  return true;
}

// Without a size, marked by kNoTextSize, neither the size attribute nor the offsets are written.
// The matrix comes before the characters, and the offsets follow them.
bool PageXmlWriter::WriteTextElement(const SharedString& fontName, const ElementMatrix& matrix, std::int32_t size,
                                     const SharedString& text, const CharOffset* offsets, std::uint32_t count,
                                     std::uint32_t colour) {
  std::u16string line;
  OpenElement(line, u"text");
  AddEscapedAttribute(line, u"font", fontName.View());
  if (size != kNoTextSize) AddAttribute(line, u"size", FormatInt(size).View());
  // The default colour is left implicit to the reader of the file.
  if (colour != kDefaultTextColour) {
    std::u16string hex;
    AppendHexColor(hex, colour);
    AddAttribute(line, u"color", hex);
  }
  WriteStartTagEnd(line);
  WriteMatrix(matrix);
  std::u16string chars;
  AppendEscapedXml(chars, text.View());
  WriteNumberList(u"textchars", chars);
  // Offsets are relative to the first character, so a text of one character has none worth
  // writing, even if the caller passes some.
  if (size != kNoTextSize && offsets && count > 0 && text.Length() >= 2) {
    bool vertical = false;
    // The whole array is looked at first because one element name and one layout serve all the
    // offsets. A single y other than 0 gives pairs in charpos: (0, 0) and (7, 1) become "0 0  7
    // 1". Otherwise only the x values go into charoffsets.
    for (std::uint32_t i = 0; i < count; ++i) vertical = vertical || offsets[i].y != 0.0;
    std::u16string content;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (vertical) {
        AddRoundedPair(content, offsets[i].x, offsets[i].y);
      } else {
        AddRounded(content, offsets[i].x);
      }
    }
    WriteNumberList(vertical ? u"charpos" : u"charoffsets", content);
  }
  WriteEndTag(u"text");
  return true;
}

void PageXmlWriter::WriteImageStart(const SharedString& source, const SharedString& alt) {
  std::u16string line;
  OpenElement(line, u"image");
  AddEscapedAttribute(line, u"src", source.View());
  if (alt.Length() > 0) AddEscapedAttribute(line, u"alt", alt.View());
  WriteStartTagEnd(line);
}

bool PageXmlWriter::WriteImageElement(std::int32_t mode, const SharedString& source, const EdgeRect& destination,
                                      const ElementMatrix& matrix, const EdgeRect* clips, std::uint32_t count,
                                      std::uint32_t maskNumber, std::uint32_t yOffset, const SharedString& alt) {
  SharedString maskId;
  if (maskNumber != 0) {
    maskId.Assign(u"mask");
    maskId.Append(FormatUnsigned(maskNumber));
    // The clip rectangles become a shape that is written before the mask of the same id: number 3
    // gives "mask3" for both.
    WriteShapeStart(maskId, false);
    solidfill(0);
    // Null clips are turned into a count of 0, which WriteRects accepts by writing nothing.
    WriteRects(clips, clips ? count : 0, yOffset);
    WriteShapeEnd();
    WriteMaskStart(maskId);
  }
  WriteImageStart(source, alt);
  std::u16string position;
  // The same yOffset was added to the clips, so image and mask stay aligned.
  AddRoundedPair(position, destination.left, destination.top + yOffset);
  WriteNumberList(u"pos", position);
  // In the other modes the right and bottom edges of the destination are not used.
  if (mode == kImageRectangleMode) {
    std::u16string size;
    AddRoundedPair(size, destination.right - destination.left, destination.bottom - destination.top);
    WriteNumberList(u"size", size);
  }
  // An identity matrix would change nothing, so it is left out.
  if (!IsIdentityMatrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5])) WriteMatrix(matrix);
  WriteEndTag(u"image");
  // The condition must stay the same as the one that opened the mask, or the elements would not
  // balance.
  if (maskNumber != 0) WriteMaskEnd();
  return true;
}

// Takes whole pixels, so nothing is rounded, and writes the size in every case, without mask or
// matrix.
bool PageXmlWriter::WriteBitmapImage(const SharedString& alt, const SharedString& source, std::int32_t left,
                                     std::int32_t top, std::int32_t width, std::int32_t height, std::int32_t yOffset) {
  WriteImageStart(source, alt);
  std::u16string position;
  AddPair(position, left, top + yOffset);
  WriteNumberList(u"pos", position);
  std::u16string size;
  AddPair(size, width, height);
  WriteNumberList(u"size", size);
  WriteEndTag(u"image");
  return true;
}
