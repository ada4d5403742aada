/*
 * Checks GDI drawing pixel by pixel: fills, pens, shapes, regions, raster operations, coordinate
 * mapping, blits, gradients, scrolling, DIBs and handle lifetime. Most tests draw on a Canvas, a
 * memory DC that starts out white, and compare single pixels through At or whole areas as text
 * through Rows. Both read through GetPixel, which answers an invalid colour outside the clip, so
 * tests that set a clip region remove it before reading. Pens, brushes and regions made by a test
 * are deleted by it, pens and brushes mostly after another object has been selected in their
 * place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/wingdi.h"

namespace {

// A memory DC with a white 32-bit bitmap of the given size.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  // The bitmap the DC held at first, kept so that the destructor can select it again.
  HGDIOBJ old;
  Canvas(int w, int h) {
    // The bitmap is made compatible with the screen DC because a fresh memory DC holds a
    // monochrome bitmap, and one compatible with that would be monochrome too.
    bitmap = CreateCompatibleBitmap(GetScreenDC(), w, h);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // The order matters: the bitmap is taken out of the DC before it is deleted, and the DC goes
    // last.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
  // Rows of the area as text: '#' for black, '.' for white, '?' otherwise.
  std::vector<std::string> Rows(int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
        COLORREF c = At(x, y);
        row += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST(FillRect, CoversLeftAndTopButNotRightAndBottom) {
  // The rectangle {1, 1, 4, 3} covers columns 1 to 3 and rows 1 and 2. Column 4 and row 3 have to
  // stay white.
  Canvas c(6, 6);
  RECT r{1, 1, 4, 3};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(c.dc, &r, black);
  EXPECT_EQ(c.Rows(6, 4), (std::vector<std::string>{"......", ".###..", ".###..", "......"}));
}

TEST(Rop2, NotTwiceRestoresThePixels) {
  Canvas c(8, 8);
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 60));
  RECT half{0, 0, 4, 8};
  FillRect(c.dc, &half, red);
  // R2_NOT ignores the pen's colour and inverts what is there, so (200, 30, 60) becomes (255 -
  // 200, 255 - 30, 255 - 60) = (55, 225, 195), and white becomes black. Drawing the same line
  // again has to bring both back.
  SetROP2(c.dc, R2_NOT);
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(c.dc, 0, 4, nullptr);
    LineTo(c.dc, 8, 4);
    if (pass == 0) {
      EXPECT_EQ(c.At(1, 4), RGB(55, 225, 195));
      EXPECT_EQ(c.At(6, 4), RGB(0, 0, 0));
    }
  }
  EXPECT_EQ(c.At(1, 4), RGB(200, 30, 60));
  EXPECT_EQ(c.At(6, 4), RGB(255, 255, 255));
  DeleteObject(red);
}

TEST(Rop2, XorPenAndLastPointLeftOut) {
  Canvas c(8, 3);
  // White XOR (255, 0, 255) is (0, 255, 0). The line from 1 to 5 colours pixels 1 to 4; its end
  // point 5 stays white, as does pixel 0 before its start.
  SetROP2(c.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 255));
  SelectObject(c.dc, pen);
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 5, 1);
  EXPECT_EQ(c.At(0, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(c.At(4, 1), RGB(0, 255, 0));
  EXPECT_EQ(c.At(5, 1), RGB(255, 255, 255));
  // A stock pen takes the place of the created one, so that the pen is no longer selected when it
  // is deleted.
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Pens, DottedPenRepeatsThreeOnThreeOff) {
  Canvas c(16, 1);
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc, dotted);
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 0, nullptr);
  // The line draws pixels 0 to 14: on for 0 to 2, 6 to 8 and 12 to 14. Pixel 15 is white because
  // it is the end point.
  LineTo(c.dc, 15, 0);
  EXPECT_EQ(c.Rows(16, 1)[0], "###...###...###.");
  // Opaque mode fills the gaps with the background colour.
  SetBkMode(c.dc, OPAQUE);
  // The second line starts the dots afresh at pixel 0, so pixel 2 is black again and pixel 3, the
  // first of the gap, turns from white to blue.
  SetBkColor(c.dc, RGB(0, 0, 255));
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 6, 0);
  EXPECT_EQ(c.At(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(2, 0), RGB(0, 0, 0));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dotted);
}

// Slanted and styled one-pixel lines, mixed and clipped: each pixel of the
// line's steps is drawn once, the last point left out.
TEST(Pens, SlantedLinesCoverEachStepOnce) {
  struct Case {
    const char* name;
    // The pen is always black and one pixel wide; only its style and the mix mode vary.
    int penStyle, rop2;
    bool leftHalfBlack;
    RECT clip;        // empty for none
    bool opaqueGaps;  // a styled pen's gaps in the (red) background colour
    // The first point is where the line starts, and each later one is the end of a LineTo, so
    // three points make a corner.
    std::vector<POINT> points;
    // The whole 10 by 5 canvas as Canvas::Rows gives it, where '?' stands for the red of opaque
    // gaps.
    std::vector<std::string> rows;
  };
  // In the shallow case y is x / 3 rounded, so columns 0 and 1 are in row 0, 2 to 4 in row 1, 5 to
  // 7 in row 2 and 8 in row 3; column 9 is the end point. In the corner case the dots run on
  // through the turn: 0 to 2 on, 3 to 5 off, then (6, 1), (7, 1) and (7, 2) on, and (7, 3) and (7,
  // 4) off. The corner belongs to the second line only, as its start.
  const std::vector<Case> cases{
      {"shallow",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {},
       false,
       {{0, 0}, {9, 3}},
       {"##........", "..###.....", ".....###..", "........#.", ".........."}},
      {"steep, drawn upwards",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {},
       false,
       {{3, 4}, {1, 0}},
       {"..........", ".#........", "..#.......", "..#.......", "...#......"}},
      {"dotted",
       PS_DOT,
       R2_COPYPEN,
       false,
       {},
       false,
       {{9, 0}, {0, 4}},
       {"........##", ".......#..", "..........", "..##......", ".#........"}},
      {"xor over black and white",
       PS_SOLID,
       R2_NOT,
       true,
       {},
       false,
       {{0, 4}, {9, 0}},
       {"#####...#.", "#####.##..", "####.#....", "##..#.....", "..###....."}},
      {"clipped",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {2, 1, 7, 4},
       false,
       {{0, 0}, {9, 4}},
       {"..........", "..##......", "....##....", "......#...", ".........."}},
      {"level, drawn leftwards",
       PS_SOLID,
       R2_COPYPEN,
       false,
       {},
       false,
       {{8, 2}, {1, 2}},
       {"..........", "..........", "..#######.", "..........", ".........."}},
      {"dotted round a corner, its gaps opaque",
       PS_DOT,
       R2_COPYPEN,
       false,
       {},
       true,
       {{0, 1}, {7, 1}, {7, 5}},
       {"..........", "###???##..", ".......#..", ".......?..", ".......?.."}},
  };
  for (const Case& line : cases) {
    // Names the case in a failure message, since all cases share the same checks.
    SCOPED_TRACE(line.name);
    Canvas c(10, 5);
    if (line.leftHalfBlack) {
      // Blackens columns 0 to 4, so that R2_NOT shows as white on the left and as black on the
      // right.
      RECT half{0, 0, 5, 5};
      FillRect(c.dc, &half, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // A case without a clip has an all-zero rectangle, whose right is not beyond its left. The
    // null region then means no clipping.
    HRGN clip = line.clip.right > line.clip.left ? CreateRectRgnIndirect(&line.clip) : nullptr;
    SelectClipRgn(c.dc, clip);
    HPEN pen = CreatePen(line.penStyle, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    SetBkMode(c.dc, line.opaqueGaps ? OPAQUE : TRANSPARENT);
    // Red is neither black nor white, so a gap filled by mistake in a transparent case would read
    // as '?'.
    SetBkColor(c.dc, RGB(255, 0, 0));
    SetROP2(c.dc, line.rop2);
    MoveToEx(c.dc, line.points[0].x, line.points[0].y, nullptr);
    // Each LineTo starts from where the one before ended, and the dots are expected to carry on
    // from there.
    for (size_t i = 1; i < line.points.size(); ++i) LineTo(c.dc, line.points[i].x, line.points[i].y);
    // The clip goes before Rows is called, since pixels outside it would read as '?' instead of
    // '.'.
    SelectClipRgn(c.dc, nullptr);
    EXPECT_EQ(c.Rows(10, 5), line.rows);
    SelectObject(c.dc, oldPen);
    DeleteObject(pen);
    if (clip) DeleteObject(clip);
  }
}

TEST(Pens, InsideFrameKeepsAWidePenInsideTheRectangle) {
  Canvas c(10, 10);
  // The rectangle spans pixels 1 to 8. With the pen's two pixels kept inside, the frame takes 1,
  // 2, 7 and 8 and leaves 3 to 6 open; a pen centred on the edge would also mark row or column 0.
  HPEN wide = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
  SelectObject(c.dc, wide);
  // Without a brush the interior keeps the canvas's white, so the inner edge of the frame can be
  // seen.
  SelectObject(c.dc, GetStockObject(NULL_BRUSH));
  Rectangle(c.dc, 1, 1, 9, 9);
  auto rows = c.Rows(10, 10);
  EXPECT_EQ(rows[0], "..........");
  EXPECT_EQ(rows[1], ".########.");
  EXPECT_EQ(rows[2], ".########.");
  EXPECT_EQ(rows[3], ".##....##.");
  EXPECT_EQ(rows[8], ".########.");
  EXPECT_EQ(rows[9], "..........");
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(Shapes, RectangleWithOnePixelPenCoversRightAndBottomExclusive) {
  Canvas c(6, 6);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // With no pen the rectangle loses one more pixel at the right and bottom: {1, 1, 5, 5} fills
  // columns and rows 1 to 3, not 1 to 4.
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 1, 1, 5, 5);  // without a pen: one pixel smaller
  EXPECT_EQ(c.Rows(6, 6), (std::vector<std::string>{"......", ".###..", ".###..", ".###..", "......", "......"}));
  // The second rectangle spans the canvas, so its white interior also has to wipe out the black
  // block left by the first.
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  Rectangle(c.dc, 0, 0, 6, 6);
  EXPECT_EQ(c.Rows(6, 6), (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "#....#", "######"}));
}

TEST(Shapes, PolygonExcludesRightAndBottomEdges) {
  Canvas c(6, 6);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  // Vertices at 1 and 4 fill columns and rows 1 to 3. The edges at 4 are left out, as FillRect
  // leaves out its right and bottom.
  POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  Polygon(c.dc, square, 4);
  EXPECT_EQ(c.Rows(6, 5), (std::vector<std::string>{"......", ".###..", ".###..", ".###..", "......"}));
}

TEST(Brushes, HatchedAndHalftonePatterns) {
  Canvas c(8, 8);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  // Transparent mode makes the hatch leave its gaps alone, so row 3 keeps the canvas's white and
  // only row 7, the hatch's line, turns black.
  SetBkMode(c.dc, TRANSPARENT);
  RECT all{0, 0, 8, 8};
  FillRect(c.dc, &all, hatch);
  auto rows = c.Rows(8, 8);
  EXPECT_EQ(rows[7], "########");
  EXPECT_EQ(rows[3], "........");
  HBRUSH halftone = CreateHalftoneBrush();
  // The halftone takes its two colours from the DC: black and white alternate along a row, and the
  // next row starts with the other one.
  SetTextColor(c.dc, RGB(0, 0, 0));
  SetBkColor(c.dc, RGB(255, 255, 255));
  FillRect(c.dc, &all, halftone);
  rows = c.Rows(8, 2);
  EXPECT_EQ(rows[0], "#.#.#.#.");
  EXPECT_EQ(rows[1], ".#.#.#.#");
  DeleteObject(hatch);
  DeleteObject(halftone);
}

TEST(Regions, PaintingMixesTheBrushByTheMixModeAndFillingCopiesIt) {
  Canvas c(4, 1);
  SetPixel(c.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(c.dc, 1, 0, RGB(0, 255, 0));
  HRGN all = CreateRectRgn(0, 0, 4, 1);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ old = SelectObject(c.dc, red);
  struct Case {
    int mode;
    // The colours expected where the pixel was black, green and white before painting.
    COLORREF black, green, white;
  };
  // Red combines with each channel bit by bit. With green, R2_MASKPEN (and) gives black, while
  // R2_MERGEPEN (or) and R2_XORPEN give yellow. With white, R2_XORPEN gives cyan. R2_NOP leaves
  // the three pixels as they were.
  const Case cases[] = {
      {R2_COPYPEN, RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)},
      {R2_MASKPEN, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0)},
      {R2_MERGEPEN, RGB(255, 0, 0), RGB(255, 255, 0), RGB(255, 255, 255)},
      {R2_XORPEN, RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255)},
      {R2_NOP, RGB(0, 0, 0), RGB(0, 255, 0), RGB(255, 255, 255)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    // The pixels are set anew for each mode, because the pass before has painted over them.
    SetPixel(c.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(c.dc, 1, 0, RGB(0, 255, 0));
    SetPixel(c.dc, 2, 0, RGB(255, 255, 255));
    SetROP2(c.dc, k.mode);
    ASSERT_TRUE(PaintRgn(c.dc, all));
    EXPECT_EQ(c.At(0, 0), k.black);
    EXPECT_EQ(c.At(1, 0), k.green);
    EXPECT_EQ(c.At(2, 0), k.white);
  }
  // Filling ignores the mix mode.
  SetROP2(c.dc, R2_MASKPEN);
  // With R2_MASKPEN applied, red over black would stay black, so a red result shows that FillRgn
  // copied the brush.
  SetPixel(c.dc, 0, 0, RGB(0, 0, 0));
  ASSERT_TRUE(FillRgn(c.dc, all, red));
  EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
  // The old brush goes back in before red is deleted.
  SelectObject(c.dc, old);
  DeleteObject(red);
  DeleteObject(all);
}

// A 4x1 source of black, white, red and blue.
struct KnownImage {
  // Built before the constructor's body runs, so the DC is ready for the pixels set there.
  Canvas canvas{4, 1};
  KnownImage() {
    SetPixel(canvas.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(canvas.dc, 1, 0, RGB(255, 255, 255));
    SetPixel(canvas.dc, 2, 0, RGB(255, 0, 0));
    SetPixel(canvas.dc, 3, 0, RGB(0, 0, 255));
  }
};

TEST(Rop3, DstInvertPatInvertAndSrcAnd) {
  // For DSTINVERT and PATINVERT the expected colours are those of the known image itself, changed
  // in place. For the three source operations they are those of a green canvas onto which the
  // known image was copied.
  struct Case {
    DWORD rop;
    COLORREF brush;
    COLORREF expected[4];
  } cases[] = {
      {DSTINVERT, 0, {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 255, 255), RGB(255, 255, 0)}},
      {PATINVERT, RGB(0, 255, 0), {RGB(0, 255, 0), RGB(255, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)}},
      {SRCAND, 0, {RGB(0, 0, 0), RGB(0, 128, 0), RGB(0, 0, 0), RGB(0, 0, 0)}},
      {SRCINVERT, 0, {RGB(0, 128, 0), RGB(255, 127, 255), RGB(255, 128, 0), RGB(0, 128, 255)}},
      {SRCPAINT, 0, {RGB(0, 128, 0), RGB(255, 255, 255), RGB(255, 128, 0), RGB(0, 128, 255)}},
  };
  for (const Case& k : cases) {
    KnownImage dest;
    Canvas green(4, 1);
    // Half-strength green shows partial bits: white XOR (0, 128, 0) gives (255, 127, 255), and
    // white AND it gives (0, 128, 0).
    HBRUSH g = CreateSolidBrush(RGB(0, 128, 0));
    RECT all{0, 0, 4, 1};
    FillRect(green.dc, &all, g);
    HBRUSH brush = CreateSolidBrush(k.brush);
    HGDIOBJ oldBrush = SelectObject(dest.canvas.dc, brush);
    if (k.rop == SRCAND || k.rop == SRCINVERT || k.rop == SRCPAINT)
      BitBlt(green.dc, 0, 0, 4, 1, dest.canvas.dc, 0, 0, k.rop);
    else
      PatBlt(dest.canvas.dc, 0, 0, 4, 1, k.rop);
    // Picks the canvas that was drawn on, by the same condition as the choice between BitBlt and
    // PatBlt above.
    Canvas& out = (k.rop == SRCAND || k.rop == SRCINVERT || k.rop == SRCPAINT) ? green : dest.canvas;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.At(x, 0), k.expected[x]) << std::hex << k.rop << " at " << x;
    SelectObject(dest.canvas.dc, oldBrush);
    DeleteObject(brush);
    DeleteObject(g);
  }
}

TEST(Rop3, AnInvertedRectangleChangesOnlyTheClipsPixelsAndASecondInvertRestoresThem) {
  Canvas c(10, 4);
  RECT left{0, 0, 5, 4};
  FillRect(c.dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A coloured pixel inside the first piece shows a true inversion: red has to become (0, 255,
  // 255), which a plain swap of black and white would not give.
  SetPixel(c.dc, 3, 1, RGB(255, 0, 0));
  // Two pieces: the clip is not one rectangle.
  HRGN clip = CreateRectRgn(1, 0, 4, 2);
  HRGN second = CreateRectRgn(6, 2, 9, 4);
  // The clip is now columns 1 to 3 of rows 0 and 1 together with columns 6 to 8 of rows 2 and 3.
  // The first piece lies on black and turns white, the second lies on white and turns black.
  CombineRgn(clip, clip, second, RGN_OR);
  const RECT all{0, 0, 10, 4};
  // Pixels are read without the clip: outside one they read as invalid.
  const auto invert = [&] {
    SelectClipRgn(c.dc, clip);
    EXPECT_TRUE(InvertRect(c.dc, &all));
    SelectClipRgn(c.dc, nullptr);
  };
  invert();
  EXPECT_EQ(c.Rows(10, 4), (std::vector<std::string>{"#...#.....", "#..?#.....", "#####.###.", "#####.###."}));
  EXPECT_EQ(c.At(3, 1), RGB(0, 255, 255));
  invert();
  EXPECT_EQ(c.Rows(10, 4), (std::vector<std::string>{"#####.....", "###?#.....", "#####.....", "#####....."}));
  EXPECT_EQ(c.At(3, 1), RGB(255, 0, 0));
  DeleteObject(second);
  DeleteObject(clip);
}

TEST(Rop3, MonochromeConversionsFollowTheColours) {
  // Colour to monochrome: the source's background colour becomes white.
  KnownImage colour;
  HDC monoDc = CreateCompatibleDC(nullptr);
  // One plane of one bit per pixel makes this a monochrome bitmap, so the blits below have to
  // convert colours.
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  // With red as the background, the red pixel 2 becomes white and even the white pixel 1 becomes
  // black: the match decides, not the brightness.
  SetBkColor(colour.canvas.dc, RGB(255, 0, 0));
  BitBlt(monoDc, 0, 0, 4, 1, colour.canvas.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDc, 2, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(0, 0, 0));
  // Monochrome to colour: 0 bits take the text colour, 1 bits the background.
  Canvas target(4, 1);
  // The monochrome row now has only pixel 2 set, so pixel 2 takes the target's background colour
  // and pixel 0 its text colour. The source DC's colours play no part in this direction.
  SetTextColor(target.dc, RGB(10, 20, 30));
  SetBkColor(target.dc, RGB(40, 50, 60));
  BitBlt(target.dc, 0, 0, 4, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(target.At(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(target.At(2, 0), RGB(40, 50, 60));
  SelectObject(monoDc, old);
  DeleteObject(mono);
  DeleteDC(monoDc);
}

TEST(Regions, LShapedClipRegionClipsExactly) {
  Canvas c(6, 6);
  HRGN tall = CreateRectRgn(1, 1, 3, 5);
  HRGN foot = CreateRectRgn(1, 3, 5, 5);
  // An empty region made only to receive the combination.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // The union is columns 1 and 2 in rows 1 to 4, widened to columns 1 to 4 in rows 3 and 4. It is
  // no rectangle, hence COMPLEXREGION, while its bounding box is {1, 1, 5, 5}.
  EXPECT_EQ(CombineRgn(shape, tall, foot, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, shape), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.bottom, 5);
  // The first saved state has number 1.
  EXPECT_EQ(SaveDC(c.dc), 1);
  // Takes rows 0 to 3 out of the clip, which leaves row 4 alone, so the box's top moves from 1 to
  // 4.
  ExcludeClipRect(c.dc, 0, 0, 6, 4);
  RECT r;
  GetClipBox(c.dc, &r);
  EXPECT_EQ(r.top, 4);
  // -1 names the most recently saved state. It brings the whole L shape back, and the top is 1
  // again.
  RestoreDC(c.dc, -1);
  GetClipBox(c.dc, &r);
  EXPECT_EQ(r.top, 1);
  RECT all{0, 0, 6, 6};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(c.dc, nullptr);  // pixels outside a clip region read as invalid
  EXPECT_EQ(c.Rows(6, 6), (std::vector<std::string>{"......", ".##...", ".##...", ".####.", ".####.", "......"}));
  for (HRGN h : {tall, foot, shape}) DeleteObject(h);
}

TEST(Regions, CombineModesAndQueries) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
  // The squares overlap in {2, 2, 4, 4}, a single rectangle.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(d, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 4);
  // Taking b away cuts the lower right corner out of a, so (0, 0) stays in the region and (3, 3)
  // does not.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(d, 0, 0));
  EXPECT_FALSE(PtInRegion(d, 3, 3));
  // A region XOR itself is empty.
  EXPECT_EQ(CombineRgn(d, a, a, RGN_XOR), NULLREGION);
  // RGN_COPY uses only the first source, so the second may be null.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(d, a));
  for (HRGN h : {a, b, d}) DeleteObject(h);
}

TEST(Mapping, OriginsAndTheSixteenBitClamp) {
  Canvas c(4, 4);
  // Device y is logical y minus 100000: 100010 gives 10. Zero would give -100000 and is held at
  // -32767, and x 40000 is held at 32767.
  SetWindowOrgEx(c.dc, 0, 100000, nullptr);
  POINT pts[] = {{0, 100010}, {0, 0}, {40000, 100000}};
  LPtoDP(c.dc, pts, 3);
  EXPECT_EQ(pts[0].y, 10);
  EXPECT_EQ(pts[1].y, -32767);
  EXPECT_EQ(pts[2].x, 32767);
  SetWindowOrgEx(c.dc, 0, 0, nullptr);
  // The mode has to allow free scaling before the extents are set. They then give factors of 20 /
  // 10 = 2 across and 40 / 10 = 4 down, so (3, 3) maps to (6, 12).
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetWindowExtEx(c.dc, 10, 10, nullptr);
  SetViewportExtEx(c.dc, 20, 40, nullptr);
  POINT p{3, 3};
  LPtoDP(c.dc, &p, 1);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 12);
}

TEST(Blits, StretchTransparentAndAlpha) {
  KnownImage src;
  Canvas dst(8, 2);
  // Each source pixel becomes two columns by two rows, so the red pixel 2 fills columns 4 and 5 in
  // both rows.
  StretchBlt(dst.dc, 0, 0, 8, 2, src.canvas.dc, 0, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(dst.At(4, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(5, 0), RGB(255, 0, 0));
  Canvas keyed(4, 1);
  RECT all{0, 0, 4, 1};
  HBRUSH grey = CreateSolidBrush(RGB(9, 9, 9));
  FillRect(keyed.dc, &all, grey);
  // White is the colour left out, so pixel 1 keeps the grey beneath it while the red pixel 2 is
  // copied.
  TransparentBlt(keyed.dc, 0, 0, 4, 1, src.canvas.dc, 0, 0, 4, 1, RGB(255, 255, 255));
  EXPECT_EQ(keyed.At(1, 0), RGB(9, 9, 9));
  EXPECT_EQ(keyed.At(2, 0), RGB(255, 0, 0));
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  // Paints the grey again, since the transparent copy has replaced most of it.
  FillRect(keyed.dc, &all, grey);
  AlphaBlend(keyed.dc, 0, 0, 4, 1, src.canvas.dc, 0, 0, 4, 1, half);
  COLORREF mixed = keyed.At(1, 0);
  // White at 128/255 adds 128 and grey 9 at 127/255 adds about 4.5, about 132 together.
  EXPECT_NEAR(GetRValue(mixed), 132, 2);
  DeleteObject(grey);
}

// The toolkit's own blend rounds by the shape of the clip: a strip blended
// through a clip of two rectangles (as a paint's invalid part) comes out as
// one blended with no clip at all.
TEST(Blits, AlphaBlendGivesTheSamePixelsWhateverTheClip) {
  // A single pixel, stretched over the whole target by the blend.
  Canvas colour(1, 1);
  SetPixel(colour.dc, 0, 0, RGB(0, 153, 0));
  const auto blended = [&](bool clipped) {
    Canvas target(40, 4);
    RECT all{0, 0, 40, 4};
    HBRUSH grey = CreateSolidBrush(RGB(203, 203, 203));
    FillRect(target.dc, &all, grey);
    DeleteObject(grey);
    if (clipped) {
      HRGN left = CreateRectRgn(0, 0, 10, 4);
      HRGN right = CreateRectRgn(20, 1, 40, 3);
      CombineRgn(left, left, right, RGN_OR);
      // Both region handles are deleted before the blend, so the DC's clip has to hold without
      // them.
      SelectClipRgn(target.dc, left);
      DeleteObject(left);
      DeleteObject(right);
    }
    const BLENDFUNCTION light{AC_SRC_OVER, 0, 40, 0};
    EXPECT_TRUE(AlphaBlend(target.dc, 0, 0, 40, 4, colour.dc, 0, 0, 1, 1, light));
    // All three samples lie inside the clip: the first in the left piece, the other two in the
    // right one, which covers columns 20 to 39 of rows 1 and 2.
    return std::vector<COLORREF>{target.At(3, 0), target.At(25, 1), target.At(39, 2)};
  };
  const std::vector<COLORREF> plain = blended(false);
  EXPECT_EQ(plain, blended(true));
  // 153 at 40/255 over 203 at 215/255.
  EXPECT_EQ(plain[0], RGB(171, 195, 171));
}

// A picture's fade: each channel is its two shares, each rounded, added;
// the row's first and last pixels and every alpha's ends included.
TEST(Blits, AnOpaqueSourceBlendsEachChannelByItsTwoRoundedShares) {
  // At 37 pixels the channels without a modulo stay within a byte: 255 - 36 * 5 is 75 and 255 - 36
  // * 3 is 147.
  constexpr int kWidth = 37;
  Canvas picture(kWidth, 1);
  for (int x = 0; x < kWidth; ++x) SetPixel(picture.dc, x, 0, RGB(x * 7 % 256, 255 - x * 5, x * 29 % 256));
  // Adding 127 before dividing rounds to the nearest whole number. Rounding each share apart can
  // differ from rounding the sum: source 1 at 128 and destination 2 at 127 give 1 + 1 = 2, though
  // the exact value is about 1.5 and a single rounding by this formula gives 1.
  const auto share = [](int v, int a) { return (v * a + 127) / 255; };
  // Alpha 0 has to leave the target exactly as it was, and 255 has to copy the source exactly.
  for (int alpha : {0, 1, 16, 128, 240, 254, 255}) {
    Canvas target(kWidth, 1);
    for (int x = 0; x < kWidth; ++x) SetPixel(target.dc, x, 0, RGB(255 - x * 3, x * 11 % 256, 200));
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    ASSERT_TRUE(AlphaBlend(target.dc, 0, 0, kWidth, 1, picture.dc, 0, 0, kWidth, 1, blend));
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF s = picture.At(x, 0);
      // Computes the target's earlier colour again, because the blend has overwritten it.
      const int dr = 255 - x * 3, dg = x * 11 % 256, db = 200;
      const COLORREF expected =
          RGB(share(GetRValue(s), alpha) + share(dr, 255 - alpha), share(GetGValue(s), alpha) + share(dg, 255 - alpha),
              share(GetBValue(s), alpha) + share(db, 255 - alpha));
      EXPECT_EQ(target.At(x, 0), expected) << "alpha " << alpha << ", pixel " << x;
    }
  }
}

TEST(Blits, GradientFillHorizontal) {
  Canvas c(5, 1);
  // Vertex colours have 16 bits per channel, so 0xFF00 is full red. The second vertex lies at 5,
  // just past the last pixel, so pixel 4 is four fifths of the way: 255 * 4 / 5 = 204.
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {5, 1, 0xFF00, 0, 0, 0}};
  GRADIENT_RECT r{0, 1};
  EXPECT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetRValue(c.At(4, 0)), 204);
}

TEST(Blits, GradientFillVerticalClippedAndAllOrNothing) {
  Canvas c(2, 5);
  // Only column 0 may be drawn. Down that column blue reaches 204 in row 4, four fifths of the way
  // to the vertex at 5.
  HRGN left = CreateRectRgn(0, 0, 1, 5);
  SelectClipRgn(c.dc, left);
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {2, 5, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT r{0, 1};
  EXPECT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
  SelectClipRgn(c.dc, nullptr);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(0, 4), RGB(0, 0, 204));
  EXPECT_EQ(c.At(1, 4), RGB(255, 255, 255));  // outside the clip
  // A rectangle naming a missing vertex fails the call before anything is drawn.
  RECT all{0, 0, 2, 5};
  FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The first rectangle is valid and would turn pixel (0, 0) black. That pixel staying white shows
  // that the second, which names vertex 7 of two, was caught before the first was drawn.
  GRADIENT_RECT bad[2] = {{0, 1}, {0, 7}};
  EXPECT_FALSE(GradientFill(c.dc, v, 2, bad, 2, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  DeleteObject(left);
}

TEST(Blits, CopiesReadTheSourceAsLastDrawnWithinTheClip) {
  struct Case {
    DWORD rop;
    COLORREF before, source, inside;
  } cases[] = {
      {SRCCOPY, RGB(10, 20, 30), RGB(200, 100, 50), RGB(200, 100, 50)},
      {SRCAND, RGB(0xF0, 0x0F, 0xFF), RGB(0x3C, 0xFF, 0x0F), RGB(0x30, 0x0F, 0x0F)},
      {SRCPAINT, RGB(0xF0, 0x0F, 0x00), RGB(0x0C, 0x30, 0x0F), RGB(0xFC, 0x3F, 0x0F)},
  };
  Canvas src(4, 4), dst(4, 4);
  HRGN leftHalf = CreateRectRgn(0, 0, 2, 4);
  RECT all{0, 0, 4, 4};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.rop);
    HBRUSH before = CreateSolidBrush(k.before), source = CreateSolidBrush(k.source);
    SelectClipRgn(dst.dc, nullptr);
    FillRect(dst.dc, &all, before);
    FillRect(src.dc, &all, source);  // the source is still being painted on
    // The clip covers columns 0 and 1, so (1, 2) has to show the result and (3, 2) the colour from
    // before.
    SelectClipRgn(dst.dc, leftHalf);
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, k.rop));
    SelectClipRgn(dst.dc, nullptr);
    EXPECT_EQ(dst.At(1, 2), k.inside);
    EXPECT_EQ(dst.At(3, 2), k.before);
    DeleteObject(before);
    DeleteObject(source);
  }
  // Pixels from beyond the source's edge are black.
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 2, 0, SRCCOPY));
  // The source still holds the last case's colour. Reading from its column 2 puts columns 2 and 3
  // into 0 and 1 of the target, and columns 2 and 3 have nothing to read.
  EXPECT_EQ(dst.At(1, 1), RGB(0x0C, 0x30, 0x0F));
  EXPECT_EQ(dst.At(2, 1), RGB(0, 0, 0));
  DeleteObject(leftHalf);
}

// Every pixel of a canvas different, so that a move shows exactly where
// each came from: the scroll rectangle's pixels move within the clip (the
// rectangle and the DC's region), the rest keep theirs, and what the clip
// loses is given back.
TEST(Blits, ScrollDCMovesThePixelsWithinTheClipAndGivesBackWhatTheyUncover) {
  constexpr int kSize = 12;
  // Red encodes the column and green the row, so a pixel's colour tells where it came from; the
  // largest value is 11 * 20 = 220.
  const auto original = [](int x, int y) { return RGB(x * 20, y * 20, 7); };
  struct Case {
    int dx, dy;
    bool region;  // an L-shaped clip region on the DC too
  } cases[] = {{0, -3, false}, {0, 4, false}, {-2, 0, false}, {3, 2, false}, {0, -3, true}, {2, 3, true}};
  const RECT scroll{1, 1, 11, 11};
  const RECT clip{2, 0, 12, 10};
  // Right and bottom are outside, as in the drawing calls.
  const auto in = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << "," << k.dy << (k.region ? " region" : ""));
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) SetPixel(canvas.dc, x, y, original(x, y));
    HRGN shape = CreateRectRgn(0, 0, kSize, 6);
    // The L is the full width in rows 0 to 5 and only columns 0 to 4 below.
    HRGN foot = CreateRectRgn(0, 6, 5, kSize);
    CombineRgn(shape, shape, foot, RGN_OR);
    if (k.region) SelectClipRgn(canvas.dc, shape);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    ASSERT_TRUE(ScrollDC(canvas.dc, k.dx, k.dy, &scroll, &clip, update, &box));
    SelectClipRgn(canvas.dc, nullptr);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // A pixel has moved here if it came from within the scroll rectangle and lands within the
        // clip. The landing place may lie outside the scroll rectangle: with dy -3, (5, 0) takes
        // the pixel of (5, 3).
        const bool moved = in(scroll, x - k.dx, y - k.dy) && in(clip, x, y) && (!k.region || PtInRegion(shape, x, y));
        ASSERT_EQ(canvas.At(x, y), moved ? original(x - k.dx, y - k.dy) : original(x, y)) << x << "," << y;
      }
    // The uncovered part: the clip within the scroll rectangle, less where
    // the pixels went.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        EXPECT_EQ(PtInRegion(update, x, y) != FALSE,
                  in(scroll, x, y) && in(clip, x, y) && !in(scroll, x - k.dx, y - k.dy))
            << x << "," << y;
    // The box has to be the bounds of the update region. With dy -3 that is rows 8 and 9 of
    // columns 2 to 10, so {2, 8, 11, 10}; the L-shaped region does not enter into it.
    RECT expected{};
    GetRgnBox(update, &expected);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
              std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}));
    DeleteObject(update);
    DeleteObject(foot);
    DeleteObject(shape);
  }
}

TEST(Dibs, SectionBitsAreTheSurfaceBytes) {
  BITMAPINFO bmi{};
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(section);
  ASSERT_TRUE(bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{1, 0, 2, 1};
  FillRect(dc, &r, blue);
  // Finishes pending drawing before the bits are read directly through memory.
  GdiFlush();
  const auto* bytes = static_cast<const BYTE*>(bits);
  EXPECT_EQ(bytes[4], 255);  // blue first: BGRA
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(bytes[6], 0);
  // The other direction: a byte written through the pointer has to show in GetPixel without any
  // drawing call.
  static_cast<BYTE*>(bits)[2] = 200;  // red of pixel (0, 0)
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 0, 0));
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biHeight, -2);
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(section);
  DeleteDC(dc);
}

TEST(Dibs, StretchDibitsBottomUpOneBit) {
  struct {
    BITMAPINFOHEADER h;
    // RGBQUAD stores blue first, so entry 0 is red and entry 1 is blue.
    RGBQUAD colours[2];
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
  // Bottom row first: bottom row is 10, top row is 01.
  BYTE rows[8] = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
  Canvas c(2, 2);
  // The leftmost pixel is the highest bit: 0x80 makes the bottom row blue, red, and 0x40 makes the
  // top row red, blue. Each row takes four bytes, of which only two bits are used.
  StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 255));
}

TEST(Dibs, StretchDibitsShowsOnlyThePictureDrawn) {
  // 24-bit pictures of one colour, bottom-up, rows padded to four bytes.
  auto solid = [](int side, COLORREF c) {
    // Rounds the row size up to a multiple of four: 4 pixels take 12 bytes, and 2 pixels take 8
    // instead of 6.
    std::vector<BYTE> bits(static_cast<size_t>(((side * 3 + 3) & ~3) * side));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        BYTE* p = &bits[static_cast<size_t>(y * ((side * 3 + 3) & ~3) + x * 3)];
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
      }
    return bits;
  };
  auto header = [](int side, int depth) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, side, 1, static_cast<WORD>(depth), BI_RGB, 0, 0, 0, 0, 0};
    return info;
  };
  Canvas c(4, 4);
  std::vector<BYTE> red = solid(4, RGB(255, 0, 0)), blue = solid(2, RGB(0, 0, 255));
  BITMAPINFO big = header(4, 24), small = header(2, 24);
  // The answer expected in each call here is the height drawn on the target, also when the picture
  // is scaled.
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 4, 4, red.data(), &big, DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(c.At(3, 3), RGB(255, 0, 0));
  // A source rectangle reaching past the smaller picture reads black there,
  // never the earlier picture's pixels.
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 3, 3, 0, 0, 3, 3, blue.data(), &small, DIB_RGB_COLORS, SRCCOPY), 3);
  // The picture is bottom-up, so the missing third row is at the top: row 0 and column 2 are
  // black, and the blue square fills columns 0 and 1 of rows 1 and 2.
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 2), RGB(0, 0, 255));
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(c.At(3, 3), RGB(255, 0, 0));  // not drawn
  // Scaled, and a 32-bit picture with its own alpha.
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, blue.data(), &small, DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(c.At(3, 3), RGB(0, 0, 255));
  const DWORD green = 0xFF00FF00;
  BITMAPINFO one = header(1, 32);
  // Only (1, 1) is drawn, so its neighbour (2, 2) keeps the blue of the scaled picture.
  EXPECT_EQ(StretchDIBits(c.dc, 1, 1, 1, 1, 0, 0, 1, 1, &green, &one, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 255));
}

TEST(Objects, StaleHandlesAreRefused) {
  HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_TRUE(DeleteObject(b));
  // After deletion the handle names no object: its type is 0 and a second deletion fails.
  EXPECT_EQ(GetObjectType(b), 0u);
  EXPECT_FALSE(DeleteObject(b));
  // Deleting a stock object reports success but has no effect, and the brush can still be used.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

}  // namespace
