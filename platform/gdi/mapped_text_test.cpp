// Text under a scaling mapping mode: drawn with the font realised at the
// device size, measured in logical units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/font_test_support.h"
#include "platform/gdi/test_font.h"
#include "platform/gdi/wingdi.h"

namespace {

constexpr int kMappedTextWidth = 240, kMappedTextHeight = 60;

// A white bitmap selected into its own memory DC. The members are initialised in the order
// declared, so the DC and the bitmap must stand before oldBitmap, whose initialiser selects one
// into the other. The destructor undoes this in reverse, since the bitmap has to leave the DC
// before it is deleted.
struct MappedTextCanvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), kMappedTextWidth, kMappedTextHeight);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  MappedTextCanvas() {
    RECT all{0, 0, kMappedTextWidth, kMappedTextHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~MappedTextCanvas() {
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Makes one logical unit cover `by` device pixels: after Scale(3) the point (4, 5) lands on (12,
  // 15). The mode is set first because the extents have no effect under MM_TEXT.
  void Scale(int by) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, by, by, nullptr);
  }
  // Reads the canvas row by row, so pixel (x, y) is at y * kMappedTextWidth + x. It goes back to
  // MM_TEXT to address device pixels and leaves the DC unscaled, so draw everything before calling
  // it.
  std::vector<COLORREF> Pixels() {
    SetMapMode(dc, MM_TEXT);
    std::vector<COLORREF> out;
    for (int y = 0; y < kMappedTextHeight; ++y)
      for (int x = 0; x < kMappedTextWidth; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
};

// Counts the pixels that are not white, which includes the yellow text background.
int CountInk(const std::vector<COLORREF>& pixels) {
  int n = 0;
  for (COLORREF p : pixels) n += p != RGB(255, 255, 255);
  return n;
}

// Draws text with a font of `height` at (x, y), the advances (if any) and the
// character extra given, after the mapping the canvas was set to.
void DrawMappedText(HDC dc, const char16_t* face, int height, int x, int y, const std::u16string& text,
                    const std::vector<int>& dx, int extra) {
  HFONT font = MakeFont(face, height);
  HGDIOBJ old = SelectObject(dc, font);
  // The opaque yellow background makes the cells and the gaps between characters part of the
  // picture, so a wrong advance shows even where no glyph falls.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 0));
  SetTextCharacterExtra(dc, extra);
  ExtTextOutW(dc, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx.empty() ? nullptr : dx.data());
  SelectObject(dc, old);
  DeleteObject(font);
}

// Draws the same text twice, in logical units under a mapping of 3 and in device units with no
// mapping, and wants the same pixels. Height -10 at (4, 5) on the one canvas stands against height
// -30 at (12, 15) on the other.
TEST(MappedText, ScaledDrawingMatchesTheDeviceSizedFont) {
  struct Case {
    const char* name;
    const char16_t* face;
    std::vector<int> logicalDx;
    int logicalExtra;
  } cases[] = {{"own advances", u"Arial", {}, 0},
               {"own advances, test font", gdi::kTestFontFace, {}, 0},
               {"explicit advances", u"Arial", {9, 4, 7, 12, 5}, 0},
               {"character extra", gdi::kTestFontFace, {}, 2}};
  const std::u16string text = u"Qu,ll";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MappedTextCanvas mapped, plain;
    mapped.Scale(3);
    DrawMappedText(mapped.dc, c.face, -10, 4, 5, text, c.logicalDx, c.logicalExtra);
    std::vector<int> deviceDx;
    // The advances 9, 4, 7, 12, 5 become 27, 12, 21, 36, 15.
    for (int advance : c.logicalDx) deviceDx.push_back(advance * 3);
    if (c.logicalExtra) {
      // Character extra is logical too: as explicit device advances.
      SIZE one;
      HFONT font = MakeFont(c.face, -30);
      HGDIOBJ old = SelectObject(plain.dc, font);
      // Each character's width in the -30 font plus 2 * 3 = 6 pixels becomes its explicit advance.
      // Measuring one unit at a time works because the text holds no surrogate pairs.
      for (char16_t ch : text) {
        GetTextExtentPoint32W(plain.dc, &ch, 1, &one);
        deviceDx.push_back(one.cx + c.logicalExtra * 3);
      }
      SelectObject(plain.dc, old);
      DeleteObject(font);
    }
    DrawMappedText(plain.dc, c.face, -30, 12, 15, text, deviceDx, 0);
    const std::vector<COLORREF> expected = plain.Pixels();
    // Without this, two blank canvases would pass as equal.
    EXPECT_GT(CountInk(expected), 200);
    EXPECT_TRUE(mapped.Pixels() == expected);
  }
}

// Measures one font through a scaled and an unscaled DC: extents and metrics must agree, while the
// drawn text must come out about three times as wide.
TEST(MappedText, MeasuresInLogicalUnits) {
  HFONT font = MakeFont(u"Arial", -10);
  MappedTextCanvas mapped, plain;
  mapped.Scale(3);
  SelectObject(mapped.dc, font);
  SelectObject(plain.dc, font);
  const std::u16string text = u"Quillory prints";
  const int n = static_cast<int>(text.size());
  SIZE scaled, unscaled;
  ASSERT_TRUE(GetTextExtentPoint32W(mapped.dc, text.data(), n, &scaled));
  ASSERT_TRUE(GetTextExtentPoint32W(plain.dc, text.data(), n, &unscaled));
  EXPECT_EQ(scaled.cx, unscaled.cx);
  EXPECT_EQ(scaled.cy, unscaled.cy);
  // Equality alone would also hold if both were wrong alike; a line of the -10 font given in
  // device pixels would be at least 30.
  EXPECT_LT(scaled.cy, 15);
  TEXTMETRICW scaledMetrics, plainMetrics;
  ASSERT_TRUE(GetTextMetricsW(mapped.dc, &scaledMetrics));
  ASSERT_TRUE(GetTextMetricsW(plain.dc, &plainMetrics));
  EXPECT_EQ(scaledMetrics.tmHeight, plainMetrics.tmHeight);
  EXPECT_EQ(scaledMetrics.tmAscent, plainMetrics.tmAscent);
  // The drawn text spans its logical extent three times over.
  ExtTextOutW(mapped.dc, 0, 0, 0, nullptr, text.data(), static_cast<UINT>(n), nullptr);
  const std::vector<COLORREF> pixels = mapped.Pixels();
  int right = 0;
  // The remainder is the pixel's column, so right ends up one past the rightmost column with ink.
  for (size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != RGB(255, 255, 255)) right = std::max(right, static_cast<int>(i % kMappedTextWidth) + 1);
  // For a logical width of 60 the ink must end beyond 150 and no further than 183. The lower bound
  // is loose because the last glyph need not fill its advance; the upper one allows one logical
  // unit over.
  EXPECT_GT(right, unscaled.cx * 5 / 2);
  EXPECT_LE(right, unscaled.cx * 3 + 3);
  // The canvases outlive these lines, so the font is taken out of both DCs before it is deleted.
  SelectObject(mapped.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(plain.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

}  // namespace
