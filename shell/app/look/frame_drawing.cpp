/*
 * Paints the frame background, panel borders, collapse buttons, bands and button faces straight
 * onto a device context. The drawing functions fetch the current colour set on each call and build
 * their shapes from the small fill, line and arrow helpers. Gradients pass through DrawGradient,
 * which picks a flat colour, the gradient function or single strips, depending on two replaceable
 * function pointers shared by the whole file. Later strokes often paint over earlier ones, so the
 * order of the calls is part of the picture.
 */
#include "shell/app/look/frame_drawing.h"

#include <algorithm>

#include "shell/app/look/color_math.h"
#include "shell/app/look/ui_colors.h"

namespace {

using namespace uilook;

int SystemDeviceDepth(HDC dc) { return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL); }

// A null gradientFill is a valid state and means that gradients are drawn in strips, while
// deviceDepth is never null because its setter puts the default back.
GradientFillFunction gradientFill = &GradientFill;
DeviceDepthFunction deviceDepth = &SystemDeviceDepth;

bool EightBitDevice(HDC dc) { return deviceDepth(dc) == 8; }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  // Empty or inverted rectangles are dropped before a brush is made, so callers need not check
  // small sizes.
  if (r.right <= r.left || r.bottom <= r.top) return;
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A pen path through the points, drawn as the system draws lines.
void Path(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  const HPEN pen = CreatePen(PS_SOLID, 1, colour);
  const HGDIOBJ old = SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  // LineTo leaves out its end point, so the last point of a path is not painted: a line from x = 3
  // to x = 5 covers 3 and 4. Callers give ends one pixel past what they want.
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  // The pen must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) { Path(dc, colour, {{x1, y1}, {x2, y2}}); }

// Gradient vertices take 16-bit channels with the byte in the upper half: 0xFF becomes 0xFF00.
COLOR16 Channel16(BYTE c) { return static_cast<COLOR16>(c << 8); }

// Rows of 7, 5, 3 and 1 pixels from the base line towards the point;
// step is the direction of the point (+1 or -1), across the axis given.
void Arrow(HDC dc, COLORREF colour, bool rowsHorizontal, int base, int centre, int step) {
  for (int i = 0; i < 4; ++i) {
    const int half = 3 - i;
    const int at = base + i * step;
    if (rowsHorizontal)
      Fill(dc, RECT{centre - half, at, centre + half + 1, at + 1}, colour);
    else
      Fill(dc, RECT{at, centre - half, at + 1, centre + half + 1}, colour);
  }
}

}  // namespace

void SetGradientFillFunction(GradientFillFunction fill) { gradientFill = fill; }
void SetDeviceDepthFunction(DeviceDepthFunction depth) { deviceDepth = depth ? depth : &SystemDeviceDepth; }

void DrawGradient(HDC dc, const RECT& rect, COLORREF a, COLORREF b, bool vertical) {
  // With so few colours a gradient is replaced by the even mix of both ends.
  if (EightBitDevice(dc)) {
    Fill(dc, rect, BlendColors(a, 0.5, b));
    return;
  }
  if (gradientFill) {
    TRIVERTEX v[2] = {
        {rect.left, rect.top, Channel16(GetRValue(a)), Channel16(GetGValue(a)), Channel16(GetBValue(a)), 0},
        {rect.right, rect.bottom, Channel16(GetRValue(b)), Channel16(GetGValue(b)), Channel16(GetBValue(b)), 0}};
    // The mesh names the two vertices by index, as the upper left and lower right corners.
    GRADIENT_RECT mesh{0, 1};
    gradientFill(dc, v, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    return;
  }
  const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  double t = 1;
  // The weight of a falls from 1 in equal steps: four strips use 1, 0.75, 0.5 and 0.25, so b
  // itself is not reached. A length of zero or less skips the loop and with it the division.
  for (int i = 0; i < length; ++i) {
    const RECT line = vertical ? RECT{rect.left, rect.top + i, rect.right, rect.top + i + 1}
                               : RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom};
    Fill(dc, line, BlendColors(a, t, b));
    t = std::max(0.0, t - 1.0 / length);
  }
}

void DrawFrameBackground(HDC dc, const RECT& rect) {
  const UIColorSet& c = GetUIColorSet();
  // Tested here as well, so that without a gradient function the background is one plain fill
  // instead of many strips.
  if (!gradientFill || EightBitDevice(dc)) {
    Fill(dc, rect, c.workspaceTint);
    return;
  }
  // Both bands are measured from their own edge, so the middle takes the remainder: a height of
  // 103 gives 20, 63 and 20. Below 5 pixels the band is 0 and the tint fills everything.
  const int band = (rect.bottom - rect.top) / 5;
  DrawGradient(dc, RECT{rect.left, rect.top, rect.right, rect.top + band}, c.workspaceDeep, c.workspaceTint, true);
  Fill(dc, RECT{rect.left, rect.top + band, rect.right, rect.bottom - band}, c.workspaceTint);
  DrawGradient(dc, RECT{rect.left, rect.bottom - band, rect.right, rect.bottom}, c.workspaceTint, c.workspacePale,
               true);
}

void DrawFramePanel(HDC dc, const RECT& content, int headerHeight, bool plainBody, bool noBodyFill) {
  const UIColorSet& c = GetUIColorSet();
  // The frame is drawn around the content rectangle, from L - 5 to R + 4 across and from T - 2 to
  // B + 6 down, so the device context needs that room outside it.
  const int L = content.left, T = content.top, R = content.right, B = content.bottom, H = headerHeight;
  SetPixel(dc, L - 1, T, c.bandTop);
  DrawGradient(dc, RECT{L - 1, T + 1, L, T + H + 1}, c.bandTop, c.bandBottom, true);
  DrawGradient(dc, RECT{R, T + 1, R + 4, T + H + 1}, c.bandTop, c.bandBottom, true);
  Line(dc, c.bandTop, R, T, R + 2, T);
  if (!noBodyFill) Fill(dc, RECT{L - 4, B, R + 4, B + 4}, plainBody ? c.face : c.panelBackground);

  // The outline is built from short strokes that step round the upper corners. As end points are
  // left out, the stroke from L - 3 to L - 2 paints a single pixel.
  const COLORREF shade = c.workspaceShade;
  Line(dc, shade, L - 5, B + 4, L - 5, T + 2);
  Line(dc, shade, L - 4, T + 2, L - 4, T);
  Line(dc, shade, L - 3, T, L - 2, T);
  Line(dc, shade, L - 2, T - 1, L, T - 1);
  Line(dc, shade, L, T - 2, R, T - 2);
  Line(dc, shade, R, T - 1, R + 2, T - 1);
  Line(dc, shade, R + 2, T, R + 3, T);
  Line(dc, shade, R + 3, T + 1, R + 3, T + 3);
  Path(dc, shade, {{R + 4, T + 3}, {R + 4, B + 4}, {L - 5, B + 4}});
  if (!plainBody) Line(dc, shade, L - 4, T + H - 1, R + 3, T + H - 1);

  // The light left edges run upwards from here. With T = 0 and H = 20 they start at row 18, or at
  // 17 when the body is not filled.
  const int headerEnd = T + H - 3 + (noBodyFill ? 0 : 1);
  Line(dc, c.white, L - 4, plainBody ? B + 3 : headerEnd, L - 4, T + 2);
  Line(dc, c.white, L - 3, T + 2, L - 3, T);
  Line(dc, c.white, L - 2, T, L, T);
  Line(dc, c.white, L, T - 1, R, T - 1);
  if (!noBodyFill && !plainBody) Line(dc, c.white, L - 4, T + H, R + 4, T + H);

  Line(dc, c.faceLight, L - 3, plainBody ? B + 2 : headerEnd, L - 3, T + 2);
  Line(dc, c.faceLight, L - 2, plainBody ? B + 1 : headerEnd, L - 2, T);
  if (!noBodyFill) {
    if (plainBody) {
      // One column is enough on the left: with a plain body the light lines at L - 4 to L - 2 run
      // down the whole side and must not be covered. In the other case they end at the header, so
      // the fill starts at L - 4.
      Fill(dc, RECT{L - 1, T + H, L, B + 4}, c.face);
      Fill(dc, RECT{R, T + H, R + 4, B + 4}, c.face);
    } else {
      Fill(dc, RECT{L - 4, T + H + 1, L, B + 4}, c.panelBackground);
      Fill(dc, RECT{R, T + H + 1, R + 4, B + 4}, c.panelBackground);
    }
  }

  // Two shadow rows below the frame, the second one pixel shorter at each end.
  Line(dc, c.workspaceDark, L - 4, B + 5, R + 4, B + 5);
  Line(dc, c.workspaceDark, L - 3, B + 6, R + 3, B + 6);
}

void DrawCollapseButton(HDC dc, const RECT& rect, int dockSide, bool collapsed, bool darkArrow) {
  const UIColorSet& c = GetUIColorSet();
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  Line(dc, c.workspaceShade, L + 1, T, R - 1, T);
  Line(dc, c.workspaceShade, L + 1, B - 1, R - 1, B - 1);
  Line(dc, c.workspaceShade, L, T + 1, L, B - 1);
  Line(dc, c.workspaceShade, R - 1, T + 1, R - 1, B - 1);
  // The border lines stop short of the corners, and these pixels fill them in softer colours to
  // round the button.
  SetPixel(dc, L, T, c.workspaceTint);
  SetPixel(dc, R - 1, T, c.workspaceTint);
  SetPixel(dc, L, B - 1, c.workspaceTint);
  SetPixel(dc, R - 1, B - 1, c.workspaceDark);

  const int l = L + 1, t = T + 1, r = R - 1, b = B - 1;
  Fill(dc, RECT{l, t, r, b}, c.panelBackground);
  Path(dc, c.white, {{l, b - 1}, {l, t}, {r, t}});
  SetPixel(dc, l + 1, t + 1, c.white);
  // Drawn after the white edge and over its lowest pixel. The corner at r - 1, b - 1 is darkened
  // last for the same reason, as this line covers it too.
  Line(dc, c.face, l, b - 1, r, b - 1);
  Line(dc, c.face, r - 1, t + 1, r - 1, b - 1);
  SetPixel(dc, r - 2, b - 2, c.face);
  SetPixel(dc, r - 1, b - 1, c.workspaceDark);

  // The arrow points at the dock's edge while the dock is open.
  bool towardsStart;  // up or left
  bool rowsHorizontal = true;
  // An open top dock gives an arrow pointing up, a collapsed one an arrow pointing down. An
  // unknown side leaves the button without an arrow.
  switch (dockSide) {
    case kDockTop: towardsStart = !collapsed; break;
    case kDockBottom: towardsStart = collapsed; break;
    case kDockLeft: towardsStart = !collapsed, rowsHorizontal = false; break;
    case kDockRight: towardsStart = collapsed, rowsHorizontal = false; break;
    default: return;
  }
  // The arrow starts two pixels inside the edge it points away from: upwards it takes rows B - 3
  // to B - 6, downwards T + 2 to T + 5.
  const COLORREF arrow = darkArrow ? kBlack : c.workspaceShade;
  // Centred from the device context's origin, as the buttons sit at it.
  if (rowsHorizontal)
    Arrow(dc, arrow, true, towardsStart ? B - 3 : T + 2, (R - L) / 2, towardsStart ? -1 : 1);
  else
    Arrow(dc, arrow, false, towardsStart ? R - 3 : L + 2, (B - T) / 2, towardsStart ? -1 : 1);
}

void DrawBand(HDC dc, const RECT& rect, int style, bool thin) {
  const ThemeColorSet& t = GetThemeColorSet();
  Fill(dc, rect, t.face);
  if (style == 1)
    DrawGradient(dc, RECT{rect.left, rect.top, rect.right, rect.top + 3}, BlendColors(t.face, 0.5, kWhite), t.face,
                 true);
  // The lower shading is drawn last, so in a very low band it covers the lighter top rows of style
  // 1.
  const int lines = thin ? 4 : 6;
  DrawGradient(dc, RECT{rect.left, rect.bottom - lines, rect.right, rect.bottom}, t.face, t.faceDark, true);
}

void DrawButtonFace(HDC dc, const RECT& rect, int state) {
  if (state == 0 || state == 1 || state == 6) return;
  // There is no theme library here: under visual styles the hot, checked
  // and pressed theme states are drawn with their classic faces.
  if (GetVisualStyleColors().active) state = state == 3 || state > 6 ? 3 : state == 4 ? 4 : 2;
  // Without visual styles, states above 6 end here undrawn. With them 7 has already become 3, and
  // 5 has become 2.
  if (state < 2 || state > 5) return;
  const ThemeColorSet& t = GetThemeColorSet();
  // A dark upper left and light lower right edge make the face look sunken. State 3 swaps the two
  // to look raised, and state 4 uses the shadow all round.
  COLORREF fill = t.face, topLeft = t.shadow, bottomRight = t.highlight;
  switch (state) {
    case 2: fill = BlendColors(t.face, 0.5, kWhite); break;
    case 3: topLeft = t.highlight, bottomRight = t.shadow; break;
    case 4: fill = kWhite, bottomRight = t.shadow; break;
    default: fill = BlendColors(t.face, 0.6, kWhite); break;
  }
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  Fill(dc, rect, fill);
  Path(dc, topLeft, {{L + 1, B - 2}, {L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 3, T}});
  Path(dc, bottomRight, {{R - 2, T + 1}, {R - 1, T + 2}, {R - 1, B - 3}, {R - 3, B - 1}, {L + 2, B - 1}});
  const POINT corners[12] = {{L, T},     {L + 1, T},     {L, T + 1}, {R - 1, T},     {R - 2, T},     {R - 1, T + 1},
                             {L, B - 1}, {L + 1, B - 1}, {L, B - 2}, {R - 1, B - 1}, {R - 2, B - 1}, {R - 1, B - 2}};
  // The fill covered the whole rectangle, so three pixels at each corner go back to the face
  // colour afterwards to round it.
  for (const POINT& p : corners) SetPixel(dc, p.x, p.y, t.face);
}
