// What the dialog machinery's tests share: the test templates loaded as the
// resource library, and geometry read back from real windows.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/afx/wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/windows/window_pos.h"

// Rectangles compare and print in the tests' expectations.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace dlgtest {

// Loads one of shell/dialogs/testdata's scripts as the resource library
// for the life of the object.
class TestResources {
 public:
  explicit TestResources(const char* script) {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    previous_ = AfxGetResourceHandle();
    const std::string path = pl::SourceDir() + "/shell/dialogs/testdata/" + script;
    library_ = pl::LoadResourceLibrary(pl::FromUtf8(path).c_str());
    if (library_) AfxSetResourceHandle(library_);
  }
  ~TestResources() { AfxSetResourceHandle(previous_); }
  // The program's own resource library, as the program opens it.
  TestResources() {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    previous_ = AfxGetResourceHandle();
    TCHAR path[MAX_PATH];
    const DWORD length = ::GetModuleFileName(nullptr, path, MAX_PATH);
    std::u16string library(path, length);
    library = library.substr(0, library.rfind(u'\\') + 1) + u"Configuration\\CZResources.dll";
    library_ = pl::LoadResourceLibrary(library.c_str());
    if (library_) AfxSetResourceHandle(library_);
  }
  bool Loaded() const { return library_ != nullptr; }

 private:
  HINSTANCE previous_ = nullptr;
  HINSTANCE library_ = nullptr;
};

inline RECT ClientRectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  if (const HWND parent = ::GetParent(window)) {
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&r.right));
  }
  return r;
}

inline RECT ItemRect(HWND dialog, int id) { return ClientRectOf(::GetDlgItem(dialog, id)); }

inline SIZE ClientSize(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return {r.right, r.bottom};
}

inline RECT WindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

// The user drags a sizing edge: WM_SIZING offers the rectangle, the
// window's answer is applied (WM_SIZE follows). Answers what was applied.
inline RECT SizeBy(HWND window, WPARAM edge, RECT proposed) {
  ::SendMessageW(window, WM_SIZING, edge, reinterpret_cast<LPARAM>(&proposed));
  ::SetWindowPos(window, nullptr, proposed.left, proposed.top, proposed.right - proposed.left,
                 proposed.bottom - proposed.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return proposed;
}

// Grows (or shrinks) the client area by dx, dy from the bottom-right corner.
inline void GrowBy(HWND window, int dx, int dy) {
  RECT r = WindowRect(window);
  r.right += dx;
  r.bottom += dy;
  SizeBy(window, WMSZ_BOTTOMRIGHT, r);
}

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace dlgtest
