// A window's placement: its show state and its place when shown normally.
// Windows of this layer are never minimised or maximised by the system, so
// a placement read back is shown normally (or hidden) at the window's
// rectangle, with no minimised or maximised position.
#pragma once

#include "platform/win/input/window_input.h"

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// FALSE unless length is that of the record (44 bytes on the system the
// program was written for, which its stored placements record).
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Moves the window to the normal rectangle and shows it as showCmd says.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
