/*
 * Checks font mapping, measuring, drawing, text layout, enumeration and call recording through the
 * public GDI calls. Most tests select a font into a small white memory bitmap, draw on it, then
 * count or compare pixels against the measured sizes. Tests with the fixed test font can state
 * exact numbers; those with real fonts compare one result with another or set bounds. The expected
 * families depend on the font mapping that the test program sets up before any test runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/font_test_support.h"
#include "platform/gdi/gdi_counters.h"
#include "platform/gdi/gdi_debug.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/test_font.h"
#include "platform/gdi/wingdi.h"

namespace {

// Owns the DC and the bitmap, but not the font, which each test makes and deletes itself.
struct TextCanvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ oldBitmap, oldFont;
  TextCanvas(int w, int h, HFONT font) {
    bitmap = CreateCompatibleBitmap(GetScreenDC(), w, h);
    oldBitmap = SelectObject(dc, bitmap);
    oldFont = SelectObject(dc, font);
    RECT all{0, 0, w, h};
    // InkIn takes any pixel that is not white as ink, so the bitmap has to start out white.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    // The previous objects are selected again first, so the bitmap is not in use when it is
    // deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The right and bottom edges are excluded, so a filled box counts as width times height. A
  // coloured background counts as ink too.
  int InkIn(int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
    return n;
  }
};

TEST(Fonts, WindowsFacesResolveToThePinnedFonts) {
  struct Case {
    const char16_t* face;
    const char* family;
  } cases[] = {{u"Arial", "Liberation Sans"},       {u"Times New Roman", "Liberation Serif"},
               {u"Courier New", "Liberation Mono"}, {u"MS Shell Dlg", "Liberation Sans"},
               {u"Verdana", "DejaVu Sans"},         {u"SimSun", "WenQuanYi Micro Hei"}};
  for (const Case& c : cases) {
    HFONT f = MakeFont(c.face, -13);
    EXPECT_EQ(gdi::AsFont(f)->engine->ResolvedFamily().toStdString(), c.family);
    DeleteObject(f);
  }
}

// Covers three real faces and the test font, because measuring a run whole must agree with adding
// its characters one by one; kerning would break that.
TEST(Text, ExtentIsTheSumOfCharacterWidths) {
  for (const char16_t* face : {u"Arial", u"Times New Roman", u"Courier New", gdi::kTestFontFace}) {
    HFONT f = MakeFont(face, -15);
    TextCanvas c(10, 10, f);
    const char16_t text[] = u"Quillory, the page editor: fix typos!";
    int n = static_cast<int>(std::char_traits<char16_t>::length(text));
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, text, n, &size));
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      int w = 0;
      GetCharWidth32W(c.dc, text[i], text[i], &w);
      sum += w;
    }
    EXPECT_EQ(size.cx, sum);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(size.cy, tm.tmHeight);
    std::vector<int> dx(static_cast<size_t>(n));
    int fit = 0;
    SIZE ex;
    // Half the total puts the limit inside the text, so there is a character on both sides of the
    // fit to check.
    GetTextExtentExPointW(c.dc, text, n, sum / 2, &fit, dx.data(), &ex);
    EXPECT_EQ(dx.back(), sum);
    // The last fitted character ends within the limit and the next one ends beyond it, which pins
    // the fit exactly.
    EXPECT_LE(dx[static_cast<size_t>(fit) - 1], sum / 2);
    EXPECT_GT(dx[static_cast<size_t>(fit)], sum / 2);
    DeleteObject(f);
  }
}

// Whatever may change a DC's font or character extra moves the text-state
// count on; what leaves both as they were, measuring and drawing with them
// or selecting a pen, does not.
TEST(Text, TextStateChangesCountWhatMayChangeTheFontOrSpacing) {
  HFONT font = MakeFont(gdi::kTestFontFace, -16);
  TextCanvas canvas(40, 20, font);
  // Gives the later RestoreDC a saved state to return to.
  SaveDC(canvas.dc);
  const struct {
    const char* what;
    void (*act)(HDC dc, HFONT font);
    bool counts;
  } acts[] = {
      {"a font selected", [](HDC dc, HFONT f) { SelectObject(dc, f); }, true},
      {"a character extra set", [](HDC dc, HFONT) { SetTextCharacterExtra(dc, 2); }, true},
      {"a state restored", [](HDC dc, HFONT) { RestoreDC(dc, -1); }, true},
      {"a DC made", [](HDC, HFONT) { DeleteDC(CreateCompatibleDC(nullptr)); }, true},
      {"a pen selected", [](HDC dc, HFONT) { SelectObject(dc, GetStockObject(BLACK_PEN)); }, false},
      {"text measured",
       [](HDC dc, HFONT) {
         SIZE size{};
         int width = 0;
         GetTextExtentPoint32W(dc, u"ab", 2, &size);
         GetCharWidth32W(dc, u'a', u'a', &width);
       },
       false},
      {"text drawn", [](HDC dc, HFONT) { TextOutW(dc, 0, 0, u"ab", 2); }, false},
  };
  // The acts run in table order on one DC, since the restore relies on the save above. Only a
  // difference in the count is tested, because one act may move it more than once.
  for (const auto& a : acts) {
    const std::uint64_t before = gdi::TextStateChanges();
    a.act(canvas.dc, font);
    EXPECT_EQ(gdi::TextStateChanges() != before, a.counts) << a.what;
  }
  DeleteObject(font);
}

TEST(Text, DrawnTextStaysWithinItsMeasuredExtent) {
  HFONT f = MakeFont(u"Arial", -20);
  TextCanvas c(200, 40, f);
  SIZE size;
  GetTextExtentPoint32(c.dc, u"HHHH", 4, &size);
  TextOut(c.dc, 10, 5, u"HHHH", 4);
  EXPECT_GT(c.InkIn(10, 5, 10 + size.cx, 5 + size.cy), 0);
  // Starts one pixel past the measured end, which allows a glyph edge to touch the boundary.
  EXPECT_EQ(c.InkIn(10 + size.cx + 1, 0, 200, 40), 0);
  DeleteObject(f);
}

// A character is drawn where the measured advances of the ones before it
// put it: the toolkit's ligatures (fi, ffl) would draw the rest of the run
// left of where the caret and the selection are measured.
TEST(Text, EachCharacterIsDrawnAtTheMeasuredAdvancesBeforeIt) {
  // Full of ff, fi, fl and ffi sequences, where a font may substitute ligatures.
  const std::u16string before = u"office fluffy affirms";
  const struct {
    const char16_t* face;
    const char* name;
  } faces[] = {{u"Arial", "Arial"}, {u"Verdana", "Verdana"}, {u"Times New Roman", "Times New Roman"}};
  for (const auto& [face, name] : faces) {
    for (int height : {-13, -16}) {
      HFONT f = MakeFont(face, height);
      TextCanvas run(300, 30, f);
      // The reference picture: a W alone, placed at the measured width of the text that precedes
      // it in the other canvas.
      TextCanvas alone(300, 30, f);
      SIZE size{};
      GetTextExtentPoint32(run.dc, before.data(), static_cast<int>(before.size()), &size);
      const std::u16string text = before + u"W";
      TextOut(run.dc, 0, 0, text.data(), static_cast<int>(text.size()));
      TextOut(alone.dc, size.cx, 0, u"W", 1);
      int w = 0;
      GetCharWidth32W(run.dc, u'W', u'W', &w);
      int differing = 0;
      // Compares only the W's own columns over the full height; a shift of one pixel in the run
      // would show up here.
      for (int y = 0; y < 30; ++y)
        for (int x = size.cx; x < size.cx + w; ++x) differing += GetPixel(run.dc, x, y) != GetPixel(alone.dc, x, y);
      EXPECT_EQ(differing, 0) << name << " at " << height;
      // Guards against two blank areas passing as equal.
      EXPECT_GT(alone.InkIn(size.cx, 0, size.cx + w, 30), 0);
      DeleteObject(f);
    }
  }
}

// Drawn as one run, text keeps its underline and strike-out across the whole
// run and its rotation.
TEST(Text, DecorationsAndRotationStayWithTheRun) {
  // The cases are plain, underlined, struck out, and underlined with a quarter turn; lfEscapement
  // counts tenths of a degree, so 900 is 90 degrees.
  const std::u16string text = u"office fluffy W";
  const struct {
    bool underline, strikeOut;
    LONG escapement;
    bool fullRow;
  } cases[] = {{false, false, 0, false}, {true, false, 0, true}, {false, true, 0, true}, {true, false, 900, false}};
  for (const auto& c : cases) {
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfUnderline = c.underline;
    lf.lfStrikeOut = c.strikeOut;
    lf.lfEscapement = c.escapement;
    // Six characters are the five letters and the terminator.
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Arial", 6);
    HFONT f = CreateFontIndirect(&lf);
    TextCanvas canvas(200, 200, f);
    SIZE size{};
    GetTextExtentPoint32(canvas.dc, text.data(), static_cast<int>(text.size()), &size);
    // Turned text climbs from its origin, so it starts near the bottom of the 200-pixel canvas.
    const int top = c.escapement ? 180 : 0;
    TextOut(canvas.dc, 10, top, text.data(), static_cast<int>(text.size()));
    // A row inked from the run's start to its end is a decoration's.
    bool fullRow = false;
    // One pixel is left out at each end, hence columns 11 to size.cx + 8 and a full count of
    // size.cx - 2. Gaps between letters keep plain text from filling such a row.
    for (int y = 0; y < 200 && !fullRow; ++y) fullRow = canvas.InkIn(11, y, 10 + size.cx - 1, y + 1) == size.cx - 2;
    EXPECT_EQ(fullRow, c.fullRow) << c.underline << c.strikeOut << c.escapement;
    if (c.escapement) {
      // Turned a quarter anticlockwise, the run rises from its origin.
      EXPECT_GT(canvas.InkIn(10 - size.cy, top + size.cy - size.cx, 10 + size.cy, top + size.cy), size.cx);
      // Text left horizontal would put ink to the right of this narrow column.
      EXPECT_EQ(canvas.InkIn(10 + size.cy + 1, 0, 200, 200), 0);
    } else {
      EXPECT_GT(canvas.InkIn(10, 0, 10 + size.cx, size.cy), size.cx);
    }
    DeleteObject(f);
  }
}

TEST(Text, CjkCharacterDrawsThroughAFallbackFont) {
  HFONT f = MakeFont(u"Arial", -20);
  TextCanvas c(100, 30, f);
  int a = 0, han = 0;
  GetCharWidth32W(c.dc, u'A', u'A', &a);
  GetCharWidth32W(c.dc, 0x4E2D, 0x4E2D, &han);
  // A loose bound, since the fallback font's exact width is not fixed here; it rules out a missing
  // or very thin glyph.
  EXPECT_GT(han, a / 2);
  TextOut(c.dc, 0, 0, u"A\u4E2D", 2);
  // Looks only beyond the A, so the ink found must be the second character's.
  EXPECT_GT(c.InkIn(a + 1, 0, a + han, 30), 10);
  DeleteObject(f);
}

// A height of 20 gives descent 20 / 5 = 4, ascent 16, external leading 2, and advances of 10
// narrow and 20 wide.
TEST(TestFont, MetricsAndBoxesAreExact) {
  HFONT f = MakeFont(gdi::kTestFontFace, -20);
  TextCanvas c(60, 30, f);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmAscent, 16);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmInternalLeading, 0);
  EXPECT_EQ(tm.tmExternalLeading, 2);
  EXPECT_EQ(tm.tmAveCharWidth, 10);
  int widths[2];
  GetCharWidth32W(c.dc, u'a', u'b', widths);
  EXPECT_EQ(widths[0], 10);
  int wide = 0;
  GetCharWidth32W(c.dc, 0x3042, 0x3042, &wide);
  EXPECT_EQ(wide, 20);
  SetTextColor(c.dc, RGB(0, 0, 0));
  TextOut(c.dc, 0, 0, u"a b", 3);
  // Box of 'a': x 1..8, y 0..15; the space leaves 10..19 blank.
  EXPECT_EQ(c.InkIn(1, 0, 9, 16), 8 * 16);
  // Column 0 is the left margin of the first box and stays white.
  EXPECT_EQ(c.InkIn(0, 0, 1, 30), 0);
  EXPECT_EQ(c.InkIn(10, 0, 20, 30), 0);
  // Boxes end at the baseline, so the rows from 16 down, descent included, are blank.
  EXPECT_EQ(c.InkIn(0, 16, 60, 30), 0);
  // The third character starts at 20, and its one-pixel margins leave columns 21 to 28.
  EXPECT_EQ(c.InkIn(21, 0, 29, 16), 8 * 16);
  DeleteObject(f);
}

TEST(Text, AlignmentOpaqueBackgroundAndCurrentPosition) {
  HFONT f = MakeFont(gdi::kTestFontFace, -10);
  TextCanvas c(60, 20, f);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextAlign(c.dc, TA_RIGHT | TA_BASELINE);
  TextOut(c.dc, 30, 10, u"ab", 2);  // 10 pixels wide ending at 30, baseline 10
  // Ascent 8 above baseline 10 puts the top row at 2. Column 20 is the margin of the first box, so
  // the background shows; column 21 is ink.
  EXPECT_EQ(GetPixel(c.dc, 20, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(c.dc, 21, 2), RGB(0, 0, 0));
  // Columns 30 and 19 lie just outside the run on either side, so the background must stop there.
  EXPECT_EQ(GetPixel(c.dc, 30, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(c.dc, 19, 5), RGB(255, 255, 255));
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 0, 0, nullptr);
  TextOut(c.dc, 0, 0, u"abc", 3);
  POINT p;
  // MoveToEx hands back the position it replaces, here three characters of 5 pixels from 0.
  MoveToEx(c.dc, 0, 0, &p);
  EXPECT_EQ(p.x, 15);
  DeleteObject(f);
}

TEST(Text, AnOpaqueRectangleWithoutCharactersFillsItAlone) {
  HFONT f = MakeFont(gdi::kTestFontFace, -10);
  TextCanvas c(60, 20, f);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextAlign(c.dc, TA_RIGHT | TA_BOTTOM);
  const RECT fill{10, 4, 30, 12};
  // The text position and alignment lie well away from the rectangle and must have no effect when
  // there are no characters.
  EXPECT_TRUE(ExtTextOutW(c.dc, 50, 18, ETO_OPAQUE, &fill, u"", 0, nullptr));
  EXPECT_EQ(c.InkIn(10, 4, 30, 12), 20 * 8);
  EXPECT_EQ(GetPixel(c.dc, 29, 11), RGB(0, 0, 255));
  // The same count over the whole canvas shows that nothing outside the rectangle was painted.
  EXPECT_EQ(c.InkIn(0, 0, 60, 20), 20 * 8);
  DeleteObject(f);
}

// The columns are the limit width, then the expected right, bottom and returned height. At 5
// pixels a character, "aaaa bbbb" takes 45 of 50, so "cc" wraps to a second line; in "a\tb" the
// tab reaches 40 and the b ends at 45.
TEST(DrawText, FlagsTable) {
  HFONT f = MakeFont(gdi::kTestFontFace, -10);  // 5 pixels a character, lines of 10
  TextCanvas c(200, 100, f);
  struct Case {
    const char16_t* text;
    UINT format;
    int width;
    int expectRight, expectBottom, expectHeight;
  } cases[] = {
      {u"abcd", DT_CALCRECT | DT_SINGLELINE, 100, 20, 10, 10},
      {u"ab\ncd e", DT_CALCRECT, 100, 20, 20, 20},
      {u"aaaa bbbb cc", DT_CALCRECT | DT_WORDBREAK, 50, 45, 20, 20},
      {u"aa bb cc", DT_CALCRECT | DT_WORDBREAK, 12, 10, 30, 30},
      {u" aa bb", DT_CALCRECT | DT_WORDBREAK, 20, 15, 20, 20},
      {u"&File", DT_CALCRECT | DT_SINGLELINE, 100, 20, 10, 10},
      {u"&File", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 100, 25, 10, 10},
      {u"a\tb", DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, 100, 45, 10, 10},
  };
  for (const Case& k : cases) {
    RECT r{0, 0, k.width, 100};
    // A count of -1 means null-terminated. DT_CALCRECT changes the rectangle instead of drawing,
    // so each case starts with a fresh one.
    int height = DrawText(c.dc, k.text, -1, &r, k.format);
    EXPECT_EQ(height, k.expectHeight);
    EXPECT_EQ(r.right, k.expectRight);
    EXPECT_EQ(r.bottom, k.expectBottom);
  }
  // An end ellipsis shortens the text in place when asked to.
  char16_t buffer[32] = u"abcdefghij";
  RECT r{0, 0, 29, 10};
  DRAWTEXTPARAMS params{sizeof params, 0, 0, 0, 0};
  // 29 pixels hold five characters, so two letters and three dots remain; a sixth would need 30.
  DrawTextExW(c.dc, buffer, 10, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, &params);
  EXPECT_EQ(std::u16string(buffer), u"ab...");
  // A blank that leads a wrapped text is drawn: a text drawn in pieces
  // keeps the blank between two of them.
  RECT piece{0, 70, 100, 80};
  DrawText(c.dc, u" or", 3, &piece, DT_WORDBREAK);
  EXPECT_EQ(c.InkIn(0, 70, 5, 80), 0);
  EXPECT_GT(c.InkIn(5, 70, 15, 80), 0);
  // Centred in the rectangle, vertically too.
  RECT box{0, 40, 100, 60};
  SetBkMode(c.dc, TRANSPARENT);
  DrawText(c.dc, u"ab", 2, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  // Ten pixels of text in 100 leave 45 on each side, and a line of 10 in a height of 20 leaves 5
  // above, so the ink lies within 45 to 55 both ways.
  EXPECT_EQ(c.InkIn(0, 40, 45, 60), 0);
  EXPECT_GT(c.InkIn(45, 45, 55, 55), 0);
  DeleteObject(f);
}

// Counts faces through the callback's LPARAM, because a lambda must capture nothing to serve as a
// function pointer.
TEST(Fonts, EnumerationListsWindowsFacesPerCharacterSet) {
  struct Found {
    int arialWestern = 0, arialAny = 0, testFont = 0, cjk = 0, atSign = 0;
  } found;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(
      GetScreenDC(), &all,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) {
        auto* f = reinterpret_cast<Found*>(p);
        std::u16string face(lf->lfFaceName);
        // Arial is counted once per character set it is listed under, and separately when that set
        // is ANSI, which must happen just once.
        if (face == u"Arial") ++f->arialAny, f->arialWestern += lf->lfCharSet == ANSI_CHARSET;
        if (face == gdi::kTestFontFace) ++f->testFont;
        if (face == u"WenQuanYi Micro Hei" && lf->lfCharSet == GB2312_CHARSET) ++f->cjk;
        if (face[0] == u'@') ++f->atSign;
        EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        // A nonzero result continues the enumeration.
        return 1;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_EQ(found.arialWestern, 1);
  EXPECT_GT(found.arialAny, 1);
  EXPECT_EQ(found.testFont, 1);
  EXPECT_EQ(found.cjk, 1);
  // Names with a leading @ are the vertical variants, which must not be listed.
  EXPECT_EQ(found.atSign, 0);
}

TEST(Recording, CallsAreLoggedAndStillDraw) {
  HFONT f = MakeFont(gdi::kTestFontFace, -10);
  TextCanvas c(20, 20, f);
  std::vector<std::string> log;
  StartRecording(c.dc, &log);
  MoveToEx(c.dc, 1, 2, nullptr);
  LineTo(c.dc, 5, 2);
  TextOut(c.dc, 0, 5, u"x", 1);
  StopRecording(c.dc);
  // Drawn after recording stops, so it must be missing from the log.
  LineTo(c.dc, 9, 2);
  // TextOut appears as ExtTextOut because it forwards to that call, which writes the entry.
  EXPECT_EQ(log, (std::vector<std::string>{"MoveTo 1,2", "LineTo 5,2", "ExtTextOut 0,5 \"x\""}));
  // A pixel on the first line shows that recording does not replace drawing.
  EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(0, 0, 0));
  std::string path = testing::TempDir() + "/recording.png";
  EXPECT_TRUE(SaveDCAsPng(c.dc, path));
  EXPECT_FALSE(SaveDCAsPng(nullptr, path));
  DeleteObject(f);
}

}  // namespace
