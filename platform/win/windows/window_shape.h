// A window's shape and translucency: the region outside which it shows
// nothing (SetWindowRgn; the window owns the region afterwards) and the
// alpha of a layered window (WS_EX_LAYERED, SetLayeredWindowAttributes).
#pragma once

#include "platform/base/system/windef.h"

constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Null hRgn: the whole window again. The region is in window coordinates.
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
// Copies the window's region into hRgn; ERROR (0) when it has none.
int GetWindowRgn(HWND hWnd, HRGN hRgn);
// Only LWA_ALPHA is honoured: the whole window at bAlpha / 255.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
