// A right button released over a window asks for its context menu, and a
// child that shows none lets its parent answer, as the system does.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"

namespace {

constexpr UINT kContextMenu = 0x007B;  // WM_CONTEXTMENU

// One delivery of the message: at is the window whose procedure ran, window the wParam it was
// given. The two differ once a parent is asked on behalf of its child.
struct Asked {
  HWND at;
  WPARAM window;
  POINT screen;
};
std::vector<Asked> g_asked;

// Logs the message and still passes it to DefWindowProcW, which sends it on to the parent of a
// WS_CHILD window.
LRESULT CALLBACK Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kContextMenu) g_asked.push_back({hwnd, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Answers 0 without the default handling, so the parent is not asked.
LRESULT CALLBACK ShowsItsOwn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kContextMenu) {
    g_asked.push_back({hwnd, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(ContextMenuMessage, ARightButtonReleaseAsksTheWindowThenItsParents) {
  gdi::EnsureGuiApplication();
  WNDCLASSW recording{};
  recording.lpfnWndProc = &Recording;
  recording.lpszClassName = u"ContextMenuRecording";
  WNDCLASSW own{};
  own.lpfnWndProc = &ShowsItsOwn;
  own.lpszClassName = u"ContextMenuOwn";
  ASSERT_TRUE(RegisterClassW(&recording) && RegisterClassW(&own));
  const HWND top =
      CreateWindowExW(0, u"ContextMenuRecording", u"", WS_POPUP, 100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
  const HWND plain = CreateWindowExW(0, u"ContextMenuRecording", u"", WS_CHILD | WS_VISIBLE, 10, 20, 100, 100, top,
                                     nullptr, nullptr, nullptr);
  const HWND owner = CreateWindowExW(0, u"ContextMenuOwn", u"", WS_CHILD | WS_VISIBLE, 150, 20, 100, 100, top, nullptr,
                                     nullptr, nullptr);
  ASSERT_TRUE(top && plain && owner);

  // SendMessageW returns after the whole chain has run, so g_asked can be read at once, with no
  // pumping.
  SendMessageW(plain, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
  POINT expected{5, 6};
  ClientToScreen(plain, &expected);
  // Two entries: plain, then top. The chain ends at top because it is WS_POPUP, not WS_CHILD. The
  // assertion also guards the indexing below.
  ASSERT_EQ(g_asked.size(), 2u);
  for (const Asked& asked : g_asked) {
    EXPECT_EQ(asked.window, reinterpret_cast<WPARAM>(plain));
    EXPECT_EQ(asked.screen.x, expected.x);
    EXPECT_EQ(asked.screen.y, expected.y);
  }
  EXPECT_EQ(g_asked[0].at, plain);
  EXPECT_EQ(g_asked[1].at, top);

  // The log is shared by both halves of the test, so the first half's entries must go.
  g_asked.clear();
  SendMessageW(owner, WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(g_asked[0].at, owner);
  DestroyWindow(top);
}

}  // namespace
