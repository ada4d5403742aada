// The caret: one per thread, owned by a window, drawn by inverting its
// rectangle over the window's client area and blinking on the layer's own
// timer (WM_SYSTIMER, every GetCaretBlinkTime milliseconds of the program's
// clock). It is hidden as many times as HideCaret was called more than
// ShowCaret; a new caret starts hidden once.
#pragma once

#include "platform/win/windows/window.h"

class QImage;

// Replaces the thread's caret: with no bitmap a solid one of width by height
// (0 takes the border width, 1 pixel); (HBITMAP)1 makes it gray (every
// other pixel inverted); a bitmap gives its size and shape (its colours are
// XORed onto the window, so black leaves the window as it is).
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
// Null window: the caret wherever it is; otherwise only the owner's.
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
// In the owner's client coordinates.
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT uMSeconds);

namespace pl {

// Where the caret shows on a window now (blink phase and hiding included):
// false when it shows nowhere on it. shape, when asked, is the image to XOR
// onto the rectangle, or null for a solid caret.
bool CaretShownOn(HWND hwnd, RECT& clientRect, const QImage** shape = nullptr);
// Drops the caret of a window being destroyed.
void ForgetCaret(HWND hwnd);

}  // namespace pl
