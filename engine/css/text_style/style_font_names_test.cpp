/*
 * Runs both font conversions over tables of inputs and expected texts, including inputs that must
 * come back unchanged.
 */
#include "engine/css/text_style/style_font_names.h"

#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"

namespace {

// The name serif2 shows that a generic name is not matched as a mere prefix.
TEST(StyleFontNames, GenericFamiliesMapToFaces) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"serif", "Times New Roman"},   {u"Cursive", "Times New Roman"},
      {u"fantasy", "Times New Roman"}, {u"SANS-SERIF", "Arial"},
      {u"monospace", "Courier New"},   {u"Verdana", "Verdana"},
      {u"serif2", "serif2"},           {u"", ""},
  };
  for (const auto& [in, out] : cases) {
    CString face(in);
    MapGenericFontFamily(face);
    EXPECT_EQ(U8(face.View()), out) << U8(in);
  }
}

// 0 and 8 lie just outside the converted range and +1 has two characters, so all three stay as
// written.
TEST(StyleFontNames, HtmlSizesBecomePoints) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"1", "8pt"},  {u"2", "10pt"}, {u" 3 ", "12pt"}, {u"4", "14pt"}, {u"5", "18pt"},    {u"6", "24pt"},
      {u"7", "36pt"}, {u"+1", "+1"},  {u"0", "0"},      {u"8", "8"},    {u"12px", "12px"}, {u"", ""},
  };
  for (const auto& [in, out] : cases) {
    CString points;
    HTMLFontSizeToPoints(points, in);
    EXPECT_EQ(U8(points.View()), out) << U8(in);
  }
}

}  // namespace
