/*
 * Drives the Win32-style message calls and pl::MessageQueue behind them, with worker threads as
 * posters and a virtual clock for timed messages. The tests run on one thread and so share its
 * queue: each calls PeekMessage with PM_NOREMOVE before anything is posted to it, and each empties
 * the queue before it ends. Data handed to a worker lives on the test's stack, so the test waits
 * for the worker before it returns.
 */
#include "platform/base/threads/msgqueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/system/last_error.h"
#include "platform/base/threads/sync.h"
#include "platform/base/threads/thread.h"

namespace {

struct Poster {
  DWORD target;
  HANDLE ready;
  int count;
};

DWORD WINAPI PostNumbers(LPVOID parameter) {
  auto* poster = static_cast<Poster*>(parameter);
  WaitForSingleObject(poster->ready, INFINITE);
  for (int i = 0; i < poster->count; ++i) {
    // Carries i in three fields so that a mix-up in any of them shows: i = 17 goes out as WM_APP +
    // 1 with wParam 17 and lParam -17.
    if (!PostThreadMessage(poster->target, WM_APP + i % 16, static_cast<WPARAM>(i), -i)) return 1;
    if (i % 100 == 0) Sleep(1);  // let the receiver block in GetMessage now and then
  }
  // Ends the receiver's GetMessage loop; the 7 must arrive in wParam.
  PostThreadMessage(poster->target, WM_QUIT, 7, 0);
  return 0;
}

TEST(MessageQueue, DeliversAnotherThreadsPostsInOrder) {
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));  // makes the queue
  Poster poster{GetCurrentThreadId(), CreateEvent(nullptr, TRUE, FALSE, nullptr), 1000};
  HANDLE thread = CreateThread(nullptr, 0, PostNumbers, &poster, 0, nullptr);
  // Set only now, when the queue exists, so the first post has somewhere to go.
  SetEvent(poster.ready);

  std::vector<WPARAM> received;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // The size before push_back is the index of the message at hand, so a lost or reordered
    // message fails here at once.
    ASSERT_EQ(msg.message, WM_APP + received.size() % 16);
    // Converted before negating, so that message 5 compares with -5 and not with a wrapped
    // unsigned value.
    ASSERT_EQ(msg.lParam, -static_cast<LPARAM>(received.size()));
    EXPECT_EQ(msg.hwnd, nullptr);
    received.push_back(msg.wParam);
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_EQ(received.size(), 1000u);
  for (size_t i = 0; i < received.size(); ++i) ASSERT_EQ(received[i], i);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(thread);
  CloseHandle(poster.ready);
}

TEST(MessageQueue, FiltersRetrieval) {
  const DWORD self = GetCurrentThreadId();
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // No window is made for this value; it serves only as a key for the filter.
  HWND window = reinterpret_cast<HWND>(0x1000);
  for (UINT message : {WM_USER + 1, WM_APP + 1, WM_USER + 2}) PostThreadMessage(self, message, 0, 0);
  // PostThreadMessage takes no window, so this one goes in through the queue itself. The order is
  // now WM_USER + 1, WM_APP + 1, WM_USER + 2, WM_USER + 3.
  pl::MessageQueue::Current().Post(MSG{window, WM_USER + 3, 0, 0, 0, {0, 0}});

  // The rows share one queue and depend on their order: the second removes WM_APP + 1, so the
  // third, with the same filter, finds nothing. The window -1 asks for messages without a window,
  // which WM_USER + 3 is not. The last four rows drain what is left, oldest first.
  struct Case {
    HWND hwnd;
    UINT min, max, remove;
    UINT expected;  // WM_NULL: nothing
  } cases[] = {
      {nullptr, WM_APP, WM_APP + 10, PM_NOREMOVE, WM_APP + 1},
      {nullptr, WM_APP, WM_APP + 10, PM_REMOVE, WM_APP + 1},
      {nullptr, WM_APP, WM_APP + 10, PM_REMOVE, WM_NULL},
      {nullptr, WM_USER + 2, WM_USER, PM_NOREMOVE, WM_USER + 2},  // outside (WM_USER, WM_USER + 2)
      {window, 0, 0, PM_NOREMOVE, WM_USER + 3},
      {reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)), WM_USER + 3, WM_USER + 3, PM_NOREMOVE, WM_NULL},
      {nullptr, 0, 0, PM_REMOVE, WM_USER + 1},
      {nullptr, 0, 0, PM_REMOVE, WM_USER + 2},
      {nullptr, 0, 0, PM_REMOVE, WM_USER + 3},
      {nullptr, 0, 0, PM_REMOVE, WM_NULL},
  };
  for (const Case& c : cases) {
    msg.message = WM_NULL;
    const BOOL found = PeekMessage(&msg, c.hwnd, c.min, c.max, c.remove);
    EXPECT_EQ(found != FALSE, c.expected != WM_NULL);
    if (found) {
      EXPECT_EQ(msg.message, c.expected);
    }
  }

  // A quit comes after the posted messages and whatever the filter says.
  PostQuitMessage(3);
  PostThreadMessage(self, WM_USER + 9, 0, 0);
  // WM_USER + 9 is outside the filter, so no posted message matches and the quit shows;
  // PM_NOREMOVE leaves it pending.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // Unfiltered, the posted message wins although the quit was asked for earlier.
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 9u);
  EXPECT_EQ(GetMessage(&msg, nullptr, WM_APP, WM_APP), FALSE);
  EXPECT_EQ(msg.wParam, 3u);
  // Delivering the quit used it up, so it does not come a second time.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

DWORD WINAPI ReportQueue(LPVOID parameter) {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
  return pl::MessageQueue::ForThread(GetCurrentThreadId()) != nullptr;
}

TEST(MessageQueue, ExistsOnlyForThreadsThatAskedForIt) {
  DWORD workerId = 0;
  HANDLE worker = CreateThread(nullptr, 0, ReportQueue, &workerId, 0, nullptr);
  // The worker writes workerId, so it is read only after this wait.
  WaitForSingleObject(worker, INFINITE);
  DWORD hadQueue = 0;
  GetExitCodeThread(worker, &hadQueue);
  CloseHandle(worker);
  EXPECT_EQ(hadQueue, 1u);
  // Its queue ended with it.
  SetLastError(0);
  EXPECT_FALSE(PostThreadMessage(workerId, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
  EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0, WM_USER, 0, 0));

  // A full queue refuses more.
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD self = GetCurrentThreadId();
  // Reaches the limit exactly only if the queue starts empty.
  for (size_t i = 0; i < pl::MessageQueue::kMaxPosted; ++i) ASSERT_TRUE(PostThreadMessage(self, WM_USER, 0, 0));
  EXPECT_FALSE(PostThreadMessage(self, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// A ticking source like a timer: due every 250 ms of the clock.
class Ticker : public pl::MessageSource {
 public:
  // The filter is tried before last_ moves, so a tick that is refused or only peeked at stays due.
  // Taking one restarts the interval from now: after 600 ms there is one tick, not two.
  bool Synthesize(const pl::MessageFilter& filter, bool remove, MSG& msg) override {
    if (GetTickCount() - last_ < 250) return false;
    msg = MSG{nullptr, WM_USER + 100, 0, 0, GetTickCount(), {0, 0}};
    if (!filter.Matches(msg)) return false;
    if (remove) last_ = GetTickCount();
    return true;
  }
  DWORD MillisecondsUntilNext() override {
    const DWORD elapsed = GetTickCount() - last_;
    // Without the first branch, 300 ms elapsed would give 250 - 300, which wraps to a huge DWORD.
    return elapsed >= 250 ? 0 : 250 - elapsed;
  }

 private:
  DWORD last_ = GetTickCount();
};

TEST(MessageQueue, SynthesisesOnlyWhenNothingIsPosted) {
  pl::VirtualClock clock;
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // Built after the clock, because last_ reads GetTickCount on construction.
  Ticker ticker;
  pl::MessageQueue::Current().SetSource(&ticker);
  const DWORD start = GetTickCount();

  PostThreadMessage(GetCurrentThreadId(), WM_USER + 1, 0, 0);
  pl::VirtualClock::AdvanceTime(300);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1u);  // posted first, though the tick is due
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 100u);
  // The tick was due at 250 but carries the time it was taken, 300; the next one is therefore due
  // at 300 + 250 = 550.
  EXPECT_EQ(msg.time - start, 300u);
  // The next tick is 250 ms away: GetMessage advances virtual time to it.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 100u);
  EXPECT_EQ(msg.time - start, 550u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // The queue holds a pointer to the local ticker, so it must be cleared before ticker goes out of
  // scope.
  pl::MessageQueue::Current().SetSource(nullptr);
}

DWORD WINAPI PostLater(LPVOID parameter) {
  // Gives the test time to be blocked in WaitMessage before the post.
  Sleep(20);
  PostThreadMessage(*static_cast<DWORD*>(parameter), WM_USER + 5, 0, 0);
  return 0;
}

TEST(MessageQueue, WaitMessageReturnsOnANewMessage) {
  MSG msg;
  DWORD self = GetCurrentThreadId();
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // Already in the queue at the last Peek: WaitMessage does not return for it.
  ASSERT_TRUE(PostThreadMessage(self, WM_USER + 4, 0, 0));
  // The filter does not match WM_USER + 4, yet this look makes it an old message for WaitMessage.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_NOREMOVE));
  HANDLE poster = CreateThread(nullptr, 0, PostLater, &self, 0, nullptr);
  EXPECT_TRUE(WaitMessage());
  // Had WaitMessage returned for the old WM_USER + 4, this message would probably not be there
  // yet.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  WaitForSingleObject(poster, INFINITE);
  CloseHandle(poster);
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
