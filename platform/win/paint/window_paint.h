// Painting windows. A window with a widget draws on its surface, a bitmap of
// its client size that the widget shows; WM_PAINT comes for the invalid part
// when the toolkit paints (so from PumpUntilIdle or the message loop), or at
// once from UpdateWindow. Windows without a widget have nothing to paint.
#pragma once

#include "platform/gdi/wingdi.h"
#include "platform/win/windows/window.h"

constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_PRINTCLIENT = 0x0318;

constexpr LPARAM PRF_CHECKVISIBLE = 0x01;
constexpr LPARAM PRF_NONCLIENT = 0x02;
constexpr LPARAM PRF_CLIENT = 0x04;
constexpr LPARAM PRF_ERASEBKGND = 0x08;
constexpr LPARAM PRF_CHILDREN = 0x10;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Null rect: the whole client area.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
// The bounds of the invalid part (empty when none); with bErase, a pending
// erase is done now. True when there is an invalid part.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Sends WM_PAINT now when part of the window is invalid.
BOOL UpdateWindow(HWND hWnd);

// A DC on the surface clipped to the invalid part, which becomes valid;
// WM_ERASEBKGND first when an erase is pending. Null for a window that
// cannot paint.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// A DC on the whole client surface; ReleaseDC shows what was drawn. A null
// window stands for the screen: a DC for measuring, compatible with it.
HDC GetDC(HWND hWnd);
// The same surface: the layer draws the non-client area itself (WM_NCPAINT).
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
