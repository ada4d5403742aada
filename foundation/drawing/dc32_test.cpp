/*
 * Checks the logical-coordinate DCs on memory bitmaps, by comparing the GDI calls that arrive with
 * expected lines of text or by reading back pixels, colours, fonts and stamps. RecordingDC32
 * paints its bitmap white and only then starts the log, so its own fill is not in it. A drawing
 * test sets an origin, draws in logical coordinates and expects device ones. The link-all switch
 * and the font table are shared by the process, so the tests that change them reset them at the
 * end.
 */
#include "foundation/drawing/dc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/drawing/ui_font_table.h"
#include "platform/gdi/gdi_debug.h"

namespace {

// A CDC32 over a memory DC with a white bitmap, recording what reaches GDI.
struct RecordingDC32 {
  DDC dc;
  // Made to match the screen: a new memory DC holds a monochrome bitmap, and one made to match
  // that would have no colours to test.
  HBITMAP bitmap = CreateCompatibleBitmap(GetScreenDC(), 64, 64);
  HGDIOBJ oldBitmap;
  std::vector<std::string> log;
  RecordingDC32() {
    dc.Attach(CreateCompatibleDC(nullptr));
    oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
    RECT all{0, 0, 64, 64};
    ::FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    StartRecording(dc.m_hDC, &log);
  }
  // A bitmap cannot be deleted while it is selected, so the old one goes back first, then the DC
  // is deleted and the bitmap last.
  ~RecordingDC32() {
    ::SelectObject(dc.m_hDC, oldBitmap);
    dc.DeleteDC();
    DeleteObject(bitmap);
  }
};

TEST(DC32, LogicalCoordinatesAreTranslatedAndClamped) {
  RecordingDC32 r;
  r.dc.SetOrigin({0, 100000});
  r.dc.DrawRectangle(5, 100010, 15, 100020);
  // The top is 0 - 100000, clamped to -32767, while the bottom is 100020 - 100000 = 20 and stays
  // exact.
  r.dc.DrawRectangle(5, 0, 15, 100020);
  r.dc.SetOrigin({0, 0});
  r.dc.MoveTo(40000, 0);
  r.dc.LineTo(-40000, 3);
  EXPECT_EQ(r.log, (std::vector<std::string>{"Rectangle 5,10,15,20", "Rectangle 5,-32767,15,20", "MoveTo 32767,0",
                                             "LineTo -32767,3"}));
}

TEST(DC32, ConversionTable) {
  DDC dc;
  dc.SetOrigin({10, 100000});
  POINT p{15, 100005};
  dc.LogicalToDevicePoint(p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  POINT far{0, 0};
  dc.LogicalToDevicePoint(far);
  EXPECT_EQ(far.y, -32767);
  POINT unclamped[] = {{0, 0}};
  // The array form does not clamp, which is why the way back below gives exactly 0 again.
  dc.LogicalToDevicePoints(unclamped, 1);
  EXPECT_EQ(unclamped[0].y, -100000);
  dc.DeviceToLogicalPoints(unclamped, 1);
  EXPECT_EQ(unclamped[0].y, 0);
  // Only the top is out of range here, so the height shrinks from 100010 to 10 + 32767 = 32777.
  RECT r{10, 0, 20, 100010};
  dc.LogicalToDeviceRect(r);
  EXPECT_EQ(r.top, -32767);
  EXPECT_EQ(r.bottom, 10);
  RECT u{10, 0, 20, 100010};
  dc.LogicalToDeviceRectUnclamped(u);
  EXPECT_EQ(u.top, -100000);
  dc.DeviceToLogicalRect(u);
  EXPECT_EQ(u.bottom, 100010);
}

TEST(DC32, ClipBoxIsLogical) {
  CDC32 dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HBITMAP bm = CreateCompatibleBitmap(GetScreenDC(), 800, 600);
  HGDIOBJ old = ::SelectObject(dc.m_hDC, bm);
  // The bitmap bounds the clip box to 0 to 600 in device terms; adding 5000 gives 5000 to 5600.
  // The horizontal origin is 0, so the right edge stays 800.
  dc.SetOrigin({0, 5000});
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box.top, 5000);
  EXPECT_EQ(box.bottom, 5600);
  EXPECT_EQ(box.right, 800);
  ::SelectObject(dc.m_hDC, old);
  dc.DeleteDC();
  DeleteObject(bm);
}

TEST(DC32, BlitsConvertEachPositionWithItsOwnOrigin) {
  RecordingDC32 target, source;
  target.dc.SetOrigin({0, 1000});
  source.dc.SetOrigin({0, 50});
  // The target row is 1010 - 1000 = 10 and the source row 60 - 50 = 10. Using one origin for both
  // would give a different row.
  target.dc.BitBlt(0, 1010, 8, 8, &source.dc, 2, 60, SRCCOPY);
  target.dc.PatBlt(0, 1000, 40000, 2, PATCOPY);
  EXPECT_EQ(target.log,
            (std::vector<std::string>{"BitBlt 0,10 8x8 from 2,10 rop CC0020", "PatBlt 0,0 32767x2 rop F00021"}));
}

TEST(DC32, SolidFillRestoresTheBackgroundAndPolygonsAreConverted) {
  RecordingDC32 r;
  ::SetBkColor(r.dc.m_hDC, RGB(1, 2, 3));
  r.dc.SetOrigin({0, 100});
  // Rows 100 to 104 become 0 to 4. The right and bottom edges are not filled, so pixel 3,3 is red
  // and pixel 4,4 is still white.
  r.dc.FillSolidRectLogical(RECT{0, 100, 4, 104}, RGB(255, 0, 0));
  EXPECT_EQ(::GetBkColor(r.dc.m_hDC), RGB(1, 2, 3));
  EXPECT_EQ(::GetPixel(r.dc.m_hDC, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(r.dc.m_hDC, 4, 4), RGB(255, 255, 255));
  POINT triangle[] = {{0, 110}, {10, 110}, {0, 120}};
  EXPECT_NE(r.dc.DrawPolygon(triangle, 3), 0);
  EXPECT_EQ(r.log.back(), "Polygon 3");
  // A count of 0 returns before any call to GDI.
  EXPECT_EQ(r.dc.DrawPolygon(triangle, 0), 0);
}

TEST(DC32, CopyFrameFromCopiesTheFourStrips) {
  RecordingDC32 target, source;
  // The rectangle is 20 x 10, so the strips are 20 + 4 = 24 by 4 and 4 by 10 + 4 = 14, in the
  // order top, right, bottom, left.
  target.dc.CopyFrameFrom(&source.dc, RECT{10, 10, 30, 20}, 2);
  EXPECT_EQ(target.log,
            (std::vector<std::string>{"BitBlt 8,8 24x4 from 8,8 rop CC0020", "BitBlt 28,8 4x14 from 28,8 rop CC0020",
                                      "BitBlt 8,18 24x4 from 8,18 rop CC0020", "BitBlt 8,8 4x14 from 8,8 rop CC0020"}));
}

TEST(DC32, FontLinkingChoice) {
  CDC32 dc;
  ViewTextStyle style;
  style.charset = ANSI_CHARSET;
  // UsesFontLinking compares a run's charset with the remembered style, so the style has to be set
  // first.
  dc.RememberStyle(style);
  EXPECT_TRUE(dc.StyleEquals(style));
  CDC32::SetLinkAllText(0);
  EXPECT_FALSE(dc.UsesFontLinking(u"plain", 5, ANSI_CHARSET));
  // DEFAULT_CHARSET asks for linking, but with the switch off a run without a wide character is
  // still drawn plainly.
  EXPECT_FALSE(dc.UsesFontLinking(u"plain", 5, DEFAULT_CHARSET));
  EXPECT_TRUE(dc.UsesFontLinking(u"\u4E2D", 1, GB2312_CHARSET));
  EXPECT_FALSE(dc.UsesFontLinking(u"\u4E2D", 1, ANSI_CHARSET));  // same charset as the style
  CDC32::SetLinkAllText(1);
  EXPECT_TRUE(dc.UsesFontLinking(u"plain", 5, DEFAULT_CHARSET));
  // The switch alone is not enough: this charset is the style's own, so the run does not need
  // linking.
  EXPECT_FALSE(dc.UsesFontLinking(u"plain", 5, ANSI_CHARSET));
  CDC32::SetLinkAllText(0);
  dc.ResetStyle();
  EXPECT_FALSE(dc.StyleEquals(style));
}

// Whoever left a style in a DC tells by its stamp that the DC keeps it: a
// stamp names one remembered style of one DC, never repeated, not even by
// a DC made where a closed one was.
TEST(DC32, EachRememberedStyleTakesAStampNoneHadBefore) {
  // Kept across the rounds: insert reports false in second for a stamp already seen, whichever DC
  // it came from.
  std::set<std::uint64_t> stamps;
  ViewTextStyle style;
  style.bold = 1;
  for (int round = 0; round < 3; ++round) {
    auto dc = std::make_unique<CDC32>();
    EXPECT_EQ(dc->StyleStamp(), 0u);
    dc->RememberStyle(style);
    EXPECT_TRUE(stamps.insert(dc->StyleStamp()).second);
    // The same style again must still take a new stamp.
    dc->RememberStyle(style);
    EXPECT_TRUE(stamps.insert(dc->StyleStamp()).second);
    const std::uint64_t kept = dc->StyleStamp();
    // Comparing only reads, so the stamp must stay as it was.
    EXPECT_TRUE(dc->StyleEquals(style));
    EXPECT_EQ(dc->StyleStamp(), kept);
    dc->ResetStyle();
    EXPECT_TRUE(stamps.insert(dc->StyleStamp()).second);
  }
}

TEST(DC32, LinkedExtentsAreCumulative) {
  RecordingDC32 r;
  int widths[3];
  SIZE whole = r.dc.GetTextExtentLinked(u"ab\u4E2D", 3, DEFAULT_CHARSET, widths);
  // Each width runs from the start of the text, so the last one is the width of the whole run.
  EXPECT_EQ(widths[2], whole.cx);
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
  SIZE plain = r.dc.GetTextExtentLinked(u"ab\u4E2D", 3, DEFAULT_CHARSET, nullptr);
  EXPECT_EQ(plain.cx, whole.cx);
}

TEST(DDC, BeginAndEndDrawSwapTheFontAndSerial) {
  // The table needs an environment before BeginDraw can get a default font from it.
  UIFontEnvironment env;
  env.uiFace = u"MS Shell Dlg 2";
  env.languageCode = u"enu";
  UIFontTable::Instance().InitializeWith(env);
  RecordingDC32 r;
  HGDIOBJ before = ::GetCurrentObject(r.dc.m_hDC, OBJ_FONT);
  int constructed = r.dc.GetSerial();
  EXPECT_GT(constructed, 0);
  r.dc.BeginDraw();
  EXPECT_EQ(::GetCurrentObject(r.dc.m_hDC, OBJ_FONT), UIFontTable::Instance().GetFont(0, 0)->m_hObject);
  // Serials only count up, so a newer one is greater, and items drawn under the old one can be
  // told apart.
  EXPECT_GT(r.dc.GetSerial(), constructed);
  r.dc.EndDraw();
  EXPECT_EQ(::GetCurrentObject(r.dc.m_hDC, OBJ_FONT), before);
  EXPECT_EQ(r.dc.GetSerial(), 0);
  UIFontTable::Instance().Clear();
}

TEST(SaveDCGuard, RestoresOnlyWhatItSaved) {
  RecordingDC32 r;
  {
    SaveDCGuard guard(&r.dc);
    ::SetBkColor(r.dc.m_hDC, RGB(9, 9, 9));
  }
  // White is the background colour a new DC starts with, so the guard has undone the change at the
  // end of its scope.
  EXPECT_EQ(::GetBkColor(r.dc.m_hDC), RGB(255, 255, 255));
  // With a null DC the guard saves nothing, and its destructor must then leave the pointer alone.
  SaveDCGuard nothing(nullptr);
}

}  // namespace
