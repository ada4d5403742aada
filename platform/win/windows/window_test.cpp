/*
 * Exercises the life of message-only windows, class registration, sending and posting between
 * threads, and timers under a virtual clock. The window procedures note each message with its
 * thread in one shared list, and Messages() empties that list as it reads it, so a test calls it
 * first to drop leftovers and later to compare what came since. The WM_USER numbers act as small
 * commands: one doubles its argument, one sends on to another window, one ends the message loop.
 * Window classes outlive the tests that register them, which is why registration puts up with a
 * class that is already there.
 */
#include "platform/win/windows/window.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/system/last_error.h"
#include "platform/base/system/winerror.h"
#include "platform/base/threads/sync.h"
#include "platform/base/time/clock.h"
#include "platform/win/paint/non_client.h"

namespace pl {
namespace {

struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};
std::vector<SentMessage> everything;
// Needed because procedures run on the worker thread as well as on the test's own.
std::mutex everythingMutex;

// The message is noted before it is acted on, so an outer message comes before those sent while
// handling it. The lock ends with the inner block: WM_USER + 2 makes another thread run this same
// procedure, which would wait forever for a mutex still held here.
LRESULT CALLBACK ThreadRecorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(everythingMutex);
    everything.push_back({message, wParam, lParam, GetCurrentThreadId()});
  }
  if (message == WM_USER + 1) return static_cast<LRESULT>(wParam * 2);
  if (message == WM_USER + 2) return SendMessageW(reinterpret_cast<HWND>(lParam), WM_USER + 1, wParam, 0) + 1;
  if (message == WM_USER + 3) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The control id picks the stage at which creation is refused: 1 at WM_NCCREATE, 2 at WM_CREATE,
// and other ids go through.
LRESULT CALLBACK Refuser(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ThreadRecorder(hwnd, message, wParam, lParam);
  if (message == WM_NCCREATE && GetWindowLongPtrW(hwnd, GWLP_ID) == 1) return FALSE;
  if (message == WM_CREATE && GetWindowLongPtrW(hwnd, GWLP_ID) == 2) return -1;
  return result;
}

// Adds 1000 to the doubled value, so the answer shows whether the call passed through the
// subclass.
LRESULT CALLBACK Subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) return 1000 + CallWindowProcW(&ThreadRecorder, hwnd, message, wParam, lParam);
  return CallWindowProcW(&ThreadRecorder, hwnd, message, wParam, lParam);
}

// Reading also clears, so two calls in a row never report the same message twice.
std::vector<UINT> Messages() {
  std::lock_guard lock(everythingMutex);
  std::vector<UINT> messages;
  for (const SentMessage& s : everything) messages.push_back(s.message);
  everything.clear();
  return messages;
}

void RegisterOnce(const char16_t* name, WNDPROC procedure, int extra = 0) {
  WNDCLASSEXW c = {};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.cbWndExtra = extra;
  c.lpszClassName = name;
  // An earlier test may have registered the class already; no other failure is accepted.
  if (!RegisterClassExW(&c)) {
    ASSERT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  }
}

// Registers only the recorder class, with two LONG_PTR of extra bytes; a caller naming another
// class must have registered it.
HWND MessageWindow(const char16_t* className = u"QuilloryTestRecorder", LPVOID param = nullptr) {
  RegisterOnce(u"QuilloryTestRecorder", &ThreadRecorder, 2 * sizeof(LONG_PTR));
  return CreateWindowExW(0, className, u"title", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, param);
}

TEST(Window, MessageOnlyWindowsLiveAndDieWithTheirMessages) {
  Messages();
  int param = 42;
  // The name differs in case from the registered one, as class names compare ignoring case.
  HWND hwnd = MessageWindow(u"quillorytestrecorder", &param);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  EXPECT_TRUE(IsWindow(hwnd));
  // The parent given was HWND_MESSAGE, which GetParent does not report as a window.
  EXPECT_EQ(GetParent(hwnd), nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
  char16_t text[16];
  // The answer counts the 5 characters without the terminator.
  EXPECT_EQ(SendMessageW(hwnd, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_EQ(std::u16string(text), u"title");

  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 1234);
  // The extra bytes hold two values, at offsets 0 and sizeof(LONG_PTR); the offset after those is
  // past the end and fails with ERROR_INVALID_INDEX.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, sizeof(LONG_PTR), -7), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, sizeof(LONG_PTR)), -7);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 21, 0), 42);
  const LONG_PTR previous = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
  EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&ThreadRecorder));
  // ThreadRecorder doubles 21 to 42 and Subclass adds 1000.
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 21, 0), 1042);
  // Drops what was recorded so far, so that only the messages of destruction are compared next.
  Messages();

  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 1, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(DestroyWindow(hwnd));

  // The slot comes back under another generation: the old handle stays dead.
  HWND next = MessageWindow();
  EXPECT_NE(next, hwnd);
  // The low word is the slot number, equal in both handles; only the generation in the high word
  // differs.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(next) & 0xFFFF, reinterpret_cast<ULONG_PTR>(hwnd) & 0xFFFF);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
  // A made-up handle, for slot number 0x5678 at generation 0x1234, finds no window.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x12345678)));
  DestroyWindow(next);
  Messages();
}

TEST(Window, CreationCanBeRefusedAndClassesAreKeptByName) {
  RegisterOnce(u"QuilloryTestRefuser", &Refuser);
  Messages();
  // The menu argument is what the procedure reads back as GWLP_ID.
  EXPECT_EQ(CreateWindowExW(0, u"QuilloryTestRefuser", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, reinterpret_cast<HMENU>(1),
                            nullptr, nullptr),
            nullptr);
  // Refused at WM_NCCREATE, the window never saw WM_CREATE and so gets no WM_DESTROY, only
  // WM_NCDESTROY.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
  EXPECT_EQ(CreateWindowExW(0, u"QuilloryTestRefuser", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, reinterpret_cast<HMENU>(2),
                            nullptr, nullptr),
            nullptr);
  // Refused at WM_CREATE, the window goes through the full pair of destruction messages.
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));

  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  WNDCLASSW c = {};
  c.lpfnWndProc = &ThreadRecorder;
  // The same name in capitals collides with the class registered above.
  c.lpszClassName = u"QUILLORYTESTREFUSER";
  EXPECT_EQ(RegisterClassW(&c), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // Message names and class names share one atom table, so registering the name as a message
  // answers the atom the class already has.
  const UINT atom = RegisterWindowMessageW(u"QuilloryTestRefuser");  // the class name's atom
  HWND byAtom = CreateWindowExW(0, MAKEINTATOM(static_cast<ATOM>(atom)), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                reinterpret_cast<HMENU>(3), nullptr, nullptr);
  ASSERT_NE(byAtom, nullptr);
  // A class cannot go while a window of it lives; once byAtom is destroyed the same call succeeds.
  EXPECT_FALSE(UnregisterClassW(u"QuilloryTestRefuser", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassW(u"QuilloryTestRefuser", nullptr));
  Messages();
}

TEST(Window, RegisteredMessagesShareOneNumberPerName) {
  const UINT a = RegisterWindowMessageW(u"_orvn_internal_launch_tessaline_document_please_");
  const UINT b = RegisterWindowMessageW(u"_ORVN_INTERNAL_LAUNCH_TESSALINE_DOCUMENT_PLEASE_");
  const UINT c = RegisterWindowMessageW(u"another message");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Registered messages take numbers from 0xC000 to 0xFFFF, and an empty name gets 0.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(c, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST(Window, MessagesSentFromAnotherThreadAreServedBeforePostedOnes) {
  HWND mine = MessageWindow();
  Messages();
  // Posted before the sender starts, so these three are already waiting when the sent message
  // arrives.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageW(mine, WM_USER + 5, i, 0));
  LRESULT answer = 0;
  std::thread sender([&] { answer = SendMessageW(mine, WM_USER + 1, 21, 0); });
  // Every retrieval serves what was sent, even one that only peeks at the
  // posted messages waiting ahead of it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  MSG msg;
  std::vector<UINT> handled;
  // The sender may not have reached its call yet, so the peek is repeated until the recorder has
  // run or the time is up.
  while (handled.empty() && std::chrono::steady_clock::now() < deadline) {
    // Not removed, so the same posted message is seen in each round while the sent one is served
    // inside the call.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5u);
    handled = Messages();
    std::this_thread::yield();
  }
  EXPECT_EQ(handled, (std::vector<UINT>{WM_USER + 1}));
  int posted = 0;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) posted += msg.message == WM_USER + 5;
  EXPECT_EQ(posted, 3);
  // The join comes before answer is read, because the other thread writes it.
  sender.join();
  EXPECT_EQ(answer, 42);
  EXPECT_TRUE(DestroyWindow(mine));
}

TEST(Window, PostedAndSentMessagesCrossThreads) {
  HWND mine = MessageWindow();
  HWND theirs = nullptr;
  HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD workerThread = 0;
  // The worker owns its window: it makes it, pumps its messages and destroys it. Both theirs and
  // workerThread are set before the event, so this thread may read them once the wait returns.
  std::thread worker([&] {
    workerThread = GetCurrentThreadId();
    theirs = MessageWindow();
    SetEvent(ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    EXPECT_EQ(DestroyWindow(theirs), TRUE);
  });
  ASSERT_EQ(WaitForSingleObject(ready, INFINITE), WAIT_OBJECT_0);
  // Drops the creation messages of both windows, leaving room for exactly the three sent below.
  Messages();

  // Sent: runs on the worker, which serves it inside its GetMessage.
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 1, 5, 0), 10);
  // The worker sends back to this thread's window while this thread waits.
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 2, 7, reinterpret_cast<LPARAM>(mine)), 15);
  // Only the thread that made a window may destroy it.
  EXPECT_FALSE(DestroyWindow(theirs));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  {
    std::lock_guard lock(everythingMutex);
    ASSERT_EQ(everything.size(), 3u);
    EXPECT_EQ(everything[0].thread, workerThread);
    EXPECT_EQ(everything[1].thread, workerThread);
    // The nested send: the worker passed 7 on to the window of this thread, got 14 back and
    // answered 15.
    EXPECT_EQ(everything[2].message, WM_USER + 1u);
    EXPECT_EQ(everything[2].thread, GetCurrentThreadId());
    everything.clear();
  }

  // Posted from here, answered there; the worker posts back to us.
  EXPECT_TRUE(PostMessageW(theirs, WM_USER + 4, 1, 2));
  // Makes the recorder post a quit message on the worker's own thread, which ends its GetMessage
  // loop and leads on to DestroyWindow.
  EXPECT_TRUE(PostMessageW(theirs, WM_USER + 3, 0, 0));
  worker.join();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 4, WM_USER + 3, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_FALSE(PostMessageW(theirs, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 1, 1, 0), 0);

  EXPECT_TRUE(PostMessageW(mine, WM_USER + 5, 3, 4));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, mine, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  EXPECT_EQ(msg.hwnd, mine);
  DispatchMessageW(&msg);
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_USER + 5});
  DestroyWindow(mine);
  CloseHandle(ready);
  Messages();
}

int timerCalls = 0;
void CALLBACK CountTimer(HWND, UINT message, UINT_PTR, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  ++timerCalls;
}

// Time moves only when the test advances it or when GetMessage skips ahead, so the due times can
// be checked to the millisecond.
TEST(Window, TimersFireInVirtualTimeWithoutSleeping) {
  VirtualClock clock;
  timerCalls = 0;
  HWND hwnd = MessageWindow();
  Messages();
  MSG msg;
  ASSERT_EQ(SetTimer(hwnd, 7, 100, nullptr), 7u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // One millisecond short of the 100 ms period nothing is due; the next step reaches it exactly.
  VirtualClock::AdvanceTime(99);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  VirtualClock::AdvanceTime(1);
  // Peeking without removing does not use up the timer, so the second peek still gets it.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

  // Missed periods fold into one WM_TIMER, and posted messages come first.
  VirtualClock::AdvanceTime(1000);
  // Posted after the timer fell due, yet retrieved before it.
  PostMessageW(hwnd, WM_USER + 6, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 6u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

  // GetMessage advances virtual time to the next timer instead of waiting.
  const auto start = std::chrono::steady_clock::now();
  const ULONGLONG before = GetTickCount64();
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  // The folded timer started a full new period, so the next one is exactly 100 ms away.
  EXPECT_EQ(GetTickCount64() - before, 100u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  DispatchMessageW(&msg);
  // Messages taken from the queue but not dispatched never reach the procedure, so only this last
  // WM_TIMER is recorded.
  EXPECT_EQ(Messages(), std::vector<UINT>{WM_TIMER});

  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 5, &CountTimer);  // clamped to 10 ms
  ASSERT_NE(threadTimer, 0u);
  // With the window's timer gone, the thread's timer is the only one left to fire.
  EXPECT_TRUE(KillTimer(hwnd, 7));
  VirtualClock::AdvanceTime(10);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  // A timer set without a window reports a null hwnd and is told by its id; dispatching it calls
  // CountTimer.
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, threadTimer);
  DispatchMessageW(&msg);
  EXPECT_EQ(timerCalls, 1);
  MSG forged = msg;
  forged.lParam = reinterpret_cast<LPARAM>(&ThreadRecorder);  // not the timer's procedure: never called
  DispatchMessageW(&forged);
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  // The id is already gone, so a second kill fails.
  EXPECT_FALSE(KillTimer(nullptr, threadTimer));
  VirtualClock::AdvanceTime(1000);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

  // A destroyed window's timers go with it.
  SetTimer(hwnd, 1, 10, nullptr);
  DestroyWindow(hwnd);
  VirtualClock::AdvanceTime(100);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // A dead handle gets no timer, answered by 0.
  EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
  Messages();
}

}  // namespace
}  // namespace pl
