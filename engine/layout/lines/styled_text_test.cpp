#include "engine/layout/lines/styled_text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/layout/lines/layout_test_support.h"
#include "platform/base/strings/utf.h"

namespace {

// Laid-out text takes the style's case transformation with the letters of
// every script, not only ASCII ones.
TEST(StyledText, DrawnTextIsTransformedBeyondAscii) {
  const struct {
    int transform;
    int smallCaps;
    const char16_t* text;
    const char* shown;
  } cases[] = {
      {2, 0, u"café", "CAFÉ"}, {3, 0, u"ÉCOLE Ω", "école ω"}, {1, 0, u"ab  élan", "Ab  Élan"},
      {3, 1, u"très", "TRÈS"}, {0, 0, u"été", "été"},
  };
  for (const auto& c : cases) {
    TestFontDC dc;
    ViewTextStyle style;
    style.faceName = gdi::kTestFontFace;
    style.pointSize = 12;
    style.textTransform = c.transform;
    style.smallCaps = c.smallCaps;
    const std::u16string text(c.text);
    DrawStyled(&dc.dc, style, 0, 20, text.data(), static_cast<int>(text.size()));
    bool drawn = false;
    for (const std::string& line : dc.log)
      drawn = drawn || line.find(std::string("\"") + c.shown + "\"") != std::string::npos;
    EXPECT_TRUE(drawn) << c.shown;
  }
}

}  // namespace
