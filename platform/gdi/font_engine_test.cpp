/*
 * Checks that three ways of measuring a run agree: the engine's Extent, the sum of its Advance
 * over the decoded code points, and the width GetTextExtentPoint32W gives for a DC holding the
 * font. One font is made for each pair of face and height, and each text is then measured in a
 * fresh memory DC.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/font_engine.h"
#include "platform/gdi/font_test_support.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/test_font.h"
#include "platform/gdi/wingdi.h"

namespace {

// A run's extent is summed by the engine's own loop; it must equal the
// characters' advances one by one, surrogate pairs and kerning pairs alike.
TEST(FontEngine, RunExtentEqualsTheSumOfItsCharactersAdvances) {
  // The last text is joined from pieces because a literal cannot spell a lone surrogate as an
  // escape. Its 0xD800 is followed by a space and its 0xDC00 ends the run, so each decodes as a
  // character of its own.
  const std::u16string texts[] = {
      u"AVAWAYTaToWaYoLTffifl",
      u"The quick brown fox jumps over the lazy dog. 0123456789",
      u"caf\u00e9 na\u00efve \u00c5ngstr\u00f6m \u0153uvre",
      u"\u4e2d\u6587\u6587\u5b57 \u3042\u3044",
      u"e\u0301a\u0308 \u2014 \u201cquoted\u201d",
      u"\U0001F600 smile \U0001D400",
      std::u16string(u"lone ") + char16_t(0xD800) + u" high, low " + char16_t(0xDC00),
  };
  for (const char16_t* face : {u"Arial", u"Times New Roman", u"Courier New", u"Verdana", gdi::kTestFontFace}) {
    for (int height : {-9, -13, -16, -24, 40}) {
      HFONT f = MakeFont(face, height);
      // The font owns the engine, so this reference is used only before the DeleteObject below.
      gdi::FontEngine& engine = *gdi::AsFont(f)->engine;
      for (const std::u16string& text : texts) {
        const int n = static_cast<int>(text.size());
        int sum = 0;
        // The loop has no step of its own: NextCodePoint moves i on by one unit, or by two for a
        // pair, as when D83D DE00 gives 0x1F600.
        for (int i = 0; i < n;) sum += engine.Advance(gdi::NextCodePoint(text.data(), n, i));
        EXPECT_EQ(engine.Extent(text.data(), n), sum);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, f);
        SIZE size{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), n, &size));
        EXPECT_EQ(size.cx, sum);
        // Puts the stock font back so that f is selected nowhere when it is deleted.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
      }
      DeleteObject(f);
    }
  }
}

}  // namespace
