// A window's enabled state, mouse capture, named properties, and finding
// top-level windows by class and title.
#pragma once

#include "platform/win/windows/window.h"

// A disabled window gets no mouse or keyboard input. WM_ENABLE tells it of
// a change; answers whether it was disabled before.
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// While a window of the thread has the capture, the mouse messages the
// thread's widgets make go to it, at its client coordinates.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Ends whatever mouse gesture a window is in (a modal box comes up).
constexpr UINT WM_CANCELMODE = 0x001F;

// Names compare ignoring case; an atom (MAKEINTATOM) names its atom's text.
BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData);
HANDLE GetPropW(HWND hWnd, LPCWSTR lpString);
HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString);
inline BOOL SetProp(HWND h, LPCWSTR s, HANDLE d) { return SetPropW(h, s, d); }
inline HANDLE GetProp(HWND h, LPCWSTR s) { return GetPropW(h, s); }
inline HANDLE RemoveProp(HWND h, LPCWSTR s) { return RemovePropW(h, s); }

// The first top-level window (message-only ones excluded) of that class and
// title; a null class or title matches any.
HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
inline HWND FindWindow(LPCWSTR c, LPCWSTR n) { return FindWindowW(c, n); }
