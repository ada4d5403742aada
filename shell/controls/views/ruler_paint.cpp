/*
 * Paints the two strips and their scales. OnPaint takes the inverted track marks off the window,
 * has DrawRulers draw both strips into an offscreen buffer, copies the parts that need painting
 * and then puts the marks back. When the buffer is not valid, the same drawing goes straight to
 * the window. DrawRulers lays down background, corner dots, frame and separator before the scales,
 * which turn tick lists into lines and numbers measured from the content edge.
 */
#include <algorithm>
#include <cstdio>

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/offscreen_buffer.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "shell/controls/views/ruler_scale.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// Right and bottom are exclusive, so rectangles that merely touch do not intersect. The result is
// written even when the answer is false and is then not usable.
bool IntersectRulerRects(RECT& out, const RECT& a, const RECT& b) {
  out =
      RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

// Every second pixel from the start, while below the end.
void DrawRulerDots(CDC* dc, int x, int y, int end, bool horizontal, COLORREF colour) {
  for (int at = horizontal ? x : y; at < end; at += 2) dc->SetPixelV(horizontal ? at : x, horizontal ? y : at, colour);
}

// LineTo leaves out its end point, so the second point is one past the last pixel drawn. A small
// tick from row 13 to row 9 colours rows 13 to 10, four pixels.
void DrawRulerLine(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

// Units outside 0 to 4 give no ticks, which leaves the strips blank but still framed.
std::vector<RulerTick> RulerTicksFor(int units, int dpi, int origin, int span) {
  if (units == 0) return PixelRulerTicks(origin, span);
  if (units >= 1 && units <= 4) return UnitRulerTicks(units, dpi, origin, span);
  return {};
}

}  // namespace

// Nothing is erased because OnPaint fills the strips itself; erasing first would make them
// flicker.
BOOL CRulerWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CRulerWnd::OnPaint() {
  CPaintDC dc(this);
  if (!visible) return;
  const RECT update = dc.m_ps.rcPaint;
  const RECT client = ClientRect();
  RECT horizontal{};
  RECT vertical{};
  const bool paintHorizontal = IntersectRulerRects(
      horizontal, RECT{client.left, client.top, client.right, horzRulerHeight + drawSeparator}, update);
  const bool paintVertical = IntersectRulerRects(
      vertical, RECT{client.left, client.top, vertRulerWidth + drawSeparator, client.bottom}, update);
  if (!paintHorizontal && !paintVertical) return;
  // The marks live in the window's own pixels. Painting over them while they count as drawn would
  // make the next erase draw them instead, so they go first, and the position is kept because
  // SetTrackPos overwrites it.
  const POINT track{trackX, trackY};
  SetTrackPos(0, 0);
  PushAppPalette(&dc);
  {
    // The inner block ends the buffer's life before the palette is taken out of the window's DC.
    CBufferDC buffer(this, &dc);
    if (buffer.IsValid()) {
      DrawRulers(&buffer);
      if (paintHorizontal) buffer.BlitTo(&dc, horizontal);
      if (paintVertical) buffer.BlitTo(&dc, vertical);
    } else {
      DrawRulers(&dc);
    }
  }
  PopAppPalette(&dc);
  // During an origin drag the crosshair replaces the track marks, so they stay away.
  if (!isDragging) SetTrackPos(track.x, track.y);
}

void CRulerWnd::DrawRulers(CDC* dc) {
  const RECT client = ClientRect();
  // The saved state is restored before the local pen and brush are destroyed, so the DC is never
  // left holding a deleted object. It also takes back the font, text settings and clipping.
  const int saved = dc->SaveDC();
  CPen linePen(PS_SOLID, 0, lineColor);
  dc->SelectObject(&linePen);
  dc->SelectObject(GetRulerFont());
  dc->SetTextColor(lineColor);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextAlign(TA_LEFT | TA_TOP);

  const RECT horizontalStrip{client.left, client.top, client.right, horzRulerHeight};
  const RECT verticalStrip{client.left, client.top, vertRulerWidth, client.bottom};
  CBrush back(backColor);
  dc->FillRect(&horizontalStrip, &back);
  dc->FillRect(&verticalStrip, &back);

  // With strips of 14 and an inset of 5 the dotted lines run along row 9 and column 9, at pixels
  // 0, 2 and so on to 12.
  DrawRulerDots(dc, client.left, horzRulerHeight - cornerDotInset, vertRulerWidth, true, lineColor);
  DrawRulerDots(dc, vertRulerWidth - cornerDotInset, client.top, horzRulerHeight, false, lineColor);

  const int frame = drawFrame ? 1 : 0;
  if (drawFrame) {
    CPen shadow(PS_SOLID, 0, ::GetSysColor(COLOR_BTNSHADOW));
    dc->SelectObject(&shadow);
    DrawRulerLine(dc, client.left, client.top, client.right - 1, client.top);
    DrawRulerLine(dc, client.left, client.top, client.left, client.bottom - 1);
    CPen darkShadow(PS_SOLID, 0, ::GetSysColor(COLOR_3DDKSHADOW));
    dc->SelectObject(&darkShadow);
    DrawRulerLine(dc, client.left + 1, client.top + 1, client.right - 1, client.top + 1);
    DrawRulerLine(dc, client.left + 1, client.top + 1, client.left + 1, client.bottom - 1);
    // Both frame pens end with this block, so the line pen has to be selected again first.
    dc->SelectObject(&linePen);
  }
  if (drawSeparator) {
    DrawRulerLine(dc, client.left + 2 * frame, horzRulerHeight, client.right - frame, horzRulerHeight);
    DrawRulerLine(dc, vertRulerWidth, client.top + 2 * frame, vertRulerWidth, client.bottom - frame);
    if (drawFrame) {
      dc->SetPixelV(client.right - 1, horzRulerHeight, lineColor);
      dc->SetPixelV(vertRulerWidth, client.bottom - 1, lineColor);
    }
  } else {
    // Without a separator just the two inner sides of the corner box are closed, with lines as
    // many pixels thick as the gap.
    for (int i = 0; i < gap; ++i) {
      DrawRulerLine(dc, client.left + 2 * frame, horzRulerHeight + i, vertRulerWidth, horzRulerHeight + i);
      DrawRulerLine(dc, vertRulerWidth + i, client.top + 2 * frame, vertRulerWidth + i, horzRulerHeight);
    }
  }
  CRgn clip;
  if (drawFrame) {
    // Keeps ticks and numbers off the last column and row of a framed ruler.
    clip.CreateRectRgn(client.left, client.top, client.right - 1, client.bottom - 1);
    dc->SelectClipRgn(&clip);
  }
  DrawHorizontalScale(dc, client);
  DrawVerticalScale(dc, client);
  dc->RestoreDC(saved);
}

void CRulerWnd::DrawHorizontalScale(CDC* dc, const RECT& client) {
  const int x0 = vertRulerWidth + gap;
  const int bottom = horzRulerHeight - 1;
  const int top = drawFrame ? 1 : -1;
  // The span ends at the last client column: a width of 400 with the content edge at 15 gives 384,
  // and 15 + 384 = 399.
  for (const RulerTick& tick : RulerTicksFor(units, dc->GetDeviceCaps(LOGPIXELSX), originX, client.right - x0 - 1)) {
    const int x = x0 + tick.offset;
    if (tick.kind == RulerTick::kFull) {
      char16_t text[24];
      char narrow[24];
      const int length = std::snprintf(narrow, sizeof(narrow), "%ld", tick.number);
      // Digits and the minus sign are ASCII, so widening them one by one is enough.
      for (int i = 0; i < length; ++i) text[i] = static_cast<char16_t>(narrow[i]);
      dc->TextOut(x + 2, top, text, length);
      DrawRulerLine(dc, x, bottom, x, top);
    } else {
      DrawRulerLine(dc, x, bottom, x, bottom - (tick.kind == RulerTick::kHalf ? horzHalfTick : horzSmallTick));
    }
  }
}

void CRulerWnd::DrawVerticalScale(CDC* dc, const RECT& client) {
  const int y0 = horzRulerHeight + gap;
  const int right = vertRulerWidth - 1;
  const int left = drawFrame ? 1 : -1;
  for (const RulerTick& tick : RulerTicksFor(units, dc->GetDeviceCaps(LOGPIXELSY), originY, client.bottom - y0 - 1)) {
    const int y = y0 + tick.offset;
    if (tick.kind == RulerTick::kFull) {
      DrawVertNumber(dc, tick.number, drawFrame ? 3 : 1, y + 1);
      DrawRulerLine(dc, right, y, left, y);
    } else {
      DrawRulerLine(dc, right, y, right - (tick.kind == RulerTick::kHalf ? vertHalfTick : vertSmallTick), y);
    }
  }
}

// The digits are stacked 8 pixels apart and the sign is dropped: -120 at y = 30 puts 1, 2 and 0 at
// 30, 38 and 46.
void CRulerWnd::DrawVertNumber(CDC* dc, long value, int x, int y) {
  char digits[24];
  const int length = std::snprintf(digits, sizeof(digits), "%ld", value < 0 ? -value : value);
  for (int i = 0; i < length; ++i) {
    const char16_t character = static_cast<char16_t>(digits[i]);
    dc->TextOut(x, y + 8 * i, &character, 1);
  }
}
