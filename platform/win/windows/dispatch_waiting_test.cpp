/*
 * Checks that draining a thread's queue hands window messages to their procedure and leaves thread
 * messages and a quit for the thread's own loop. Each round runs on a new thread with one
 * message-only window, whose procedure logs what reaches it. The body fills the queue, drains it
 * once through DispatchWaitingMessages, then reads the remainder as that loop would.
 */
#include "platform/win/windows/dispatch_waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/base/threads/msgqueue.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"

namespace {

constexpr UINT kForWindow = WM_USER + 11;
constexpr UINT kForThread = WM_USER + 12;
// Per thread, like the queue: the window procedure runs on the thread that made the window, so the
// body sees its entries.
thread_local std::vector<UINT> handled;

// Creation and destruction messages lie below WM_USER and stay out of the log.
LRESULT CALLBACK Keeper(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) handled.push_back(message);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// On a thread of its own: its queue holds only what the case posts.
template <typename Body>
void OnFreshThread(Body body) {
  // Joined before returning, so the body may capture the caller's locals by reference.
  std::thread([&] {
    WNDCLASSEXW c = {};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &Keeper;
    c.lpszClassName = u"QuilloryDispatchWaitingKeeper";
    RegisterClassExW(&c);
    const HWND window =
        CreateWindowExW(0, c.lpszClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    body(window);
    DestroyWindow(window);
  }).join();
}

TEST(DispatchWaitingMessages, AMessageForTheThreadWaitsForItsLoopAndTheWindowsGetTheirs) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "with a quit waiting" : "without a quit");
    OnFreshThread([&](HWND window) {
      // Posted first, so the drain must get past it to reach the window's message.
      ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), kForThread, 7, 9));
      ASSERT_TRUE(PostMessageW(window, kForWindow, 0, 0));
      if (quit) PostQuitMessage(3);
      EXPECT_EQ(DispatchWaitingMessages(), !quit);
      EXPECT_EQ(handled, std::vector<UINT>{kForWindow});
      std::vector<UINT> left;
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        left.push_back(msg.message);
        if (msg.message == kForThread) {
          EXPECT_EQ(msg.hwnd, nullptr);
          EXPECT_EQ(msg.wParam, 7u);
          EXPECT_EQ(msg.lParam, 9);
        }
        if (msg.message == WM_QUIT) EXPECT_EQ(msg.wParam, 3u);
        if (msg.hwnd) DispatchMessageW(&msg);
      }
      EXPECT_EQ(std::count(left.begin(), left.end(), kForThread), 1);
      EXPECT_EQ(std::count(left.begin(), left.end(), static_cast<UINT>(WM_QUIT)), quit ? 1 : 0);
      EXPECT_EQ(left.size(), quit ? 2u : 1u);
      handled.clear();
    });
  }
}

}  // namespace
