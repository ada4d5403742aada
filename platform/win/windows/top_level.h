// What top-level windows alone take: system commands, icons, palette
// messages and the minimized state.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/win/windows/window_state.h"  // WM_CANCELMODE

// WM_SYSCOMMAND's commands; the low four bits of wParam are the system's.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// The display's size or depth changed (sent to top-level windows).
constexpr UINT WM_DISPLAYCHANGE = 0x007E;

// The window's icons (ICON_SMALL, ICON_BIG); the caller keeps owning them.
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// A window about to be active may realize its palette; one that changed
// the system palette tells the others (wParam: the window).
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;

// SW_MINIMIZE, SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE make a window an
// icon until a show command of another kind.
BOOL IsIconic(HWND hWnd);
