/*
 * Builds XML line by line: a caller gathers an element in a string, and the call that ends the tag
 * sends it to the file as UTF-8. The depth_ counter sets the indentation, so every OpenElement
 * must be matched by one WriteEmptyElementEnd or WriteEndTag. Path operations write one-line
 * elements and leave the depth alone. WritePath turns a whole path into these elements and calls
 * the virtual paint operations, which a derived class overrides to write paint.
 */
#include "printer/driver/document/xml_drawing_writer.h"

#include <algorithm>

#include "printer/driver/base/file_write.h"
#include "printer/driver/base/number_text.h"
#include "printer/driver/document/xml_text.h"
#include "printer/driver/geometry/path_shape.h"
#include "printer/driver/geometry/rounding.h"

XmlDrawingWriter::~XmlDrawingWriter() = default;

void XmlDrawingWriter::Close() {
  OutputFileStream::Close();
  // Closing in the middle of a document leaves elements open; without the reset the next file
  // would start indented.
  depth_ = 0;
}

void XmlDrawingWriter::TakeOver(XmlDrawingWriter& from) {
  // Without this check, taking over from itself would end with depth 0 while elements are still
  // open.
  if (&from == this) return;
  TakeFileFrom(from);
  depth_ = from.depth_;
  from.depth_ = 0;
}

void XmlDrawingWriter::Write(std::u16string_view text) {
  // The length is passed as an int, so one piece of text must stay below 2^31 code units.
  GrendakBase::WriteUtf8(Stream(), text.data(), static_cast<int>(text.size()));
}

bool XmlDrawingWriter::WriteXmlHeader() {
  // Version 1.1 matters: it allows references to the control characters 1 to 31, which
  // AppendEscapedXml writes, where 1.0 allows only tab, line feed and carriage return.
  Write(u"<?xml version=\"1.1\" encoding=\"UTF-8\"?>\n");
  return true;
}

// SetDepth or a surplus end tag can make the depth negative; as an unsigned count that would ask
// for an enormous string.
void XmlDrawingWriter::AddTabs(std::u16string& line) const { line.append(std::max(depth_, 0), u'\t'); }

void XmlDrawingWriter::OpenElement(std::u16string& line, std::u16string_view name) {
  AddTabs(line);
  line += u'<';
  line += name;
  // Raised before the attributes are added, so attribute lines stand one tab deeper than the tag
  // itself.
  ++depth_;
}

// The value goes in as it is, so it must hold no quote, ampersand or "<"; other text belongs in
// AddEscapedAttribute. Two attributes in a row have two spaces between them.
void XmlDrawingWriter::AddAttribute(std::u16string& line, std::u16string_view name, std::u16string_view value) {
  line += u' ';
  line += name;
  line += u"=\"";
  line += value;
  line += u"\" ";
}

void XmlDrawingWriter::AddEscapedAttribute(std::u16string& line, std::u16string_view name, std::u16string_view value) {
  line += u' ';
  line += name;
  line += u"=\"";
  AppendEscapedXml(line, value);
  line += u"\" ";
}

void XmlDrawingWriter::AddAttributeLine(std::u16string& line, std::u16string_view name, std::u16string_view value) {
  line += u'\n';
  AddTabs(line);
  AddAttribute(line, name, value);
}

void XmlDrawingWriter::AddEscapedAttributeLine(std::u16string& line, std::u16string_view name,
                                               std::u16string_view value) {
  line += u'\n';
  AddTabs(line);
  AddEscapedAttribute(line, name, value);
}

void XmlDrawingWriter::WriteMultiLineStartTagEnd(std::u16string& line) {
  line += u'\n';
  // The depth is already that of the content, so the ">" stands one tab deeper than its "<".
  AddTabs(line);
  line += u">\n";
  Write(line);
}

void XmlDrawingWriter::WriteStartTagEnd(std::u16string& line) {
  line += u">\n";
  Write(line);
}

void XmlDrawingWriter::WriteEmptyElementEnd(std::u16string& line) {
  line += u"/>\n";
  Write(line);
  // Takes back the level OpenElement added, since no end tag will follow.
  --depth_;
}

// Opens and closes in one go, so unlike WriteEmptyElementEnd it must not touch the depth.
void XmlDrawingWriter::WriteEmptyElement(std::u16string_view name) {
  std::u16string line;
  AddTabs(line);
  line += u'<';
  line += name;
  line += u"/>\n";
  Write(line);
}

void XmlDrawingWriter::WriteEndTag(std::u16string_view name) {
  // Lowered first, so that the end tag lines up with its start tag.
  --depth_;
  std::u16string line;
  AddTabs(line);
  line += u"</";
  line += name;
  line += u">\n";
  Write(line);
}

void XmlDrawingWriter::WriteNumberList(std::u16string_view name, std::u16string_view content) {
  std::u16string line;
  AddTabs(line);
  line += u'<';
  line += name;
  line += u'>';
  line += content;
  line += u"</";
  line += name;
  line += u">\n";
  Write(line);
}

void XmlDrawingWriter::AddNumber(std::u16string& content, std::int32_t value) {
  content += u' ';
  content += GrendakBase::FormatInt(value).View();
  content += u' ';
}

void XmlDrawingWriter::AddRounded(std::u16string& content, double value) {
  AddNumber(content, ClampToInt32(RoundHalfAway(value)));
}

// One space inside the pair, but two between pairs: (10, 5) and (20, 8) give " 10 5  20 8 ".
void XmlDrawingWriter::AddPair(std::u16string& content, std::int32_t x, std::int32_t y) {
  content += u' ';
  content += GrendakBase::FormatInt(x).View();
  content += u' ';
  content += GrendakBase::FormatInt(y).View();
  content += u' ';
}

void XmlDrawingWriter::AddRoundedPair(std::u16string& content, double x, double y) {
  AddPair(content, ClampToInt32(RoundHalfAway(x)), ClampToInt32(RoundHalfAway(y)));
}

// False tells the caller that nothing was written; the path operations below answer true.
bool XmlDrawingWriter::solidstroke(std::int32_t, std::uint32_t) { return false; }
bool XmlDrawingWriter::clearstroke() { return false; }
bool XmlDrawingWriter::solidfill(std::uint32_t) { return false; }
bool XmlDrawingWriter::clearfill() { return false; }
bool XmlDrawingWriter::WriteRects(const EdgeRect*, std::uint32_t, std::uint32_t) { return false; }

bool XmlDrawingWriter::moveto(std::int32_t x, std::int32_t y) {
  std::u16string content;
  AddPair(content, x, y);
  WriteNumberList(u"moveto", content);
  return true;
}

bool XmlDrawingWriter::lineto(std::int32_t x, std::int32_t y) {
  std::u16string content;
  AddPair(content, x, y);
  WriteNumberList(u"lineto", content);
  return true;
}

bool XmlDrawingWriter::quadto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  std::u16string content;
  AddPair(content, x1, y1);
  AddPair(content, x2, y2);
  WriteNumberList(u"quadto", content);
  return true;
}

bool XmlDrawingWriter::curveto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                               std::int32_t y3) {
  std::u16string content;
  AddPair(content, x1, y1);
  AddPair(content, x2, y2);
  AddPair(content, x3, y3);
  WriteNumberList(u"curveto", content);
  return true;
}

namespace {

std::int32_t Rounded(double value) { return ClampToInt32(RoundHalfAway(value)); }

// The smallest and largest x and y of the points, unrounded.
EdgeRect PointBounds(const VectorPath& path) {
  EdgeRect bounds{};
  // Starting from the zero rectangle would pull the bounds to the origin: points from 10 to 20
  // would get a left edge of 0. A path with no move or line points does answer all zeros.
  bool first = true;
  for (const PathElement& element : path.Elements()) {
    if (element.kind != kMoveTo && element.kind != kLineTo) continue;
    const double x = element.values[0];
    const double y = element.values[1];
    bounds = first ? EdgeRect{x, x, y, y}
                   : EdgeRect{std::min(bounds.left, x), std::max(bounds.right, x), std::min(bounds.top, y),
                              std::max(bounds.bottom, y)};
    first = false;
  }
  return bounds;
}

}  // namespace

bool XmlDrawingWriter::WritePath(const VectorPath& path, bool geometryOnly) {
  std::uint32_t colour = 0;
  if (IsRectanglePath(path, geometryOnly ? nullptr : &colour)) {
    // The paint goes out ahead of the rect element.
    if (!geometryOnly) solidfill(colour);
    const EdgeRect bounds = PointBounds(path);
    std::u16string content;
    AddRoundedPair(content, bounds.left, bounds.top);
    // Sizes come from the unrounded edges: 0.4 to 2.6 gives a width of 2, not the 3 between the
    // rounded edges. The minimum of 1 keeps a flat rectangle from being written with no width or
    // height.
    AddRoundedPair(content, std::max(bounds.right - bounds.left, 1.0), std::max(bounds.bottom - bounds.top, 1.0));
    WriteNumberList(u"rect", content);
    return true;
  }
  // Elements keep the path's order, paint among geometry. The answers of the single operations are
  // dropped, so the result is true even where a paint operation wrote nothing.
  for (const PathElement& element : path.Elements()) {
    const double* v = element.values;
    switch (element.kind) {
      case kMoveTo: moveto(Rounded(v[0]), Rounded(v[1])); break;
      case kLineTo: lineto(Rounded(v[0]), Rounded(v[1])); break;
      case kQuadTo: quadto(Rounded(v[0]), Rounded(v[1]), Rounded(v[2]), Rounded(v[3])); break;
      case kCurveTo:
        curveto(Rounded(v[0]), Rounded(v[1]), Rounded(v[2]), Rounded(v[3]), Rounded(v[4]), Rounded(v[5]));
        break;
      case kSolidFill:
        if (!geometryOnly) solidfill(element.colour);
        break;
      case kSolidStroke:
        if (!geometryOnly) solidstroke(Rounded(v[0]), element.colour);
        break;
      case kClearFill:
        if (!geometryOnly) clearfill();
        break;
      case kClearStroke:
        if (!geometryOnly) clearstroke();
        break;
      default: break;
    }
  }
  return true;
}
