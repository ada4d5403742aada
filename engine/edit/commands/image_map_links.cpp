/*
 * Points an image at a map through the undoable attribute commands, and scales the coordinate list
 * of a map area. Scaling parses the whole list first and then multiplies by position: even indexes
 * are x, odd ones y, and a circle's third number is its radius.
 */
#include "engine/edit/commands/image_map_links.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/doctype_queries.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run_data.h"

void LinkImageToMap(CorvelDoc& doc, Run* image, const CString& mapName) {
  RunRange span;
  span.SetRunSpan(image, image);
  CString usemap(u"#");
  usemap += mapName;
  SetAttribute(doc, span, image, ATTR_USEMAP, usemap);
  // Any BORDER already present is kept, whatever its value.
  if (!image->GetAttribute(ATTR_BORDER, nullptr, false) && !IsXhtmlStrictDocument(doc))
    SetAttribute(doc, span, image, ATTR_BORDER, CString(u"0"));
}

namespace {

// Spaces and commas both separate, in any number. An empty list or a number with a tail, such as
// "10px", gives false.
bool ParseNumbers(const CString& text, std::vector<double>& numbers) {
  int i = 0;
  const int length = text.GetLength();
  while (i < length) {
    while (i < length && (text.GetAt(i) == u' ' || text.GetAt(i) == u',')) ++i;
    if (i == length) break;
    const int start = i;
    if (text.GetAt(i) == u'-') ++i;
    bool digits = false;
    while (i < length && ((text.GetAt(i) >= u'0' && text.GetAt(i) <= u'9') || text.GetAt(i) == u'.')) {
      digits = true;
      ++i;
    }
    if (!digits) return false;
    numbers.push_back(std::stod(pl::ToUtf8(text.Mid(start, i - start).View())));
    if (i < length && text.GetAt(i) != u' ' && text.GetAt(i) != u',') return false;
  }
  return !numbers.empty();
}

}  // namespace

CString ScaleAreaCoords(const CString& coords, const CString& shape, double scaleX, double scaleY) {
  std::vector<double> numbers;
  // Numbers read before a bad one are dropped, so the list is never scaled in part.
  if (!ParseNumbers(coords, numbers)) return coords;
  const double x = scaleX > 0 ? scaleX : 1.0;
  const double y = scaleY > 0 ? scaleY : 1.0;
  const bool circle = shape.CompareNoCase(u"circle") == 0 || shape.CompareNoCase(u"circ") == 0;
  // With one factor 0 the other one scales the radius; with both 0 it stays as it is.
  const double radius = scaleX > 0 && scaleY > 0 ? std::min(scaleX, scaleY) : (scaleX > 0 ? x : y);
  CString out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    double factor = i % 2 == 0 ? x : y;
    // A circle "10,20,30" scaled by 2 and 3 becomes "20,60,60": the radius takes the smaller
    // factor, 2.
    if (circle && i == 2) factor = radius;
    CString number;
    number.Format(u"%ld", std::lround(numbers[i] * factor));
    if (i) out += u',';
    out += number;
  }
  return out;
}
