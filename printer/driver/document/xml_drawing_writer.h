// The XML form shared by the page description and the font files: tab
// indentation, attributes with a space on either side, number lists on one
// line. Paint operations write nothing here; the page writer adds them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "printer/driver/base/output_file_stream.h"
#include "printer/driver/base/shared_string.h"
#include "printer/driver/document/page_types.h"
#include "printer/driver/geometry/vector_path.h"

class XmlDrawingWriter : public GrendakBase::OutputFileStream {
 public:
  ~XmlDrawingWriter() override;

  void Close() override;
  bool WriteXmlHeader();

  virtual bool solidstroke(std::int32_t width, std::uint32_t colour);
  virtual bool clearstroke();
  virtual bool solidfill(std::uint32_t colour);
  virtual bool clearfill();
  virtual bool WriteRects(const EdgeRect* rects, std::uint32_t count, std::uint32_t yOffset);
  bool moveto(std::int32_t x, std::int32_t y);
  bool lineto(std::int32_t x, std::int32_t y);
  bool quadto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  bool curveto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3);
  // A plain rectangle becomes one rect element; geometry only leaves out
  // the paint elements.
  bool WritePath(const VectorPath& path, bool geometryOnly);

  std::int32_t Depth() const { return depth_; }
  void SetDepth(std::int32_t depth) { depth_ = depth; }
  // The open file and the depth; from is left closed at depth 0.
  void TakeOver(XmlDrawingWriter& from);

 protected:
  void Write(std::u16string_view text);
  // Tabs, "<" and the name; one level deeper.
  void OpenElement(std::u16string& line, std::u16string_view name);
  static void AddAttribute(std::u16string& line, std::u16string_view name, std::u16string_view value);
  static void AddEscapedAttribute(std::u16string& line, std::u16string_view name, std::u16string_view value);
  // A line of its own at the current depth.
  void AddAttributeLine(std::u16string& line, std::u16string_view name, std::u16string_view value);
  void AddEscapedAttributeLine(std::u16string& line, std::u16string_view name, std::u16string_view value);
  void WriteStartTagEnd(std::u16string& line);
  // The ">" on a line of its own.
  void WriteMultiLineStartTagEnd(std::u16string& line);
  void WriteEmptyElementEnd(std::u16string& line);
  void WriteEmptyElement(std::u16string_view name);
  void WriteEndTag(std::u16string_view name);
  // Content is the list's numbers, each with its spaces.
  void WriteNumberList(std::u16string_view name, std::u16string_view content);
  static void AddNumber(std::u16string& content, std::int32_t value);
  static void AddRounded(std::u16string& content, double value);
  static void AddPair(std::u16string& content, std::int32_t x, std::int32_t y);
  static void AddRoundedPair(std::u16string& content, double x, double y);

 private:
  void AddTabs(std::u16string& line) const;

  std::int32_t depth_ = 0;
};
