/*
 * Fades a target window in or out by laying a child window over it and painting blended copies of
 * a snapshot there. Start must succeed before Run, which relies on the window and the target
 * pointer it sets. Run prepares both pictures in memory, then mixes them at each alpha and sleeps
 * in between, so its caller waits until the fade is over. The cover window still stands when Run
 * returns.
 */
#include "shell/app/frames/document/fader_wnd.h"

#include <algorithm>

#include "foundation/drawing/ui_look.h"
#include "platform/base/system/show_window.h"
#include "platform/base/time/clock.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/win/paint/print_window.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_pos.h"

namespace {

constexpr int kAlphaStep = 16;
constexpr int kOpaque = 255;

}  // namespace

std::vector<int> FadeAlphaSteps() {
  std::vector<int> steps;
  // The loop ends at 240, since the next step, 256, would not fit the byte that holds the alpha.
  // Adding 255 separately lets the fade end exactly opaque, or at 0 when reversed.
  for (int alpha = 0; alpha < kOpaque; alpha += kAlphaStep) steps.push_back(alpha);
  steps.push_back(kOpaque);
  return steps;
}

BOOL FaderWnd::Start(CWnd* frame, CWnd* target, bool fadeIn, int bandHeight) {
  if (!frame || !target) return FALSE;
  // The target is borrowed, not owned, and must live until Run has finished.
  target_ = target;
  fadeIn_ = fadeIn;
  bandHeight_ = bandHeight;
  RECT place;
  target->GetWindowRect(&place);
  POINT topLeft{place.left, place.top};
  frame->ScreenToClient(&topLeft);
  if (!Create(nullptr, u"", WS_CHILD | WS_VISIBLE,
              RECT{topLeft.x, topLeft.y, topLeft.x + place.right - place.left, topLeft.y + place.bottom - place.top},
              frame, 0))
    return FALSE;
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void FaderWnd::DrawBackground(HDC dc, const RECT& area) const {
  UILook* look = GetUILook();
  const COLORREF face = look ? look->UIColors().face : ::GetSysColor(COLOR_BTNFACE);
  const COLORREF light = look ? look->UIColors().faceLight : ::GetSysColor(COLOR_3DLIGHT);
  // The band is cut to the area: a height of 40 in an area 30 high fills 0 to 30 and leaves the
  // rest empty.
  const RECT band{area.left, area.top, area.right, std::min<int>(area.top + bandHeight_, area.bottom)};
  if (band.bottom > band.top) {
    if (look) {
      look->DrawGradient(dc, band, light, face, true);
    } else {
      HBRUSH plain = ::CreateSolidBrush(light);
      ::FillRect(dc, &band, plain);
      ::DeleteObject(plain);
    }
  }
  HBRUSH brush = ::CreateSolidBrush(face);
  RECT rest{area.left, std::max<int>(band.bottom, area.top), area.right, area.bottom};
  ::FillRect(dc, &rest, brush);
  ::DeleteObject(brush);
}

void FaderWnd::Run() {
  RECT area;
  GetClientRect(&area);
  HDC screen = ::GetDC(m_hWnd);
  HDC snapshot = ::CreateCompatibleDC(screen);
  HBITMAP snapshotBits = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
  // The previous bitmap is kept so that it can be selected back at the end, as a bitmap still
  // selected into a device context cannot be deleted.
  HGDIOBJ oldSnapshot = ::SelectObject(snapshot, snapshotBits);
  DrawBackground(snapshot, area);
  // The target's whole picture, its children included (it may be hidden
  // still): its own surface alone holds none of what its bars draw.
  ::PrintWindow(target_->m_hWnd, snapshot, 0);
  // The background is the same at every step: drawn once, copied under each.
  HDC background = ::CreateCompatibleDC(screen);
  HBITMAP backgroundBits = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ oldBackground = ::SelectObject(background, backgroundBits);
  DrawBackground(background, area);
  // Blending happens in this third bitmap, so the screen receives finished pictures only and does
  // not flicker.
  HDC frame = ::CreateCompatibleDC(screen);
  HBITMAP frameBits = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
  HGDIOBJ oldFrame = ::SelectObject(frame, frameBits);
  for (int alpha : FadeAlphaSteps()) {
    // A fade out runs the same steps backwards: alpha 16 is drawn as 239.
    const int shown = fadeIn_ ? alpha : kOpaque - alpha;
    ::BitBlt(frame, 0, 0, area.right, area.bottom, background, 0, 0, SRCCOPY);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(shown), 0};
    ::AlphaBlend(frame, 0, 0, area.right, area.bottom, snapshot, 0, 0, area.right, area.bottom, blend);
    ::BitBlt(screen, 0, 0, area.right, area.bottom, frame, 0, 0, SRCCOPY);
    drawnAlphas_.push_back(shown);
    stepTicks_.push_back(pl::Clock::TickMilliseconds());
    pl::Clock::Sleep(kFadeStepDelayMs);
  }
  ::SelectObject(frame, oldFrame);
  ::DeleteObject(frameBits);
  ::DeleteDC(frame);
  ::SelectObject(background, oldBackground);
  ::DeleteObject(backgroundBits);
  ::DeleteDC(background);
  ::SelectObject(snapshot, oldSnapshot);
  ::DeleteObject(snapshotBits);
  ::DeleteDC(snapshot);
  ::ReleaseDC(m_hWnd, screen);
  target_->ShowWindow(fadeIn_ ? SW_SHOWNA : SW_HIDE);
}
