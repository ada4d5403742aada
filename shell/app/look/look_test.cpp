// The interface look on real memory surfaces of the offscreen platform:
// the colour sets under injected system and theme colours, the drawing
// routines pixel by pixel, the interface fonts and the small helpers.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "foundation/drawing/ui_look.h"
#include "platform/afx/wnd.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/look/color_math.h"
#include "shell/app/look/frame_drawing.h"
#include "shell/app/look/installed_look.h"
#include "shell/app/look/look_utilities.h"
#include "shell/app/look/ui_colors.h"
#include "shell/app/look/ui_fonts.h"

namespace {

using namespace uilook;

// What a Surface shows before drawing, and what Expected demands of a pixel it has no entry for.
constexpr COLORREF kWhitePaper = RGB(255, 255, 255);
// The top byte is set, which RGB() leaves at zero, so this marker cannot equal a real expected
// colour.
constexpr COLORREF kAny = 0xFF000000;  // a gradient pixel: not compared

// A memory surface of the given depth, cleared to white.
class Surface {
 public:
  Surface(int width, int height, int bits = 32) : width_(width), height_(height) {
    gdi::EnsureGuiApplication();
    BITMAPINFO bmi{};
    // The negative height makes the bitmap top-down, with row 0 at the top. The pointer to its
    // pixels is dropped after creation, since At reads them through the device context.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
    void* bits_ = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc, bitmap_);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
  }
  ~Surface() {
    // The first bitmap goes back in before the deletes, because a bitmap still selected into a
    // device context cannot be deleted.
    SelectObject(dc, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc;

 private:
  int width_, height_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The expected picture, painted with the same primitives as written in the
// look's description: lines exclude their end points.
class Expected {
 public:
  // A later write to the same pixel replaces the earlier one, so expected pictures must be built
  // in the order in which overlapping parts end up on top.
  void Pixel(int x, int y, COLORREF c) { pixels_[{x, y}] = c; }
  // Steps by the sign of each difference, so a line must be horizontal, vertical or exactly
  // diagonal; another slope would step past its end and never stop. From 0,2 to 2,0 it sets 0,2
  // and 1,1 but not 2,0. Equal end points set nothing.
  void Line(int x1, int y1, int x2, int y2, COLORREF c) {
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const int dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy) Pixel(x, y, c);
  }
  // Right and bottom are excluded, as in a RECT, so an empty or reversed range paints nothing.
  void Fill(int l, int t, int r, int b, COLORREF c) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Pixel(x, y, c);
  }
  // Compares the whole surface, so a stray pixel outside the expected shapes fails too. The ASSERT
  // leaves only this function at the first mismatch; a caller's loop goes on with its next case.
  void Check(const Surface& s) const {
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        auto it = pixels_.find({x, y});
        const COLORREF want = it == pixels_.end() ? kWhitePaper : it->second;
        if (want == kAny) continue;
        ASSERT_EQ(s.At(x, y), want) << "at " << x << "," << y;
      }
    }
  }

 private:
  std::map<std::pair<int, int>, COLORREF> pixels_;
};

// Sets system colours for one test and puts the classic ones back.
class SystemColors {
 public:
  // Each old colour is saved just before it is replaced. An element should be listed once, because
  // the destructor restores in the same order and a second entry would have saved the changed
  // colour. Only the UI set is refreshed here; a test that reads the theme set calls
  // RefreshThemeColors itself.
  SystemColors(std::initializer_list<std::pair<int, COLORREF>> changes) {
    for (auto [element, colour] : changes) {
      saved_.emplace_back(element, GetSysColor(element));
      SetSysColors(1, &element, &colour);
    }
    RefreshUIColors(true);
  }
  // The sets are shared by the whole process and other tests read them without refreshing. The
  // visual style is therefore cleared first and both sets are rebuilt afterwards, from the
  // restored colours.
  ~SystemColors() {
    for (auto [element, colour] : saved_) SetSysColors(1, &element, &colour);
    SetVisualStyleColors({});
    RefreshUIColors(true);
    RefreshThemeColors(true);
  }

 private:
  std::vector<std::pair<int, COLORREF>> saved_;
};

TEST(ThemeColors, KnownSchemesMatchOnlyWithTheirWorkspaceGrey) {
  struct Case {
    COLORREF schemeColour;
    COLORREF workspace;
    const char* name;
    COLORREF accent;
  };
  // The third row's workspace is up to 12 steps of 255 away from 128, about 0.047, and still
  // matches. The last row repeats the first scheme colour with a workspace far from grey and must
  // get no name; its accent of 0 is not compared.
  const Case cases[] = {
      {RGB(0, 84, 229), RGB(128, 128, 128), "xp luna blue", RGB(157, 172, 191)},
      {RGB(170, 184, 134), RGB(128, 128, 128), "xp olive green", RGB(153, 161, 137)},
      {RGB(164, 163, 190), RGB(140, 130, 128), "xp silver", RGB(154, 156, 166)},  // within 0.1
      {RGB(0, 84, 229), RGB(58, 110, 165), "", 0},                                // changed workspace
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each case starts again from the restored colours. The
    // scheme must be set before the refresh, which is what picks it up.
    SystemColors colours({{COLOR_APPWORKSPACE, c.workspace}});
    SetVisualStyleColors({true, c.schemeColour});
    RefreshThemeColors(true);
    const ThemeColorSet& t = GetThemeColorSet();
    EXPECT_STREQ(t.schemeName, c.name);
    if (*c.name) {
      EXPECT_EQ(t.accent, c.accent) << c.name;
      EXPECT_EQ(t.accentLight, BlendColors(RGB(255, 255, 255), 0.45, c.accent));
      EXPECT_EQ(t.accentDark, ScaleValue(c.accent, 0.8));
    } else {
      EXPECT_EQ(t.workspace, c.workspace);
    }
  }
}

TEST(ThemeColors, WithoutVisualStylesTheCaptionTintAndAccentFollowTheSystem) {
  SystemColors colours({{COLOR_BTNFACE, RGB(192, 192, 192)}, {COLOR_APPWORKSPACE, RGB(128, 128, 128)}});
  RefreshThemeColors(true);
  const ThemeColorSet& t = GetThemeColorSet();
  EXPECT_STREQ(t.schemeName, "");
  EXPECT_EQ(t.face, RGB(192, 192, 192));
  EXPECT_EQ(t.faceCopy, t.face);
  EXPECT_EQ(t.faceDark, ScaleValue(t.face, 0.85));
  EXPECT_EQ(t.workspaceDarker, BlendColors(RGB(0, 0, 0), 0.25, RGB(128, 128, 128)));
  EXPECT_EQ(t.workspaceLighter, BlendColors(RGB(255, 255, 255), 0.25, RGB(128, 128, 128)));
  EXPECT_EQ(t.captionTint2, t.captionTint);
  const HSVColor tint = ColorToHSV(t.captionTint);
  // The tint's saturation is capped at 0.2 and its value kept at 0.8 or more. The slack of 0.01
  // covers rounding to 8-bit channels, where one step is about 0.004.
  EXPECT_LE(tint.s, 0.2 + 1e-2);
  EXPECT_GE(tint.v, 0.8 - 1e-2);
  const HSVColor accent = ColorToHSV(t.accent);
  const HSVColor m = ColorToHSV(BlendColors(t.workspaceDarker, 0.5, t.face, true));
  // The accent takes over the brightness of the blend of workspaceDarker and face, to within one
  // 8-bit step.
  EXPECT_NEAR(accent.v, m.v, 1.0 / 255);
}

// The system's own workspace colour moves into the accent, and a middle grey of 127 takes its
// place as workspace. workspaceLighter then equals that grey while workspaceDarker is blended
// towards white, so here workspaceDarker is the brighter of the two.
TEST(ThemeColors, ADarkWorkspaceNearTheFaceBecomesTheAccent) {
  SystemColors colours({{COLOR_BTNFACE, RGB(50, 50, 60)}, {COLOR_APPWORKSPACE, RGB(30, 30, 40)}});
  RefreshThemeColors(true);
  const ThemeColorSet& t = GetThemeColorSet();
  EXPECT_EQ(t.workspace, RGB(127, 127, 127));
  EXPECT_EQ(t.accent, RGB(30, 30, 40));
  EXPECT_EQ(t.workspaceLighter, RGB(127, 127, 127));
  EXPECT_EQ(t.workspaceDarker, BlendColors(RGB(255, 255, 255), 0.25, RGB(127, 127, 127)));
}

TEST(ColorMath, BlendsConversionsAndScales) {
  // A grey takes the saturated colour's hue.
  for (COLORREF saturated : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(40, 200, 90)}) {
    // The grey has no hue of its own, so the blend must not drift away from the other colour's
    // hue. The slack of 1.5 allows for rounding in the 8-bit result.
    const HSVColor blended = ColorToHSV(BlendColors(RGB(128, 128, 128), 0.5, saturated));
    EXPECT_NEAR(blended.h, ColorToHSV(saturated).h, 1.5) << saturated;
    EXPECT_GT(blended.s, 0.3);
  }
  // Half of 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(BlendColors(RGB(255, 255, 255), 0.5, RGB(0, 0, 0)), RGB(128, 128, 128));
  // With the last argument true the channels are averaged one by one: 200 and 0 give 100, 0 and
  // 100 give 50, 100 and 0 give 50.
  EXPECT_EQ(BlendColors(RGB(200, 0, 100), 0.5, RGB(0, 100, 0), true), RGB(100, 50, 50));
  const HSVColor red = RGBToHSV(1, 0, 0);
  EXPECT_EQ(red.h, 0);
  EXPECT_EQ(red.s, 1);
  // A hue of -1 marks a colour without one, which keeps greys apart from red, whose hue is 0.
  // Black gets saturation 0 although its largest channel is 0.
  EXPECT_EQ(RGBToHSV(0.5, 0.5, 0.5).h, -1);
  EXPECT_EQ(RGBToHSV(0, 0, 0).s, 0);
  const COLORREF samples[] = {RGB(12, 200, 99), RGB(255, 128, 0), RGB(1, 2, 3), RGB(200, 10, 250)};
  for (COLORREF c : samples) EXPECT_EQ(HSVToColor(ColorToHSV(c)), c);
  EXPECT_EQ(ScaleValue(RGB(100, 100, 100), 0.5), RGB(50, 50, 50));
  // 200 times 4 would be 800, so the result is held at 255 instead of wrapping round.
  EXPECT_EQ(ScaleValue(RGB(200, 200, 200), 4), RGB(255, 255, 255));
  // Only the saturation drops; the value stays at its full 1, so pure red turns white and not
  // grey.
  EXPECT_EQ(ScaleSaturation(RGB(255, 0, 0), 0), RGB(255, 255, 255));
  EXPECT_DOUBLE_EQ(Luminance(1, 1, 1), 1);
  EXPECT_NEAR(Luminance(0, 1, 0), 0.7154, 1e-9);
}

TEST(UIColors, TheSetFollowsTheSystemColoursWhenRefreshed) {
  SystemColors colours({{COLOR_BTNFACE, RGB(200, 180, 160)}, {COLOR_APPWORKSPACE, RGB(60, 90, 120)}});
  // A reference into the shared set, not a copy, so a later refresh would show through it.
  const UIColorSet& c = GetUIColorSet();
  EXPECT_EQ(c.face, RGB(200, 180, 160));
  EXPECT_EQ(c.workspaceTint, BlendColors(RGB(60, 90, 120), 0.4, RGB(255, 255, 255)));
  EXPECT_EQ(c.faceLight, BlendColors(c.face, 0.5, RGB(255, 255, 255)));
  EXPECT_EQ(c.bandTop, c.faceLight);
  EXPECT_EQ(c.bandBottom, c.face);
  EXPECT_EQ(c.panelBackground, c.faceLight);
  EXPECT_EQ(c.workspaceDeep, BlendColors(RGB(0, 0, 0), 0.2, c.workspaceTint));
  EXPECT_EQ(c.workspacePale, BlendColors(RGB(255, 255, 255), 0.75, c.workspaceTint));
  // Without force the set stays as it was.
  const COLORREF face = RGB(10, 20, 30);
  const int element = COLOR_BTNFACE;
  // Bypasses the helper, but its destructor still puts the face back because COLOR_BTNFACE is
  // among the elements it saved.
  SetSysColors(1, &element, &face);
  RefreshUIColors(false);
  EXPECT_EQ(GetUIColorSet().face, RGB(200, 180, 160));
}

TEST(FrameDrawing, TheFrameBackgroundBandsAreAFifthOfTheHeight) {
  const UIColorSet& c = GetUIColorSet();
  // A fifth of 7, in whole numbers, is 1, so each gradient band is a single row and shows only its
  // starting colour.
  Surface s(4, 7);
  DrawFrameBackground(s.dc, RECT{0, 0, 4, 7});
  // One line each: the top one starts from the deep colour, the bottom one
  // from the tint itself.
  EXPECT_EQ(s.At(1, 0), c.workspaceDeep);
  for (int y = 1; y < 7; ++y) EXPECT_EQ(s.At(1, y), c.workspaceTint) << y;
  // A fifth of 10 is 2. Row 0 is the deep colour and row 1 is on the way to the tint; rows 2 to 7
  // are plain; row 8 starts the lower band at the tint itself, so only row 9 differs.
  Surface tall(4, 10);
  DrawFrameBackground(tall.dc, RECT{0, 0, 4, 10});
  EXPECT_EQ(tall.At(1, 0), c.workspaceDeep);
  EXPECT_NE(tall.At(1, 1), c.workspaceTint);
  for (int y = 2; y < 9; ++y) EXPECT_EQ(tall.At(1, y), c.workspaceTint) << y;
  EXPECT_NE(tall.At(1, 9), c.workspaceTint);
  // Without the gradient fill, the whole frame is one colour.
  SetGradientFillFunction(nullptr);
  DrawFrameBackground(tall.dc, RECT{0, 0, 4, 10});
  SetGradientFillFunction(&GradientFill);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(tall.At(1, y), c.workspaceTint) << y;
}

TEST(FrameDrawing, GradientsFillPlainlyOnEightBitSurfacesAndLineByLineWithoutTheSystemFill) {
  const COLORREF a = RGB(0, 0, 0), b = RGB(200, 200, 200);
  // Only the reported depth is 8; the surface keeps its 32 bits, so the plain colour can be read
  // back exactly.
  SetDeviceDepthFunction([](HDC) { return 8; });
  Surface eight(6, 10);
  DrawGradient(eight.dc, RECT{0, 0, 6, 10}, a, b, true);
  Surface plain(6, 10);
  DrawFrameBackground(plain.dc, RECT{0, 0, 6, 10});
  // Null brings back the device's own answer; left in place, the lambda would turn the gradients
  // of later tests into plain fills.
  SetDeviceDepthFunction(nullptr);
  for (int y = 0; y < 10; ++y) {
    EXPECT_EQ(eight.At(2, y), BlendColors(a, 0.5, b)) << y;
    EXPECT_EQ(plain.At(2, y), GetUIColorSet().workspaceTint) << y;
  }

  Surface lines(4, 4);
  SetGradientFillFunction(nullptr);
  DrawGradient(lines.dc, RECT{0, 0, 4, 4}, a, b, false);
  SetGradientFillFunction(&GradientFill);
  // t runs 1, 0.75, 0.5, 0.25 across the columns.
  const double t[] = {1, 0.75, 0.5, 0.25};
  // With four columns t is 1 - x / 4, so it ends at 0.25 and never reaches 0 inside the rectangle.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(lines.At(x, 2), BlendColors(a, t[x], b)) << x;
}

TEST(FrameDrawing, ThePanelFollowsItsCoordinates) {
  const UIColorSet& c = GetUIColorSet();
  struct Case {
    bool plain;
    bool noFill;
  };
  for (const Case k : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(k.plain) + std::to_string(k.noFill));
    Surface s(40, 40);
    // The frame reaches past the content on each side, so the 40 by 40 surface leaves room for the
    // outline and the shadow below it. Inside the content only the header's lines may appear, in
    // rows 12 and 13; the rest must stay white.
    const int L = 8, T = 6, R = 30, B = 28, H = 7;
    DrawFramePanel(s.dc, RECT{L, T, R, B}, H, k.plain, k.noFill);
    Expected e;
    e.Pixel(L - 1, T, c.bandTop);
    // The header gradient on both sides of the content is left uncompared; only its first row, at
    // T, has a fixed colour.
    e.Fill(L - 1, T + 1, L, T + H + 1, kAny);
    e.Fill(R, T + 1, R + 4, T + H + 1, kAny);
    e.Line(R, T, R + 2, T, c.bandTop);
    if (!k.noFill) e.Fill(L - 4, B, R + 4, B + 4, k.plain ? c.face : c.panelBackground);
    const COLORREF sh = c.workspaceShade;
    // The outline runs clockwise from the lower left. Each excluded end point is where the next
    // segment takes over one pixel further in or out: the left edge stops at row 9 and the next
    // column starts at row 8, so the rounded corners have no gaps.
    e.Line(L - 5, B + 4, L - 5, T + 2, sh);
    e.Line(L - 4, T + 2, L - 4, T, sh);
    e.Line(L - 3, T, L - 2, T, sh);
    e.Line(L - 2, T - 1, L, T - 1, sh);
    e.Line(L, T - 2, R, T - 2, sh);
    e.Line(R, T - 1, R + 2, T - 1, sh);
    e.Line(R + 2, T, R + 3, T, sh);
    e.Line(R + 3, T + 1, R + 3, T + 3, sh);
    e.Line(R + 4, T + 3, R + 4, B + 4, sh);
    e.Line(R + 4, B + 4, L - 5, B + 4, sh);
    if (!k.plain) e.Line(L - 4, T + H - 1, R + 3, T + H - 1, sh);
    // The row where the white left edge starts on its way up: 31 for a plain body, 11 for a filled
    // one with a header, 10 when the body is not filled.
    const int y = k.plain ? B + 3 : T + H - 3 + (k.noFill ? 0 : 1);
    e.Line(L - 4, y, L - 4, T + 2, c.white);
    e.Line(L - 3, T + 2, L - 3, T, c.white);
    e.Line(L - 2, T, L, T, c.white);
    e.Line(L, T - 1, R, T - 1, c.white);
    if (!k.noFill && !k.plain) e.Line(L - 4, T + H, R + 4, T + H, c.white);
    e.Line(L - 3, k.plain ? B + 2 : y, L - 3, T + 2, c.faceLight);
    e.Line(L - 2, k.plain ? B + 1 : y, L - 2, T, c.faceLight);
    if (!k.noFill) {
      if (k.plain) {
        e.Fill(L - 1, T + H, L, B + 4, c.face);
        e.Fill(R, T + H, R + 4, B + 4, c.face);
      } else {
        e.Fill(L - 4, T + H + 1, L, B + 4, c.panelBackground);
        e.Fill(R, T + H + 1, R + 4, B + 4, c.panelBackground);
      }
    }
    // Two shadow rows below the outline's bottom row of 32. The lower one is a pixel shorter at
    // each end, x 5 to 32 against 4 to 33, which rounds the shadow off.
    e.Line(L - 4, B + 5, R + 4, B + 5, c.workspaceDark);
    e.Line(L - 3, B + 6, R + 3, B + 6, c.workspaceDark);
    e.Check(s);
  }
}

TEST(FrameDrawing, CollapseButtonsPointAtTheirDockWhileOpen) {
  const UIColorSet& c = GetUIColorSet();
  struct Case {
    int dock;
    bool collapsed;
    // True when the arrow's rows lie horizontally, so that it points up or down; otherwise they
    // are columns and it points left or right.
    bool rowsHorizontal;
    // The coordinate of the arrow's widest row; step then leads towards the tip.
    int base;
    int step;
  };
  // A 16 x 16 button at the origin: centre 8, bases 2 in from an edge.
  const Case cases[] = {
      {kDockTop, false, true, 13, -1},   {kDockTop, true, true, 2, 1},      {kDockBottom, false, true, 2, 1},
      {kDockBottom, true, true, 13, -1}, {kDockLeft, false, false, 13, -1}, {kDockLeft, true, false, 2, 1},
      {kDockRight, false, false, 2, 1},  {kDockRight, true, false, 13, -1},
  };
  for (const Case& k : cases) {
    for (bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(k.dock) + " " + std::to_string(k.collapsed) + " " + std::to_string(dark));
      Surface s(16, 16);
      DrawCollapseButton(s.dc, RECT{0, 0, 16, 16}, k.dock, k.collapsed, dark);
      // Overlaps are settled by order: pixel 1,14 first gets the white left edge and then the face
      // colour of the bottom edge.
      Expected e;
      const int L = 0, T = 0, R = 16, B = 16;
      e.Line(L + 1, T, R - 1, T, c.workspaceShade);
      e.Line(L + 1, B - 1, R - 1, B - 1, c.workspaceShade);
      e.Line(L, T + 1, L, B - 1, c.workspaceShade);
      e.Line(R - 1, T + 1, R - 1, B - 1, c.workspaceShade);
      e.Pixel(L, T, c.workspaceTint);
      e.Pixel(R - 1, T, c.workspaceTint);
      e.Pixel(L, B - 1, c.workspaceTint);
      e.Pixel(R - 1, B - 1, c.workspaceDark);
      const int l = 1, t = 1, r = 15, b = 15;
      e.Fill(l, t, r, b, c.panelBackground);
      e.Line(l, b - 1, l, t, c.white);
      e.Line(l, t, r, t, c.white);
      e.Pixel(l + 1, t + 1, c.white);
      e.Line(l, b - 1, r, b - 1, c.face);
      e.Line(r - 1, t + 1, r - 1, b - 1, c.face);
      e.Pixel(r - 2, b - 2, c.face);
      e.Pixel(r - 1, b - 1, c.workspaceDark);
      const COLORREF arrow = dark ? RGB(0, 0, 0) : c.workspaceShade;
      // The four rows are 7, 5, 3 and 1 pixels wide around centre 8. For an open top dock they sit
      // at 13, 12, 11 and 10, so the tip points up.
      for (int i = 0; i < 4; ++i) {
        const int at = k.base + i * k.step;
        for (int d = -(3 - i); d <= 3 - i; ++d) {
          if (k.rowsHorizontal)
            e.Pixel(8 + d, at, arrow);
          else
            e.Pixel(at, 8 + d, arrow);
        }
      }
      e.Check(s);
    }
  }
}

TEST(FrameDrawing, BandsAndButtonFaces) {
  const ThemeColorSet& t = GetThemeColorSet();
  Surface band(8, 20);
  DrawBand(band.dc, RECT{0, 0, 8, 20}, 1, true);
  EXPECT_EQ(band.At(3, 0), BlendColors(t.face, 0.5, RGB(255, 255, 255)));
  // Style 1's light gradient must have ended by row 3, and the thin band's lower one must not
  // start before row 16. The rows in between those limits and the ends are not compared.
  for (int y = 3; y < 16; ++y) EXPECT_EQ(band.At(3, y), t.face) << y;
  EXPECT_NE(band.At(3, 19), t.face);
  Surface thick(8, 20);
  DrawBand(thick.dc, RECT{0, 0, 8, 20}, 0, false);
  EXPECT_EQ(thick.At(3, 0), t.face);
  EXPECT_NE(thick.At(3, 19), t.face);
  EXPECT_EQ(thick.At(3, 13), t.face);

  struct Case {
    int state;
    COLORREF fill, topLeft, bottomRight;
  };
  const COLORREF white = RGB(255, 255, 255);
  // Pressed has the shadow at the top left and the highlight at the bottom right, raised the
  // reverse, and checked has shadow on both sides.
  const Case cases[] = {{2, BlendColors(t.face, 0.5, white), t.shadow, t.highlight},
                        {3, t.face, t.highlight, t.shadow},
                        {4, white, t.shadow, t.shadow},
                        {5, BlendColors(t.face, 0.6, white), t.shadow, t.highlight}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    Surface s(12, 10);
    DrawButtonFace(s.dc, RECT{0, 0, 12, 10}, k.state);
    Expected e;
    e.Fill(0, 0, 12, 10, k.fill);
    // Both halves of the outline leave out their last point, so 9,0 and 2,9 belong to neither and
    // keep the fill colour.
    e.Line(1, 8, 0, 7, k.topLeft);
    e.Line(0, 7, 0, 2, k.topLeft);
    e.Line(0, 2, 2, 0, k.topLeft);
    e.Line(2, 0, 9, 0, k.topLeft);
    e.Line(10, 1, 11, 2, k.bottomRight);
    e.Line(11, 2, 11, 7, k.bottomRight);
    e.Line(11, 7, 9, 9, k.bottomRight);
    e.Line(9, 9, 2, 9, k.bottomRight);
    // Three pixels at each corner take the face colour, which makes the button look rounded on a
    // toolbar of that colour. They go last so that they win over the fill.
    for (POINT p :
         {POINT{0, 0}, {1, 0}, {0, 1}, {11, 0}, {10, 0}, {11, 1}, {0, 9}, {1, 9}, {0, 8}, {11, 9}, {10, 9}, {11, 8}})
      e.Pixel(p.x, p.y, t.face);
    e.Check(s);
  }
  // An Expected without entries asks for an untouched white surface. State 7 belongs here only
  // while no visual style is set; with one it draws a raised face.
  for (int nothing : {0, 1, 6, 7}) {
    Surface s(6, 6);
    DrawButtonFace(s.dc, RECT{0, 0, 6, 6}, nothing);
    Expected().Check(s);
  }
}

TEST(InterfaceFonts, KindsSelectAndMeasure) {
  Surface s(10, 10);
  // The valid kinds run from 1 to 7, so 0, 8 and -1 hit both ends. A null device context throws as
  // well, even with a valid kind.
  for (int bad : {0, 8, -1}) EXPECT_THROW(UIFontSelection(s.dc, bad), int) << bad;
  EXPECT_THROW(UIFontSelection(nullptr, 4), int);
  const HGDIOBJ before = GetCurrentObject(s.dc, OBJ_FONT);
  {
    // The selection lasts as long as this object; its destructor puts the previous font back,
    // which the check after the block relies on.
    UIFontSelection bold(s.dc, 4);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_FONT), GetInterfaceFont(4)->GetSafeHandle());
  }
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_FONT), before);
  // Indexed by kind - 1: kinds 3 and 4 are bold, and kinds 2, 3 and 6 are underlined.
  const bool bold[] = {false, false, true, true, false, false, false};
  const bool underline[] = {false, true, true, false, false, true, false};
  for (int kind = 1; kind <= kInterfaceFontCount; ++kind) {
    LOGFONTW lf{};
    GetInterfaceFont(kind)->GetLogFont(&lf);
    EXPECT_EQ(lf.lfWeight, bold[kind - 1] ? FW_BOLD : FW_NORMAL) << kind;
    EXPECT_EQ(lf.lfUnderline != 0, underline[kind - 1]) << kind;
    // Eight points at 96 dots per inch are 10.67 pixels, rounded to 11. The minus sign asks for
    // character height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, 96, 72));
  }
  // Works without a device context, and empty text still has the height of a line.
  const SIZE empty = MeasureBoldText(nullptr, u"");
  EXPECT_EQ(empty.cx, 0);
  EXPECT_GT(empty.cy, 0);
  EXPECT_GT(MeasureBoldText(s.dc, u"Caption").cx, 0);
  SIZE regular{0, 0};
  {
    UIFontSelection font(s.dc, 5);
    GetTextExtentPoint32W(s.dc, u"Tab", 3, &regular);
  }
  // A tab is 14 pixels wider than its text in font 5, and 2 more with the last argument true.
  EXPECT_EQ(MeasureTabText(s.dc, u"Tab", false, false), regular.cx + 14);
  EXPECT_EQ(MeasureTabText(s.dc, u"Tab", false, true), regular.cx + 16);
  EXPECT_GE(MeasureTabText(s.dc, u"Tab", true, true), 19);
}

TEST(InterfaceFonts, SmallFontsFacesFallBackToTheCaptionAndMenuFaces) {
  InterfaceFontSources sources;
  auto face = [](LOGFONTW& lf, std::u16string_view name, int height) {
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    lf.lfHeight = height;
  };
  face(sources.smallCaption, u"Small Fonts", -9);
  face(sources.caption, u"Small Fonts", -12);
  face(sources.menu, u"Menu Face", -13);
  sources.dotsPerInchY = 120;
  // Replaces the fonts of the whole process. With both caption faces small, the menu's face is
  // taken and the height comes from the resolution: 8 points at 120 dots per inch are 13.33, so
  // -13.
  MakeInterfaceFonts(sources);
  LOGFONTW lf{};
  GetInterfaceFont(1)->GetLogFont(&lf);
  EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"Menu Face");
  EXPECT_EQ(lf.lfHeight, -MulDiv(8, 120, 72));
  face(sources.menu, u"Small Fonts", -13);
  MakeInterfaceFonts(sources);
  GetInterfaceFont(4)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -9);  // all three small: the base keeps its height
  // A system font of another character set keeps the height and never bolds.
  face(sources.smallCaption, u"Other", -11);
  sources.systemCharSet = 128;
  MakeInterfaceFonts(sources);
  // Kind 4 is asked for because it is bold with the usual character set, so a normal weight here
  // shows the difference.
  GetInterfaceFont(4)->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  // Rebuilds the fonts from the real system settings; otherwise later tests would measure with the
  // made-up faces and resolution.
  MakeInterfaceFonts(InterfaceFontSources::Current());
}

TEST(LookUtilities, TextsTimesAndFiles) {
  CString text(u"Save & Close && more");
  DoubleAmpersands(text);
  // Each ampersand is doubled, also one that already belongs to a pair, so running the function
  // twice on a text doubles it twice.
  EXPECT_EQ(text, CString(u"Save && Close &&&& more"));
  CString empty;
  DoubleAmpersands(empty);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(MakeTabs(3), CString(u"\t\t\t"));
  EXPECT_TRUE(MakeTabs(0).IsEmpty());
  EXPECT_EQ(FormatInternetDate(784111777), CString(u"Sun, 06 Nov 1994 08:49:37 GMT"));
  EXPECT_EQ(ParseInternetDate(CString(u"Sun, 06 Nov 1994 08:49:37 GMT")), 784111777);
  EXPECT_EQ(ParseInternetDate(CString(u"Sunday, 06-Nov-94 08:49:37 GMT")), 784111777);
  // Zero stands for text that cannot be read as a date.
  EXPECT_EQ(ParseInternetDate(CString(u"not a date")), 0);
  EXPECT_FALSE(FormatShortDateTime(784111777).IsEmpty());
  EXPECT_GT(CurrentTimeT(), 784111777);
  EXPECT_EQ(SleepMs(0), 0);

  pl::ScratchFolder folder;
  const CString path(pl::FromNative(folder / "claimed.txt").c_str());
  EXPECT_EQ(CreateNewFileExclusive(path), 0u);
  // The file now exists, so claiming the same path again must fail; a path in a folder that does
  // not exist fails too.
  EXPECT_EQ(CreateNewFileExclusive(path), 17u);
  EXPECT_NE(CreateNewFileExclusive(CString(pl::FromNative(folder / "missing/x.txt").c_str())), 0u);
}

TEST(InstalledLook, TheLayersBelowSeeTheShellsSetsAndDrawing) {
  InstallUILook();
  UILook* look = GetUILook();
  ASSERT_TRUE(look);
  // Compares addresses: the look hands out the shared sets themselves, so a refresh is seen
  // through it without installing it again.
  EXPECT_EQ(&look->UIColors(), &GetUIColorSet());
  EXPECT_EQ(&look->ThemeColors(), &GetThemeColorSet());
  Surface direct(8, 8), through(8, 8);
  DrawBand(direct.dc, RECT{0, 0, 8, 8}, 1, true);
  look->DrawBand(through.dc, RECT{0, 0, 8, 8}, 1, true);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(through.At(2, y), direct.At(2, y)) << y;
}

HWND MakeLookWindow(HWND parent, const char16_t* text, RECT r) {
  gdi::EnsureGuiApplication();
  // Registered once per process, as a second registration of the same class name would fail.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"LookTestWindow";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"LookTestWindow", text, parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
}

TEST(InterfaceFonts, AStaticShrinksToItsTextAndStaysCentred) {
  const HWND parent = MakeLookWindow(nullptr, u"parent", RECT{0, 0, 400, 300});
  const HWND shortText = MakeLookWindow(parent, u"One line", RECT{10, 20, 210, 120});
  std::u16string longText;
  // A thousand characters in a control 100 pixels wide wrap to far more than its 20 pixels of
  // height.
  for (int i = 0; i < 200; ++i) longText += u"word ";
  const HWND tall = MakeLookWindow(parent, longText.c_str(), RECT{10, 150, 110, 170});
  FitControlToText(CWnd::FromHandle(parent), CWnd::FromHandle(shortText));
  FitControlToText(CWnd::FromHandle(parent), CWnd::FromHandle(tall));
  // Turns the window's screen position into the parent's client coordinates, the ones the controls
  // were created with.
  auto placeIn = [parent](HWND w) {
    RECT r;
    ::GetWindowRect(w, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(parent, &a);
    ::ScreenToClient(parent, &b);
    return RECT{a.x, a.y, b.x, b.y};
  };
  const RECT fitted = placeIn(shortText);
  const int height = fitted.bottom - fitted.top;
  EXPECT_GT(height, 0);
  EXPECT_LT(height, 100);
  EXPECT_EQ(fitted.left, 10);
  EXPECT_EQ(fitted.right, 210);
  // The height that is saved is split evenly above and below: a text 16 high in the 100 high
  // control would start at 20 + 42 = 62.
  EXPECT_EQ(fitted.top, 20 + (100 - height) / 2);
  const RECT kept = placeIn(tall);  // a text taller than the control leaves it alone
  EXPECT_EQ(kept.top, 150);
  EXPECT_EQ(kept.bottom, 170);
  ::DestroyWindow(parent);
  // Drops the temporary CWnd objects that FromHandle made, once destroying the parent has
  // destroyed its children too.
  CWnd::DeleteTempMap();
}

TEST(InterfaceFonts, BoldCaptionsDrawInsideTheirRectangle) {
  Surface s(120, 30);
  // A null text must draw nothing, so the surface is still blank when the real caption is drawn.
  DrawBoldCaption(s.dc, nullptr, RECT{0, 0, 120, 30});
  Expected().Check(s);
  DrawBoldCaption(s.dc, u"Caption", RECT{10, 5, 110, 25});
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      // The last column of the rectangle, 109, must stay free of ink as well.
      const bool inside = x >= 10 && x < 109 && y >= 5 && y < 25;
      if (s.At(x, y) != kWhitePaper) {
        ++inked;
        EXPECT_TRUE(inside) << x << "," << y;
      }
    }
  // Without this a caption that drew nothing would pass the check on stray pixels.
  EXPECT_GT(inked, 20);
}

TEST(FrameDrawing, VisualStylesDrawTheirButtonStatesWithTheClassicFaces) {
  const ThemeColorSet& t = GetThemeColorSet();
  struct Case {
    int state;
    COLORREF fill;
  };
  // Hot (3 and above 6) raised, checked (4) white, the rest pressed.
  const Case cases[] = {{3, t.face}, {7, t.face}, {4, RGB(255, 255, 255)}, {5, BlendColors(t.face, 0.5, kWhitePaper)}};
  // The theme set is not refreshed after this, so t keeps the colours it had and only the choice
  // of drawing changes. State 5 gets the pressed blend of 0.5 here, not the 0.6 used without
  // visual styles.
  SetVisualStyleColors({true, RGB(0, 84, 229)});
  for (const Case& k : cases) {
    Surface s(12, 10);
    DrawButtonFace(s.dc, RECT{0, 0, 12, 10}, k.state);
    EXPECT_EQ(s.At(5, 5), k.fill) << k.state;
  }
  // No SystemColors object guards this test, so the style is cleared by hand.
  SetVisualStyleColors({});
}

}  // namespace
