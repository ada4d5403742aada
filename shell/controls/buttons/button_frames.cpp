/*
 * Draws the borders and the themed face of the image buttons from colours the caller has already
 * looked up. The raised frame is a single two-tone rectangle, while the bevelled one is built from
 * short lines through FramePainter, which turns them into solid fills. Nothing here fills the
 * inside of the two frames, so callers paint background and picture first and the frame on top.
 */
#include "shell/controls/buttons/button_frames.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "platform/gdi/sys_colors.h"
#include "shell/controls/services/theme_drawing.h"

namespace {

struct Line {
  int x1, y1, x2, y2;
};

// Lines in coordinates relative to origin; each leaves out its end point.
// Drawn with solid fills only (pixels too): no pens to make, and the DC
// keeps drawing in one go instead of switching to pixel access.
class FramePainter {
 public:
  FramePainter(CDC* dc, POINT origin) : dc_(dc), origin_(origin) {}
  void Lines(COLORREF colour, std::initializer_list<Line> lines) {
    for (const Line& l : lines) Draw(colour, l);
  }
  void Pixel(COLORREF colour, int x, int y) { dc_->FillSolidRect(origin_.x + x, origin_.y + y, 1, 1, colour); }

 private:
  void Draw(COLORREF colour, const Line& l) {
    const int x1 = origin_.x + l.x1, y1 = origin_.y + l.y1, x2 = origin_.x + l.x2, y2 = origin_.y + l.y2;
    if (y1 == y2) {
      // The end point is left out in either direction: from 5 to 2 this fills 3, 4 and 5, starting
      // at min(5, 3) with a width of 3.
      if (x1 != x2) dc_->FillSolidRect(std::min(x1, x2 + 1), y1, std::abs(x2 - x1), 1, colour);
      return;
    }
    if (x1 == x2) {
      dc_->FillSolidRect(x1, std::min(y1, y2 + 1), 1, std::abs(y2 - y1), colour);
      return;
    }
    // Bresenham for the slanted corner cuts.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy, x = x1, y = y1;
    // Stops before plotting the end point. A cut from (19,0) to (21,2) plots (19,0) and (20,1) and
    // leaves (21,2) to the line that starts there.
    while (x != x2 || y != y2) {
      dc_->FillSolidRect(x, y, 1, 1, colour);
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  }

  CDC* dc_;
  POINT origin_;
};

}  // namespace

// Draw3dRect takes the top and left colour first, so swapping the two makes the frame look pressed
// in.
void DrawRaisedFrame(CDC* dc, const RECT& rect, const ButtonColors& colors, bool sunken) {
  if (sunken)
    dc->Draw3dRect(&rect, colors.darkShadow, colors.highlight);
  else
    dc->Draw3dRect(&rect, colors.highlight, colors.darkShadow);
}

void DrawBevelFrame(CDC* dc, const RECT& rect, const ButtonColors& c, bool sunken) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  FramePainter p(dc, POINT{rect.left, rect.top});
  // A closed loop in which each line starts at the point the one before left out, so no pixel is
  // missed. At each corner three pixels, such as (0,0), (1,0) and (0,1), stay as they were and
  // show the caller's fill.
  p.Lines(kBevelOutline, {{2, 0, w - 3, 0},
                          {w - 3, 0, w - 1, 2},
                          {w - 1, 2, w - 1, h - 3},
                          {w - 1, h - 3, w - 3, h - 1},
                          {w - 3, h - 1, 2, h - 1},
                          {2, h - 1, 0, h - 3},
                          {0, h - 3, 0, 2},
                          {0, 2, 2, 0}});
  if (!sunken) {
    p.Lines(c.face, {{3, 1, w - 3, 1}, {w - 3, 2, w - 2, 3}, {1, 3, 1, h - 3}, {1, h - 4, 3, h - 2}});
    p.Lines(c.highlight, {{w - 4, 2, 1, 2}, {2, 2, 2, h - 3}});
    // This pixel and the shadow one at the opposite corner reach one step further in than the
    // three-pixel band, over the edge of whatever is drawn there.
    p.Pixel(c.highlight, 3, 3);
    p.Lines(
        c.shadow,
        {{w - 3, 3, w - 3, h - 3}, {w - 4, h - 3, 2, h - 3}, {1, 2, 3, 0}, {w - 3, 1, w - 1, 3}, {1, h - 3, 3, h - 1}});
    p.Pixel(c.shadow, w - 4, h - 4);
    p.Lines(c.darkShadow, {{w - 2, 3, w - 2, h - 2}, {w - 3, h - 3, w - 3, h - 1}, {w - 3, h - 2, 2, h - 2}});
  } else {
    p.Lines(c.darkShadow, {{2, 1, w - 3, 1}, {1, 2, 1, h - 2}});
    p.Lines(
        c.shadow,
        {{2, 2, w - 3, 2}, {2, 2, 2, h - 3}, {w - 3, 1, w - 1, 3}, {w - 2, h - 3, w - 4, h - 1}, {2, h - 2, 2, h - 1}});
    p.Lines(c.highlight, {{w - 3, 3, w - 3, h - 2}, {w - 3, h - 3, 2, h - 3}});
    p.Lines(c.face, {{3, h - 2, w - 3, h - 2}, {w - 2, h - 4, w - 2, 2}});
  }
}

void DrawThemedPushFace(CDC* dc, const RECT& rect, const ButtonColors& c, int state) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF tone = state == kThemedPushPressed ? highlight
                        : state == kThemedPushHot   ? BlendColor(highlight, RGB(255, 255, 255), 40)
                                                    : c.shadow;
  // One pixel smaller on each side, which leaves room for the outline drawn last.
  RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  // Only the pressed face ends in a darkened tone; hot and normal differ in the outline alone.
  const COLORREF bottom = state == kThemedPushPressed ? BlendColor(c.face, RGB(0, 0, 0), 10) : c.face;
  ThemeFillGradient(dc, &inner, RGB(255, 255, 255), bottom, TRUE);
  dc->Draw3dRect(&rect, tone, tone);
}
