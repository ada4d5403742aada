/*
 * Keeps the thread's caret as an owner, a rectangle, a hide count and a blink phase, without
 * drawing it. A visible change asks for a repaint of the rectangle, and CaretShownOn then tells
 * whether, where and in which shape the caret is to be drawn. The state is thread_local, so each
 * thread sees only its own caret; the blink time is shared by all of them.
 */
#include "platform/win/input/caret.h"

#include <algorithm>
#include <atomic>

#include <QImage>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_table.h"

namespace {

constexpr UINT_PTR kBlinkTimer = 0xCA12E7;

struct Caret {
  HWND owner = nullptr;
  SIZE size = {0, 0};
  POINT pos = {0, 0};
  int hidden = 1;   // shown while 0
  bool on = false;  // blink phase
  QImage shape;     // null for a solid caret
};

// A marker, not a real bitmap: CreateCaret compares against it before it looks the handle up as
// one.
const HBITMAP kGrayCaret = reinterpret_cast<HBITMAP>(1);

// A checkerboard: white where x + y is even, black where it is odd. Pixel (0, 0) inverts, (1, 0)
// stays, (1, 1) inverts again. The sides are at least 1, so the image is never empty.
QImage GrayShape(SIZE size) {
  QImage gray(std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1), QImage::Format_RGB32);
  for (int y = 0; y < gray.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
    for (int x = 0; x < gray.width(); ++x) line[x] = (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  return gray;
}

thread_local Caret caret;
std::atomic<UINT> blinkTime{530};

// Redraws the caret's rectangle on its owner.
void Redraw() {
  if (!caret.owner) return;
  const RECT box{caret.pos.x, caret.pos.y, caret.pos.x + caret.size.cx, caret.pos.y + caret.size.cy};
  pl::RepaintClient(caret.owner, &box);
}

void CALLBACK Blink(HWND, UINT, UINT_PTR, DWORD) {
  if (!caret.owner || caret.hidden > 0) return;
  caret.on = !caret.on;
  Redraw();
}

// The phase starts as on, so the first tick, a full interval later, turns the caret off. The
// interval is handed over here, so a changed blink time needs another call.
void RestartBlink() {
  if (!caret.owner) return;
  caret.on = true;
  pl::SetSystemTimer(caret.owner, kBlinkTimer, blinkTime, &Blink);
}

bool OwnedByCaller(HWND hwnd) { return hwnd == nullptr || hwnd == caret.owner; }

}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  if (!IsWindow(hWnd) || GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Comes after the check, so a failed call keeps the old caret, and before the new owner is
  // stored, because the old timer and rectangle belong to the old owner.
  DestroyCaret();
  caret.owner = hWnd;
  caret.size =
      SIZE{nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER), nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER)};
  // The caller may delete its bitmap: the caret keeps a copy.
  if (hBitmap == kGrayCaret) {
    caret.shape = GrayShape(caret.size);
  } else if (const gdi::Bitmap* bitmap = gdi::AsBitmap(hBitmap); bitmap && !bitmap->image.isNull()) {
    caret.shape = bitmap->image.convertToFormat(QImage::Format_RGB32);
    caret.size = SIZE{caret.shape.width(), caret.shape.height()};
  }
  caret.pos = POINT{0, 0};
  caret.hidden = 1;
  caret.on = false;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!caret.owner) return FALSE;
  pl::KillSystemTimer(caret.owner, kBlinkTimer);
  // Needs the owner and the rectangle, so the reset comes last.
  Redraw();
  caret = Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  if (!caret.owner || !OwnedByCaller(hWnd) || caret.hidden == 0) return FALSE;
  // Only the step to 0 shows the caret. After two hides the count is 2: the first show makes it 1
  // and still answers TRUE, the second shows it.
  if (--caret.hidden == 0) {
    RestartBlink();
    Redraw();
  }
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  if (!caret.owner || !OwnedByCaller(hWnd)) return FALSE;
  if (caret.hidden++ == 0) {
    pl::KillSystemTimer(caret.owner, kBlinkTimer);
    Redraw();
  }
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  if (!caret.owner) return FALSE;
  // An unchanged position returns early and leaves the blink phase alone.
  if (caret.pos.x == X && caret.pos.y == Y) return TRUE;
  // Asks for a repaint of the old place while pos still names it; the call further down covers the
  // new one.
  Redraw();
  caret.pos = POINT{X, Y};
  // A moved caret shows at once and starts its blink again.
  if (caret.hidden == 0) RestartBlink();
  Redraw();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  if (!lpPoint || !caret.owner) return FALSE;
  *lpPoint = caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return blinkTime; }

BOOL SetCaretBlinkTime(UINT uMSeconds) {
  blinkTime = std::max<UINT>(uMSeconds, USER_TIMER_MINIMUM);
  if (caret.owner && caret.hidden == 0) RestartBlink();
  return TRUE;
}

namespace pl {

bool CaretShownOn(HWND hwnd, RECT& clientRect, const QImage** shape) {
  if (!caret.owner || caret.owner != hwnd || caret.hidden > 0 || !caret.on) return false;
  clientRect = RECT{caret.pos.x, caret.pos.y, caret.pos.x + caret.size.cx, caret.pos.y + caret.size.cy};
  // The pointer leads into the thread's caret and holds only until that caret is replaced or
  // destroyed.
  if (shape) *shape = caret.shape.isNull() ? nullptr : &caret.shape;
  return true;
}

void ForgetCaret(HWND hwnd) {
  if (caret.owner == hwnd) DestroyCaret();
}

}  // namespace pl
