/*
 * Draws and moves windows through plain GDI and window calls, with no state kept between calls.
 * The drawing routines select their pens, brushes, modes and colours into the caller's or the
 * screen's device context and put the old ones back before deleting their own. The animations run
 * to their end inside the call, so the caller waits for them. Sliding and child clipping both work
 * from a window's rectangle converted to its parent's client coordinates.
 */
#include "shell/app/frames/window_drawing.h"

#include <cmath>

#include "platform/afx/wnd.h"
#include "platform/base/time/clock.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr int kDialogOffset = 25;
// Pattern AND destination.
constexpr DWORD kPatternAnd = 0x00A000C9;

// Each coordinate taken down to the multiple of 8 below it.
int BrushOrigin(int coordinate) { return ((coordinate % 8) + 8) % 8; }

// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND window, HWND parent) {
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  MapWindowPoints(nullptr, parent, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// UpdateWindow paints the uncovered part before the next step, and the sleep sets the pace: a
// slide of 100 pixels takes at least about 200 ms.
void MoveTo(HWND window, int x, int y, HWND repaint) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(repaint);
  Sleep(2);
}

}  // namespace

// LineTo leaves out its end point, so each corner of an ordinary rectangle is drawn once. Under an
// inverting mode a corner drawn twice would vanish.
void DrawRectOutline(HDC dc, int left, int top, int right, int bottom) {
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right, top);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  LineTo(dc, left, top);
}

// Interpolates the centre and the half sizes. From {0,0,100,100} to {200,200,400,300} in 2 steps,
// step 1 has centre (175,150) and half sizes 75 and 50, giving {100,100,250,200}. With no steps
// the first outline is drawn and erased at once.
void DrawZoomRects(const RECT& from, const RECT& to, int steps, DWORD delayMs) {
  const HDC dc = GetDC(nullptr);
  if (!dc) return;
  // R2_NOT inverts the screen whatever the pen's colour, so a second identical outline restores
  // the pixels.
  const int savedRop = SetROP2(dc, R2_NOT);
  const int savedMode = SetBkMode(dc, TRANSPARENT);
  const HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  const HGDIOBJ savedPen = SelectObject(dc, pen);
  const double startX = (from.left + from.right) / 2.0, startY = (from.top + from.bottom) / 2.0;
  const double startW = (from.right - from.left) / 2.0, startH = (from.bottom - from.top) / 2.0;
  const double endX = (to.left + to.right) / 2.0, endY = (to.top + to.bottom) / 2.0;
  const double endW = (to.right - to.left) / 2.0, endH = (to.bottom - to.top) / 2.0;
  RECT last = from;
  DrawRectOutline(dc, last.left, last.top, last.right, last.bottom);
  for (int step = 1; step <= steps; ++step) {
    const double t = static_cast<double>(step) / steps;
    const double x = startX + (endX - startX) * t, y = startY + (endY - startY) * t;
    const double w = startW + (endW - startW) * t, h = startH + (endH - startH) * t;
    // Drawing the last one again inverts it back.
    DrawRectOutline(dc, last.left, last.top, last.right, last.bottom);
    last = RECT{static_cast<LONG>(std::lround(x - w)), static_cast<LONG>(std::lround(y - h)),
                static_cast<LONG>(std::lround(x + w)), static_cast<LONG>(std::lround(y + h))};
    DrawRectOutline(dc, last.left, last.top, last.right, last.bottom);
    // The unsigned difference stays right when the tick count wraps round to zero.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < delayMs) {
    }
  }
  // Takes the last outline off the screen, which leaves it as it was found.
  DrawRectOutline(dc, last.left, last.top, last.right, last.bottom);
  SelectObject(dc, savedPen);
  DeleteObject(pen);
  SetBkMode(dc, savedMode);
  SetROP2(dc, savedRop);
  ReleaseDC(nullptr, dc);
}

void SlideWindow(CWnd* window, bool show, CWnd* repaint) {
  if (window == nullptr || !window->m_hWnd) return;
  const HWND hwnd = window->m_hWnd;
  if ((IsWindowVisible(hwnd) != FALSE) == show) return;
  const HWND painted = repaint && repaint->m_hWnd ? repaint->m_hWnd : hwnd;
  CWnd* parentWindow = window->GetParent();
  const HWND parent = parentWindow ? parentWindow->m_hWnd : nullptr;
  const RECT place = parent ? RectInParent(hwnd, parent) : RECT{};
  const int height = place.bottom - place.top;
  if (show) {
    RECT client{};
    // The parent grows by what is missing: with its client bottom at 100 and the child's at 130,
    // its outer height gains 30.
    if (parent && GetClientRect(parent, &client) && client.bottom < place.bottom) {
      RECT outer{};
      GetWindowRect(parent, &outer);
      SetWindowPos(parent, nullptr, 0, 0, outer.right - outer.left,
                   outer.bottom - outer.top + (place.bottom - client.bottom),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Starts a full height above its place and at the bottom of the z-order, so siblings cover it
    // as it comes down. With top 40 and height 30 it appears at y 10, and the loop moves it from
    // 11 to 40.
    SetWindowPos(hwnd, HWND_BOTTOM, place.left, place.top - height, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    for (int y = place.top - height + 1; y <= place.top; ++y) MoveTo(hwnd, place.left, y, painted);
    return;
  }
  // Goes below its siblings before it moves, so that it slides away underneath them.
  SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  for (int y = place.top - 1; y >= place.top - height; --y) MoveTo(hwnd, place.left, y, painted);
  ShowWindow(hwnd, SW_HIDE);
  // Puts the hidden window back in its place, because the next show reads the target position from
  // the window's own rectangle.
  SetWindowPos(hwnd, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OffsetDialogFromParent(CWnd* dialog, CWnd* owner) {
  if (dialog == nullptr || !dialog->m_hWnd) return;
  if (owner == nullptr) owner = dialog->GetParent();
  if (owner == nullptr || !owner->m_hWnd) return;
  RECT ownerRect{};
  GetWindowRect(owner->m_hWnd, &ownerRect);
  SetWindowPos(dialog->m_hWnd, nullptr, ownerRect.left + kDialogOffset, ownerRect.top + kDialogOffset, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One bits of the pattern take the background colour, white here, and AND with white leaves a
// pixel alone. Zero bits take the text colour the device context already has.
BOOL ShadeRect(HDC dc, const RECT& rect) {
  static const WORD kRows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
  const HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
  if (!pattern) return FALSE;
  const HBRUSH brush = CreatePatternBrush(pattern);
  // The brush does not need the bitmap once it is created, so it is freed here for both outcomes.
  DeleteObject(pattern);
  if (!brush) return FALSE;
  // The brush origin is in device units, hence the conversion. Its remainder by 8 starts the
  // pattern at the rectangle's corner: 13 gives 5, and so does -3.
  POINT origin{rect.left, rect.top};
  LPtoDP(dc, &origin, 1);
  POINT savedOrigin{};
  SetBrushOrgEx(dc, BrushOrigin(origin.x), BrushOrigin(origin.y), &savedOrigin);
  const COLORREF savedBack = SetBkColor(dc, RGB(255, 255, 255));
  const HGDIOBJ savedBrush = SelectObject(dc, brush);
  const BOOL done = PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kPatternAnd);
  SelectObject(dc, savedBrush);
  SetBkColor(dc, savedBack);
  SetBrushOrgEx(dc, savedOrigin.x, savedOrigin.y, nullptr);
  DeleteObject(brush);
  return done;
}

// Two passes with the same brush. Where it shows the text colour, AND with white and then OR with
// black change nothing. Where it shows the background, the pixel ends as the colour itself: 0x12
// AND 0xF0 is 0x10, and OR 0xF0 makes 0xF0. The answer is 1 regardless of the painting calls.
int TintRect(HDC dc, const RECT& rect, COLORREF color) {
  const HRGN region = CreateRectRgnIndirect(&rect);
  const HBRUSH halftone = CreateHalftoneBrush();
  const HGDIOBJ savedPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const HGDIOBJ savedBrush = SelectObject(dc, halftone);
  const int savedRop = SetROP2(dc, R2_MASKPEN);
  const COLORREF savedBack = SetBkColor(dc, color);
  const COLORREF savedText = SetTextColor(dc, RGB(255, 255, 255));
  PaintRgn(dc, region);
  SetROP2(dc, R2_MERGEPEN);
  SetTextColor(dc, RGB(0, 0, 0));
  PaintRgn(dc, region);
  SetTextColor(dc, savedText);
  SetBkColor(dc, savedBack);
  SetROP2(dc, savedRop);
  SelectObject(dc, savedBrush);
  SelectObject(dc, savedPen);
  DeleteObject(halftone);
  DeleteObject(region);
  return 1;
}

ClipRegionScope::ClipRegionScope(HDC dc, const RECT& rect)
    : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)), hadRegion_(false), region_(nullptr), set_(false) {
  // GetClipRgn copies into a region that must already exist, and answers 1 just when the context
  // had a clip region.
  hadRegion_ = GetClipRgn(dc_, saved_) == 1;
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  // Clip regions are in device units, unlike the rectangle passed in.
  LPtoDP(dc_, corners, 2);
  region_ = CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  set_ = region_ && SelectClipRgn(dc_, region_) != ERROR;
}

ClipRegionScope::~ClipRegionScope() {
  // Selecting null removes the clipping, which is the earlier state when there was no region. If
  // the constructor's selection failed, the context is left alone.
  if (set_) SelectClipRgn(dc_, hadRegion_ ? saved_ : nullptr);
  // SelectClipRgn works on a copy, so both regions still belong to this object.
  if (region_) DeleteObject(region_);
  DeleteObject(saved_);
}

// The rectangle is in the parent's client coordinates while ExcludeClipRect takes logical ones, so
// the context must map the two one to one. The exclusion lasts until the context's clipping is
// changed or restored.
void ExcludeChildFromClip(CWnd* parent, HDC dc, CWnd* child) {
  if (child == nullptr || !child->m_hWnd || parent == nullptr) return;
  const RECT rect = RectInParent(child->m_hWnd, parent->m_hWnd);
  ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
}
