// Windows and their messages. This slice has message-only windows (parent
// HWND_MESSAGE) and windows without a display; a later slice adds painting
// and input to the same windows.
//
// SendMessage to a window of the calling thread calls its procedure; to a
// window of another thread it waits while that thread serves it inside its
// next GetMessage or PeekMessage (messages sent to the waiting thread are
// served meanwhile, so two threads sending to each other do not deadlock).
// PostMessage works from any thread. WM_TIMER is made only when no posted
// message is waiting, and timers run on the program's clock
// (platform/base/time/clock.h), so they fire in virtual time without sleeping.
#pragma once

#include "platform/base/system/winerror.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window_class.h"

// The class's procedure gets WM_NCCREATE (FALSE aborts) and WM_CREATE (-1
// aborts) before this returns. Null, with the last error set, on failure.
HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// Sends WM_DESTROY, destroys the children, sends WM_NCDESTROY and frees the
// handle. Only the window's own thread may destroy it (ERROR_ACCESS_DENIED).
BOOL DestroyWindow(HWND hWnd);
// Safe with any value, including handles of destroyed windows.
BOOL IsWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// GWLP_WNDPROC, GWLP_HINSTANCE, GWLP_HWNDPARENT, GWLP_ID, GWL_STYLE,
// GWL_EXSTYLE, GWLP_USERDATA, or a byte offset into the class's extra
// window bytes. Set answers the previous value.
LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// 0, with ERROR_INVALID_WINDOW_HANDLE, for a window that is none.
LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// A null window posts to the calling thread; HWND_BROADCAST posts to every
// top-level window (message-only windows excluded).
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure, or the timer procedure a WM_TIMER carries
// (only one that is set for that timer).
LRESULT DispatchMessageW(const MSG* lpMsg);

// The same name (ignoring case) gives the same number, 0xC000 to 0xFFFF.
UINT RegisterWindowMessageW(LPCWSTR lpString);

// For a window of the calling thread, or with hWnd null a timer of the
// thread (whose id the call chooses). Elapse is clamped to 10 ms .. 0x7FFFFFFF.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace pl {
// Called once, on the calling thread, for the next window it creates: after
// the window has its handle and before its first message, so a framework
// object can take the window over from its start. One at a time.
using CreationHook = void (*)(HWND hwnd, void* context);
void SetCreationHook(CreationHook hook, void* context);
}  // namespace pl

inline HWND CreateWindowEx(DWORD e, LPCTSTR c, LPCTSTR n, DWORD s, int x, int y, int w, int h, HWND p, HMENU m,
                           HINSTANCE i, LPVOID l) {
  return CreateWindowExW(e, c, n, s, x, y, w, h, p, m, i, l);
}
inline LONG_PTR GetWindowLongPtr(HWND h, int i) { return GetWindowLongPtrW(h, i); }
inline LONG_PTR SetWindowLongPtr(HWND h, int i, LONG_PTR v) { return SetWindowLongPtrW(h, i, v); }
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
inline LRESULT CallWindowProc(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProcW(p, h, m, w, l); }
inline LRESULT SendMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessageW(h, m, w, l); }
inline BOOL PostMessage(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessageW(h, m, w, l); }
inline LRESULT DispatchMessage(const MSG* m) { return DispatchMessageW(m); }
inline UINT RegisterWindowMessage(LPCTSTR s) { return RegisterWindowMessageW(s); }
