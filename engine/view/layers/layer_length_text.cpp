/*
 * Finds the unit a style length was written in and writes a pixel count back in that unit.
 * WrittenLengthUnit returns a name from the table below, or "px", and FormatPixelsInUnit looks the
 * name up in the same table to convert it, so a unit absent from the table is handled as pixels.
 */
#include "engine/view/layers/layer_length_text.h"

#include "foundation/desktop/length_units.h"

namespace {

struct WrittenUnit {
  const char16_t* name;
  int code;
};

constexpr WrittenUnit kWrittenUnits[] = {{u"cm", kUnitCentimetres},
                                         {u"in", kUnitInches},
                                         {u"mm", kUnitMillimetres},
                                         {u"pc", kUnitPicas},
                                         {u"pt", kUnitPoints}};

bool IsLengthDigit(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

CString StripTrailingZeros(const CString& text) {
  std::u16string_view t = text.View();
  // Without a point the zeros count: "100" stays as it is, while "12.500" becomes "12.5" and
  // "3.000" becomes "3".
  if (t.find(u'.') == std::u16string_view::npos) return text;
  while (!t.empty() && t.back() == u'0') t.remove_suffix(1);
  if (!t.empty() && t.back() == u'.') t.remove_suffix(1);
  return CString(t);
}

const char16_t* WrittenLengthUnit(std::u16string_view written) {
  size_t i = 0;
  while (i < written.size() && (written[i] == u' ' || written[i] == u'\t')) ++i;
  if (i < written.size() && (written[i] == u'-' || written[i] == u'+')) ++i;
  const size_t digits = i;
  while (i < written.size() && IsLengthDigit(written[i])) ++i;
  // A keyword has no digits, and "12" or "50%" has too little left after the number for a
  // two-letter unit.
  if (i == digits || i + 2 > written.size()) return u"px";
  const char16_t suffix[2] = {LowerAscii(written[i]), LowerAscii(written[i + 1])};
  // A longer word after the number ("inherit" written as "1inx") is no unit.
  if (i + 2 < written.size() && written[i + 2] != u' ' && written[i + 2] != u';' && written[i + 2] != u'!')
    return u"px";
  for (const WrittenUnit& unit : kWrittenUnits)
    if (unit.name[0] == suffix[0] && unit.name[1] == suffix[1]) return unit.name;
  return u"px";
}

CString FormatPixelsInUnit(double pixels, const char16_t* unit, double pixelsPerInch) {
  double value = pixels;
  const std::u16string_view name(unit);
  // "px" is not in the table, so its value stays unconverted. For the others pixelsPerInch must
  // not be zero: 48 pixels at 96 per inch in "in" give 0.500, written "0.5in".
  for (const WrittenUnit& written : kWrittenUnits)
    if (name == written.name) value = FromInches(pixels / pixelsPerInch, written.code);
  CString text;
  text.Format(u"%1.3f", value);
  return StripTrailingZeros(text) + unit;
}
