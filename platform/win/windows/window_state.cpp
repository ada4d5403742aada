/*
 * Switches windows on and off for input, tracks which window has the mouse capture, keeps named
 * values on windows and finds top-level windows. Enabled state and properties live in the window
 * table and are touched under its lock, while the capture is a variable of each thread. Messages
 * are sent only with the lock let go, since a window procedure may call back into these functions
 * and the lock is not recursive. Disabling a window also takes the focus away from it and its
 * children and ends a capture held there.
 */
#include "platform/win/windows/window_state.h"

#include <QString>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget.h"
#include "platform/win/messages/atom_table.h"
#include "platform/win/windows/window_table.h"

namespace {

thread_local HWND capture = nullptr;

// A property or class name given as text or as an atom, in the form kept.
std::u16string NameKey(LPCWSTR name) {
  // Values from 1 to 0xFFFF are atoms, not pointers. Both forms end as upper-case text, so an atom
  // for "Abc" and the string "aBC" find the same entry.
  const auto value = reinterpret_cast<ULONG_PTR>(name);
  std::u16string text =
      value != 0 && value <= 0xFFFF ? pl::UserAtomName(static_cast<ATOM>(value)) : std::u16string(name);
  return QString::fromStdU16String(text).toUpper().toStdU16String();
}

bool IsAtomName(LPCWSTR name) {
  const auto value = reinterpret_cast<ULONG_PTR>(name);
  return value != 0 && value <= 0xFFFF;
}

}  // namespace

namespace pl {

HWND CaptureWindow() { return capture; }

void ForgetCapture(HWND hwnd) {
  if (capture == hwnd) capture = nullptr;
}

}  // namespace pl

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  bool wasDisabled;
  {
    auto lock = pl::LockWindows();
    pl::WindowObject* window = pl::LookupWindow(hWnd);
    if (!window) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (window->style & WS_DISABLED) != 0;
    // Already in the state asked for, so no message goes out: a disabled window with bEnable FALSE
    // compares true with true.
    if (wasDisabled == !bEnable) return wasDisabled;
    window->style = bEnable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
  }
  if (!bEnable) {
    if (GetFocus() == hWnd || IsChild(hWnd, GetFocus())) SetFocus(nullptr);
    // A gesture in the window or in one of its children cannot go on while it
    // takes no input (a modal box comes up over it): the system ends it.
    if (capture && (capture == hWnd || IsChild(hWnd, capture))) {
      SendMessageW(capture, WM_CANCELMODE, 0, 0);
      // The handler of WM_CANCELMODE may have released the capture or moved it elsewhere, so it is
      // looked at afresh.
      if (capture && (capture == hWnd || IsChild(hWnd, capture))) ReleaseCapture();
    }
  }
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  return window && !(window->style & WS_DISABLED);
}

HWND SetCapture(HWND hWnd) {
  const HWND previous = capture;
  // A window of another thread, or a dead handle (whose thread is 0), leaves the capture as it is.
  if (hWnd && pl::WindowThread(hWnd) != GetCurrentThreadId()) return previous;
  // Stored before the message goes out, so a WM_CAPTURECHANGED handler that asks GetCapture sees
  // the new holder.
  capture = hWnd;
  if (previous && previous != hWnd) SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return previous;
}

BOOL ReleaseCapture() {
  const HWND previous = capture;
  capture = nullptr;
  if (previous) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return capture; }

BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window || !lpString) {
    SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!IsAtomName(lpString)) pl::AddUserAtom(lpString);
  window->properties[NameKey(lpString)] = hData;
  return TRUE;
}

HANDLE GetPropW(HWND hWnd, LPCWSTR lpString) {
  auto lock = pl::LockWindows();
  const pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window || !lpString) return nullptr;
  auto it = window->properties.find(NameKey(lpString));
  return it == window->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString) {
  auto lock = pl::LockWindows();
  pl::WindowObject* window = pl::LookupWindow(hWnd);
  if (!window || !lpString) return nullptr;
  auto it = window->properties.find(NameKey(lpString));
  if (it == window->properties.end()) return nullptr;
  HANDLE data = it->second;
  window->properties.erase(it);
  return data;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  std::shared_ptr<const pl::WindowClass> wanted;
  if (lpClassName) {
    wanted = pl::FindWindowClass(lpClassName);
    if (!wanted) return nullptr;
  }
  for (HWND hwnd : pl::TopLevelWindows()) {
    // The handles were gathered under a lock since released, so a window may be gone by now and
    // each is looked up again.
    auto lock = pl::LockWindows();
    const pl::WindowObject* window = pl::LookupWindow(hwnd);
    if (!window) continue;
    if (wanted && window->windowClass->atom != wanted->atom) continue;
    if (lpWindowName && window->text != lpWindowName) continue;
    return hwnd;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}
