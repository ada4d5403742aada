// For the menu tests: an owner window that records the menu messages it gets
// and can change its menus while they open, as frames do.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/menu/menu.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_automation.h"

namespace menu_test {

// One message as OwnerProc got it. lParam is kept as a bare value, so what it points to (the
// MEASUREITEMSTRUCT of a WM_MEASUREITEM, say) may be gone when a test reads the log.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}
inline std::function<void(UINT, WPARAM, LPARAM)>& OnMessage() {
  static std::function<void(UINT, WPARAM, LPARAM)> handler;
  return handler;
}

// A message is logged before the handler runs, so a handler that changes a menu finds its own
// message already last in Log().
inline LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_SIZE:
      Log().push_back({message, wParam, lParam});
      if (OnMessage()) OnMessage()(message, wParam, lParam);
      // TRUE tells the sender that the owner measured or drew the item; the other logged messages
      // are answered with 0 and do not reach DefWindowProcW.
      return message == WM_MEASUREITEM || message == WM_DRAWITEM ? TRUE : 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

inline std::vector<UINT> Messages() {
  std::vector<UINT> out;
  for (const Seen& seen : Log()) out.push_back(seen.message);
  return out;
}

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before EnsureGuiApplication: Qt picks its platform when the application object is
    // built, and tests need no display this way.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = u"MenuTestOwner";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    // Cleared before the window is created, so logged messages that creation itself causes stay
    // visible to the test.
    Log().clear();
    OnMessage() = nullptr;
    owner_ = CreateWindowExW(0, u"MenuTestOwner", u"owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Hook and handler are shared by the whole process and may capture a test's locals. Both go
    // before DestroyWindow, whose messages could otherwise still call them.
    pl::SetPopupMenuHook(nullptr);
    OnMessage() = nullptr;
    DestroyWindow(owner_);
    PumpUntilIdle();
  }
  // A menu bar menu: "File" (New 101, Open 102, separator, Recent > Doc 104)
  // and "Edit" (Cut 201 grayed, Copy 202 checked).
  static HMENU SampleMenu() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 104, u"Doc");
    AppendMenuW(file, MF_STRING, 101, u"&New\tCtrl+N");
    AppendMenuW(file, MF_STRING, 102, u"&Open");
    // The separator takes a position too: New is 0, Open 1, the separator 2 and Recent 3, which is
    // the number WM_INITMENUPOPUP carries for Recent.
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Recent");
    AppendMenuW(edit, MF_STRING | MF_GRAYED, 201, u"Cu&t");
    AppendMenuW(edit, MF_STRING | MF_CHECKED, 202, u"&Copy");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), u"&Edit");
    return bar;
  }

  HWND owner_ = nullptr;
};

}  // namespace menu_test
