// Windows on the screen: each window that is not message-only and belongs
// to the thread running the toolkit is backed by a widget, and the widget's
// input arrives as window messages. Mouse and keyboard messages are posted
// (GetMessage/PeekMessage retrieve them, so PreTranslateMessage sees them);
// focus, size and move messages are sent. Windows of other threads stay
// without a widget and receive only what the program sends or posts.
#pragma once

#include "platform/base/system/show_window.h"
#include "platform/win/windows/window.h"

constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;

constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// The numeric keypad's operator keys.
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_NUMLOCK = 0x90;

// Visibility and place. MoveWindow is SetWindowPos (window_pos.h) without a
// z-order change: WM_MOVE and WM_SIZE come for what changed.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
// In screen coordinates: a top-level window's place is on the screen, a
// child's inside its parent's client area.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// The visible window under the screen point, the innermost child first;
// null over no window of the program.
HWND WindowFromPoint(POINT Point);
// Whether the screen point shows a window of the program, and not a window
// of another program stacked over the program's windows there.
BOOL IsProgramWindowAt(POINT Point);

// The calling thread's keyboard focus: WM_KILLFOCUS to the window losing it
// (wParam the window gaining it), then WM_SETFOCUS to the new one (wParam the
// old). Answers the window that had it.
HWND SetFocus(HWND hWnd);
HWND GetFocus();

// Key states as of the keyboard message being handled (as input has brought
// them when none waits): 0x8000 (0x80 in GetKeyState's low byte too) while
// down, bit 0 toggled at each press. GetAsyncKeyState answers the state now.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
// All 256 key states at once, each as GetKeyState's low byte; writing them
// back changes what later GetKeyState calls answer.
BOOL GetKeyboardState(BYTE* states);
BOOL SetKeyboardState(const BYTE* states);

// Where the mouse was, on the screen, at the mouse input the thread handles
// now (the last the toolkit brought): x in the low word, y in the high one,
// each a signed 16-bit value.
DWORD GetMessagePos();

// Two presses of one button within this many milliseconds of the program's
// clock, and a few pixels apart, make a double click in a window whose class
// has CS_DBLCLKS.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT uInterval);

// Characters come with the key that typed them, so there is nothing left to
// translate; kept for loops written against the usual shape.
inline BOOL TranslateMessage(const MSG*) { return FALSE; }
// A key message just taken that the program used as a shortcut: the
// characters the key typed, still waiting behind it, are taken out, so a
// shortcut never types (Ctrl+I types a tab character otherwise).
void DropCharactersOfKey(const MSG& key);
