// The process's windows: a table of slots, an HWND naming a slot and its
// generation, so a handle kept after DestroyWindow never reaches another
// window. Internal to the window layer; fields are read and written under
// LockWindows().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/windows/window_class.h"

class QWidget;

namespace pl {

struct WindowObject {
  HWND handle = nullptr;
  // Order of making: handles are reused, so they cannot tell it.
  uint64_t madeSerial = 0;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  HWND parent = nullptr;  // HWND_MESSAGE for message-only windows
  std::vector<HWND> children;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;  // a child's control id, else its menu
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  DWORD threadId = 0;
  std::vector<BYTE> extra;
  RECT rect = {};  // in the parent's client area, or on the screen
  bool visible = false;
  bool minimized = false;                       // a top-level window shown as an icon
  HICON icons[2] = {};                          // by ICON_SMALL and ICON_BIG
  std::map<std::u16string, HANDLE> properties;  // by name, ignoring case (kept upper-case)
  bool destroying = false;
  QWidget* widget = nullptr;  // owned; null for windows without a display
  // What is drawn on a window with a widget lands on its surface first (a
  // bitmap of the client size); the widget shows the surface. A resize only
  // drops the bitmap: the next one is made at the size it noted when first
  // drawn on or shown, so a window laid out many times before it paints, or
  // never shown, makes none in between.
  HBITMAP surface = nullptr;
  bool surfaceDue = false;
  SIZE surfaceSize = {};
  HRGN update = nullptr;  // the part waiting for WM_PAINT; null when none
  // What a window's own WM_NCPAINT draws through GetWindowDC: a bitmap of
  // the whole window, made on first use; its non-client part is shown.
  HBITMAP frame = nullptr;
  bool erase = false;
  // The non-client area: its thickness on each side, as WM_NCCALCSIZE
  // answered; the client area is the rest of rect.
  RECT inset = {};
  bool ncActive = false;  // the caption shows the window active
  // The window's own scroll bars (SB_HORZ, SB_VERT); shown while the style
  // has WS_HSCROLL / WS_VSCROLL.
  struct ScrollBar {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = 0;  // ESB_ arrows
  } bars[2];
};

// Under the lock: the client size of a window.
inline SIZE ClientSizeOf(const WindowObject& window) {
  const LONG cx = window.rect.right - window.rect.left - window.inset.left - window.inset.right;
  const LONG cy = window.rect.bottom - window.rect.top - window.inset.top - window.inset.bottom;
  return SIZE{cx > 0 ? cx : 0, cy > 0 ? cy : 0};
}

std::unique_lock<std::mutex> LockWindows();
// Under the lock: the live window of a handle, or null.
WindowObject* LookupWindow(HWND hwnd);
// Under the lock: enters a window; null when the table is full.
HWND AddWindow(std::unique_ptr<WindowObject> window);
// Under the lock: frees the slot and moves its generation on.
void RemoveWindow(HWND hwnd);

// Under the lock: the windows a thread owns.
std::vector<HWND> WindowsOfThreadLocked(DWORD threadId);

// These take the lock themselves.
bool AnyWindowOfClass(ATOM atom);
// Windows without a parent (message-only windows are not among them), in
// the order they were made.
std::vector<HWND> TopLevelWindows();
// The thread that owns a window, or 0 for a handle that is none.
DWORD WindowThread(HWND hwnd);
// The window's procedure, or null for a handle that is none.
WNDPROC WindowProcedure(HWND hwnd);

}  // namespace pl
