// A printer DC driving the tests' recording driver: the order of the calls,
// what each object carries, and how refused calls come back.
#include <QRegion>
#include <functional>
#include <regex>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/ddi/testing/printer_fixture.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/test_font.h"

namespace {

using PrinterDcTest = PrinterFixture;

// Draws on printer DCs with ordinary GDI calls and checks what reached the driver, either as lines
// of the recording driver's log or as pixels of the image the minimal driver writes. A typical
// test opens a DC through the fixture, runs StartDocW, StartPage, the drawing, EndPage and EndDoc,
// and deletes the DC before it reads the output, since the last log lines come from that deletion.
// PrintPage wraps this sequence for tests that need one page's calls alone. Refusal flags given at
// opening make the driver turn a call down, so the engine's second attempt follows the refused one
// in the log.
HFONT TestFont(int height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  // Only the characters are copied, without a terminator; the zeroed LOGFONTW supplies it as long
  // as the name is shorter than lfFaceName.
  std::char_traits<char16_t>::copy(lf.lfFaceName, gdi::kTestFontFace,
                                   std::char_traits<char16_t>::length(gdi::kTestFontFace));
  return CreateFontIndirectW(&lf);
}

// Prints one page of drawing on a printer and answers the driver's log.
std::vector<std::string> PrintPage(PrinterFixture& f, const std::function<void(HDC)>& draw, std::uint32_t flags = 0,
                                   const std::string& log = "calls.log") {
  HDC dc = f.Open(u"Recorder", log, flags);
  EXPECT_NE(dc, nullptr);
  // EXPECT_NE does not stop the function, so a null DC must leave here before anything draws on
  // it.
  if (!dc) return {};
  DOCINFOW doc{sizeof(DOCINFOW), u"Page", nullptr, nullptr, 0};
  EXPECT_GT(StartDocW(dc, &doc), 0);
  EXPECT_GT(StartPage(dc), 0);
  draw(dc);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  return f.PageCalls(log);
}

TEST_F(PrinterDcTest, CallsComeInTheDriversOrder) {
  HDC dc = Open(u"Recorder", "calls.log");
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  // The job number answered here is the 1 that the driver logs at the end of "StartDoc Report 1".
  EXPECT_EQ(StartDocW(dc, &doc), 1);
  EXPECT_EQ(StartPage(dc), 1);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 3, 4);
  EXPECT_EQ(EndPage(dc), 1);
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  const std::vector<std::string> lines = Lines("calls.log");
  // Five lines of set-up, one stroke and four of tear-down; the exact count also keeps the
  // iterators below within the vector.
  ASSERT_EQ(lines.size(), 10u);
  const std::vector<std::string> expected = {"EnablePDEV Recorder", "CompletePDEV", "EnableSurface",
                                             "StartDoc Report 1", "StartPage"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected);
  EXPECT_EQ(lines[5].rfind("StrokePath ", 0), 0u) << lines[5];
  const std::vector<std::string> tail = {"SendPage", "EndDoc 0", "DisableSurface", "DisablePDEV"};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 10), tail);
}

TEST_F(PrinterDcTest, AbortDocEndsTheDocumentAsAborted) {
  HDC dc = Open(u"Recorder", "calls.log");
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Gone", nullptr, nullptr, 0};
  StartDocW(dc, &doc);
  StartPage(dc);
  EXPECT_EQ(AbortDoc(dc), 1);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  DeleteDC(dc);
  const std::vector<std::string> lines = Lines("calls.log");
  // An aborted document still gets its EndDoc, with 1 in place of the usual 0, but its page must
  // not be sent.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "EndDoc 1"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "SendPage"), lines.end());
}

// One drawing and the log lines it must give; draw gets a fresh DC with a page already open, and
// name labels a failure.
struct ObjectCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<std::string> expected;  // the page's calls
};

TEST_F(PrinterDcTest, ObjectsCarryWhatTheDcDrew) {
  const ObjectCase cases[] = {
      {"a pen path in 28.4 points",
       [](HDC dc) {
         // Path points carry four fraction bits, so pixel 10,20 is logged as 160,320 and 30,40 as
         // 480,640.
         MoveToEx(dc, 10, 20, nullptr);
         LineTo(dc, 30, 40);
       },
       {"StrokePath [M 160,320 480,640] clip=trivial brush=000000 width=cosmetic mix=000D0D"}},
      {"a wide pen is geometric",
       [](HDC dc) {
         // A COLORREF keeps red in its low byte, so this blue is the number FF0000; the expected
         // 0000FF shows that the driver gets red in the high byte instead.
         HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
         HGDIOBJ old = SelectObject(dc, pen);
         Polyline(dc, std::vector<POINT>{{0, 0}, {10, 0}, {10, 10}}.data(), 3);
         SelectObject(dc, old);
         DeleteObject(pen);
       },
       {"StrokePath [M 0,0 160,0 160,160] clip=trivial brush=0000FF width=3.000000 mix=000D0D"}},
      {"a rectangle clip",
       [](HDC dc) {
         // The fill is logged with its own full rectangle; the clip travels beside it and does not
         // trim it.
         IntersectClipRect(dc, 5, 6, 50, 60);
         RECT r{0, 0, 20, 20};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       {"BitBlt 0,0,20,20 rop=00F0F0 brush=000000 clip=rect 5,6,50,60"}},
      {"a region of two rectangles, right-down",
       [](HDC dc) {
         // The lower rectangle is created first, so the expected order, 0,0,10,10 before
         // 20,30,40,50, comes from the enumeration and not from creation.
         HRGN a = CreateRectRgn(20, 30, 40, 50), b = CreateRectRgn(0, 0, 10, 10);
         CombineRgn(a, a, b, RGN_OR);
         SelectClipRgn(dc, a);
         RECT r{0, 0, 60, 60};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         DeleteObject(a);
         DeleteObject(b);
       },
       {"BitBlt 0,0,60,60 rop=00F0F0 brush=FFFFFF clip=complex 0,0,10,10 20,30,40,50"}},
      {"FillRect as PATCOPY with a solid brush",
       [](HDC dc) {
         HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
         RECT r{1, 2, 3, 4};
         // PATCOPY's code F0 stands in both bytes of the ROP4, which is why the log reads 00F0F0
         // for a plain fill.
         FillRect(dc, &r, red);
         DeleteObject(red);
       },
       {"BitBlt 1,2,3,4 rop=00F0F0 brush=FF0000 clip=trivial"}},
      {"an opaque rectangle without text (a solid fill) as PATCOPY in the background colour",
       [](HDC dc) {
         SetBkColor(dc, RGB(255, 0, 0));
         RECT r{4, 5, 30, 12};
         ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
       },
       {"BitBlt 4,5,30,12 rop=00F0F0 brush=FF0000 clip=trivial"}},
      {"text on an opaque rectangle: the rectangle first, then the glyphs",
       [](HDC dc) {
         HFONT font = TestFont(-20);
         HGDIOBJ old = SelectObject(dc, font);
         // Transparent mode concerns the background behind the glyphs, not the ETO_OPAQUE
         // rectangle, so the BitBlt is still expected.
         SetBkMode(dc, TRANSPARENT);
         SetBkColor(dc, RGB(0, 0, 255));
         SetTextAlign(dc, TA_BASELINE);
         RECT r{0, 30, 40, 55};
         ExtTextOutW(dc, 10, 50, ETO_OPAQUE, &r, u"Hi", 2, nullptr);
         SelectObject(dc, old);
         DeleteObject(font);
       },
       {"BitBlt 0,30,40,55 rop=00F0F0 brush=0000FF clip=trivial",
        "TextOut \"Hi\" glyphs 72@10,50 105@20,50 face=Quillory Test Font em=20 runs=2 xform=0 fore=000000 "
        "mix=000D0D clip=trivial"}},
      {"text as glyphs at their advances, the face named",
       [](HDC dc) {
         HFONT font = TestFont(-20);
         HGDIOBJ old = SelectObject(dc, font);
         SetBkMode(dc, TRANSPARENT);
         SetTextAlign(dc, TA_BASELINE);
         ExtTextOutW(dc, 10, 50, 0, nullptr, u"Hi", 2, nullptr);
         SelectObject(dc, old);
         DeleteObject(font);
       },
       {"TextOut \"Hi\" glyphs 72@10,50 105@20,50 face=Quillory Test Font em=20 runs=2 xform=0 fore=000000 "
        "mix=000D0D clip=trivial"}},
      {"text under a mapping scaled by 3: the device's em, origin and advances",
       [](HDC dc) {
         HFONT font = TestFont(-20);
         HGDIOBJ old = SelectObject(dc, font);
         SetBkMode(dc, TRANSPARENT);
         SetTextAlign(dc, TA_BASELINE);
         SetMapMode(dc, MM_ANISOTROPIC);
         SetViewportExtEx(dc, 3, 3, nullptr);
         // Scaled by 3, the origin 10,50 becomes 30,150, the advance of 9 becomes 27, so the
         // second glyph sits at 57, and the font's 20 becomes an em of 60.
         const int dx[] = {9, 9};
         ExtTextOutW(dc, 10, 50, 0, nullptr, u"Hi", 2, dx);
         SetMapMode(dc, MM_TEXT);
         SelectObject(dc, old);
         DeleteObject(font);
       },
       {"TextOut \"Hi\" glyphs 72@30,150 105@57,150 face=Quillory Test Font em=60 runs=2 xform=0 fore=000000 "
        "mix=000D0D clip=trivial"}},
      {"a passthrough in three pieces",
       [](HDC dc) {
         // Zero bytes in the middle and at the end show that the data goes by its length, and FF
         // that bytes are logged unsigned.
         const char pieces[3][3] = {{1, 2, 3}, {'%', '!', 0}, {char(0xFF), 0, 7}};
         for (const auto& piece : pieces) EXPECT_EQ(ExtEscape(dc, PASSTHROUGH, 3, piece, 0, nullptr), 3);
       },
       {"Escape 19 01 02 03", "Escape 19 25 21 00", "Escape 19 FF 00 07"}},
  };
  for (const ObjectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver appends to its log, so each case needs a file of its own. The index is the
    // distance of c from the array's start, which is why c must be a reference.
    const std::string log = std::string("case-") + std::to_string(&c - cases) + ".log";
    EXPECT_EQ(PrintPage(*this, c.draw, 0, log), c.expected);
  }
}

TEST_F(PrinterDcTest, AnEllipseIsFilledAndOutlinedAsCurves) {
  const std::vector<std::string> calls = PrintPage(*this, [](HDC dc) { Ellipse(dc, 0, 0, 20, 10); });
  // The fill and the outline arrive as two calls. With radii of 160 and 80 in 28.4 units, the
  // control points lie about 0.5523 of a radius out: 80 + 44 = 124 and 160 + 88 = 248.
  ASSERT_EQ(calls.size(), 2u);
  // Four quarter curves from the right-hand end, the first ending at the bottom.
  const std::string curves = "[MBZ 320,80 320,124 248,160 160,160 ";
  EXPECT_EQ(calls[0].rfind("FillPath " + curves, 0), 0u) << calls[0];
  EXPECT_NE(calls[0].find("brush=FFFFFF mix=000D0D alternate"), std::string::npos) << calls[0];
  EXPECT_EQ(calls[1].rfind("StrokePath " + curves, 0), 0u) << calls[1];
}

TEST_F(PrinterDcTest, ARefusedCurveComesBackFlattened) {
  const std::vector<std::string> calls = PrintPage(
      *this,
      [](HDC dc) {
        const POINT curve[] = {{0, 0}, {0, 40}, {40, 40}, {40, 0}};
        PolyBezier(dc, curve, 4);
      },
      ddi_test::kRefuseBeziers);
  // The refused call is logged too, so the first line is the curve and the second the engine's
  // retry.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0],
            "StrokePath refused [MB 0,0 0,640 640,640 640,0] clip=trivial brush=000000 "
            "width=cosmetic mix=000D0D");
  // The second has lines only, from the start to the end, through points near the curve's middle.
  const std::regex lines(R"(StrokePath \[M 0,0( -?\d+,-?\d+)+ 640,0\] clip=trivial .*)");
  EXPECT_TRUE(std::regex_match(calls[1], lines)) << calls[1];
  // Halfway along the curve x is (3*40 + 40) / 8 = 20 and y is (3*40 + 3*40) / 8 = 30, which is
  // 320,480 in 28.4 units.
  EXPECT_NE(calls[1].find(" 320,480"), std::string::npos) << calls[1];
  // Each point holds one comma and the rest of the line none, so this asks for at least nine
  // points.
  EXPECT_GT(std::count(calls[1].begin(), calls[1].end(), ','), 8);
}

// A five-pointed star whose middle a winding fill covers and an even-odd one leaves.
const POINT kStar[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};

// Used on both drivers so that their fills can be compared; the null pen leaves the fill as the
// only call.
void DrawStar(HDC dc) {
  SetPolyFillMode(dc, WINDING);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Polygon(dc, kStar, 5);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

TEST_F(PrinterDcTest, ARefusedWindingFillArrivesAsTheEnginesFillInRectangles) {
  const std::vector<std::string> calls = PrintPage(*this, DrawStar, ddi_test::kRefuseWinding);
  ASSERT_GT(calls.size(), 2u);
  // The star's corners times 16: 50,0 is 800,0 and 79,90 is 1264,1440.
  EXPECT_EQ(calls[0].rfind("FillPath refused [MZ 800,0 1264,1440 32,560 1568,560 336,1440]", 0), 0u) << calls[0];
  QRegion sent;
  const std::regex blt(R"(BitBlt (\d+),(\d+),(\d+),(\d+) rop=00F0F0 brush=000000 clip=trivial)");
  for (size_t i = 1; i < calls.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(calls[i], m, blt)) << calls[i];
    // The right and bottom edges are exclusive, so the differences give QRect its width and
    // height.
    const int l = std::stoi(m[1]), t = std::stoi(m[2]), r = std::stoi(m[3]), b = std::stoi(m[4]);
    EXPECT_FALSE(sent.intersects(QRect(l, t, r - l, b - t))) << "rectangles overlap";
    sent += QRect(l, t, r - l, b - t);
  }
  // The engine's own fill of the same star on a driver that hooks nothing.
  HDC plain = Open(u"Plain", "star.ppm");
  ASSERT_NE(plain, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Star", nullptr, nullptr, 0};
  StartDocW(plain, &doc);
  StartPage(plain);
  DrawStar(plain);
  EndPage(plain);
  EndDoc(plain);
  DeleteDC(plain);
  const QImage page = Page("star.ppm");
  ASSERT_FALSE(page.isNull());
  QRegion painted;
  // The minimal driver erases its page to white, so a pixel of another colour is one the star
  // covers.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixel(x, y) != qRgb(255, 255, 255)) painted += QRect(x, y, 1, 1);
  // Regions compare by the area they cover, so the rectangles need not be split the same way.
  EXPECT_EQ(sent, painted);
  EXPECT_TRUE(sent.contains(QPoint(50, 50)));  // the middle, which only a winding fill covers
}

// Each band gets the page's calls that reach it, and only those: the
// rectangle crosses all three bands, the line lies in the second.
TEST_F(PrinterDcTest, ABandingDriverGetsEveryBandWithThePagesCallsThatReachIt) {
  // A page of 100 rows in bands of 40 gives bands at 0, 40 and 80; the last reaches past the
  // page's end.
  HDC dc = Open(u"Recorder", "bands.log", 0, 200, 100, 40);
  ASSERT_NE(dc, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Bands", nullptr, nullptr, 0};
  StartDocW(dc, &doc);
  StartPage(dc);
  // Band coordinates subtract the band's top, so rows 30 to 90 become -10 to 50 in the band at 40
  // and -50 to 10 in the band at 80.
  RECT r{10, 30, 20, 90};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  MoveToEx(dc, 0, 50, nullptr);
  LineTo(dc, 5, 50);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  const std::vector<std::string> expected = {
      "StartBanding 0,0",
      "BitBlt 10,30,20,90 rop=00F0F0 brush=000000 clip=trivial",
      "NextBand 0,40",
      "BitBlt 10,-10,20,50 rop=00F0F0 brush=000000 clip=trivial",
      "StrokePath [M 0,160 80,160] clip=trivial brush=000000 width=cosmetic mix=000D0D",
      "NextBand 0,80",
      "BitBlt 10,-50,20,10 rop=00F0F0 brush=000000 clip=trivial",
      "NextBand -1,-1",
  };
  EXPECT_EQ(PageCalls("bands.log"), expected);
}

TEST_F(PrinterDcTest, PrinterDcsThatCannotBeMadeAreNullWithTheReason) {
  // Cleared first so that an error left from earlier cannot satisfy the check.
  SetLastError(0);
  EXPECT_EQ(CreateDCW(nullptr, u"Nobody", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  SetLastError(0);
  EXPECT_EQ(Open(u"Missing", "x"), nullptr);
  EXPECT_NE(GetLastError(), 0u);
  SetLastError(0);
  EXPECT_EQ(Open(u"Plain", "x", ddi_test::kFailEnable), nullptr);
  // The code the driver sets itself must come through to the caller unchanged.
  EXPECT_EQ(GetLastError(), ddi_test::kEnableError);
}

TEST_F(PrinterDcTest, IdenticalRunsLogIdentically) {
  auto draw = [](HDC dc) {
    DrawStar(dc);
    HFONT font = TestFont(-12);
    HGDIOBJ old = SelectObject(dc, font);
    ExtTextOutW(dc, 5, 5, 0, nullptr, u"Same", 4, nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
    const POINT curve[] = {{0, 0}, {10, 40}, {40, 40}, {60, 0}};
    PolyBezier(dc, curve, 4);
  };
  const auto first = PrintPage(*this, draw, ddi_test::kRefuseWinding | ddi_test::kRefuseBeziers, "first.log");
  const auto second = PrintPage(*this, draw, ddi_test::kRefuseWinding | ddi_test::kRefuseBeziers, "second.log");
  EXPECT_GT(first.size(), 3u);
  // Whole logs are compared, set-up included, so a handle, address or time in any line would break
  // this.
  EXPECT_EQ(Lines("first.log"), Lines("second.log"));
}

TEST_F(PrinterDcTest, DeviceCapsComeFromTheDriversBlock) {
  HDC dc = Open(u"Recorder", "caps.log", 0, 850, 1100);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 850);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1100);
  // 850 dots at 100 per inch are 215.9 mm, which integer division cuts to 215.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 215);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 100);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 1100);
  DeleteDC(dc);
}

}  // namespace

namespace {

// A one-bit source reaches the engine through its colour table: 0xB8 puts
// the brush where the source is black and leaves the page where it is white.
TEST_F(PrinterDcTest, AOneBitSourceIsReadThroughItsColourTable) {
  HDC plain = Open(u"Plain", "mask.ppm");
  ASSERT_NE(plain, nullptr);
  DOCINFOW doc{sizeof(DOCINFOW), u"Mask", nullptr, nullptr, 0};
  StartDocW(plain, &doc);
  StartPage(plain);
  QImage mask(8, 2, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(1);
  // Row 0 alternates black and white, starting with black; row 1 stays white throughout.
  for (int x = 0; x < 8; x += 2) mask.setPixel(x, 0, 0);
  gdi::AsDc(plain)->printer->feeder.BitBlt(QRect(10, 20, 8, 2), std::make_shared<const QImage>(mask), QPoint(),
                                           std::nullopt, ddi::DrawBrush::Solid(RGB(255, 0, 0)), 0xB8);
  EndPage(plain);
  EndDoc(plain);
  DeleteDC(plain);
  const QImage page = Page("mask.ppm");
  ASSERT_FALSE(page.isNull());
  for (int x = 0; x < 8; ++x) {
    // Even columns had a black source and take the red brush; odd ones keep the white page.
    EXPECT_EQ(page.pixel(10 + x, 20), x % 2 ? qRgb(255, 255, 255) : qRgb(255, 0, 0)) << x;
    EXPECT_EQ(page.pixel(10 + x, 21), qRgb(255, 255, 255)) << x;
  }
}

}  // namespace
