// The application's pre-translation step on real windows and the thread's
// real message queue.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/threads/msgqueue.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_automation.h"
#include "shell/app/corvel_app.h"

namespace {

// Global because the objects are deleted by the application, out of the tests' sight; SetUp resets
// it.
int destroyedObjects = 0;

// A window object that counts its deletion.
class CountedWnd : public CWnd {
 public:
  ~CountedWnd() override {
    ++destroyedObjects;
    // The object can be deleted after its window has gone, so the handle is checked first.
    if (m_hWnd) DestroyWindow();
  }
};

CountedWnd* MakeWindow() {
  // On the heap because the application deletes the object once it is handed to
  // DestroyWindowLater.
  auto* window = new CountedWnd;
  EXPECT_TRUE(window->CreateEx(0, nullptr, u"pending", 0, 0, 0, 20, 20, nullptr, nullptr));
  return window;
}

class PurgeLog : public UrlObjectStoreService {
 public:
  // Writes into the test's own vector, so the test can read the purges without keeping a pointer
  // to this object.
  explicit PurgeLog(std::vector<int>& purges) : purges_(purges) {}
  int SchedulePurge(int flags) override {
    purges_.push_back(flags);
    return 0;
  }

 private:
  std::vector<int>& purges_;
};

// Takes one waiting message through the application's pre-translation (and
// dispatches it when that leaves it); false when none waits.
bool PumpOne(CorvelApp& app) {
  MSG msg;
  if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // A message that pre-translation consumes must not be dispatched as well.
  if (!app.PreTranslateMessage(&msg)) ::DispatchMessageW(&msg);
  return true;
}

class MessageFilterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    PumpUntilIdle();
    destroyedObjects = 0;
  }
  void TearDown() override { PumpUntilIdle(); }
};

// Traces the depth 2, 1, 0. At 2 the destroy message is taken off the queue but the window is
// kept; at 1 nothing is posted, so the queue is empty; at 0 one purge is scheduled and the message
// is posted again, and only pumping that one deletes the object.
TEST_F(MessageFilterTest, AWindowQueuedAtDepthTwoGoesOnlyAfterTheSecondEndInALaterPass) {
  CorvelApp app;
  std::vector<int> purges;
  app.urlObjectStore = new PurgeLog(purges);
  CountedWnd* window = MakeWindow();
  // Saved now because the object that holds it is deleted before the last check.
  const HWND hwnd = window->m_hWnd;

  app.BeginDeferredDestroy();
  app.BeginDeferredDestroy();
  app.DestroyWindowLater(window);
  ASSERT_TRUE(PumpOne(app));  // arrives, and is held back
  EXPECT_EQ(destroyedObjects, 0);
  app.EndDeferredDestroy();
  EXPECT_FALSE(PumpOne(app));
  EXPECT_TRUE(purges.empty());
  app.EndDeferredDestroy();
  EXPECT_EQ(destroyedObjects, 0);  // posted again, not destroyed inside the call
  EXPECT_EQ(purges, std::vector<int>{2});
  EXPECT_TRUE(::IsWindow(hwnd));
  ASSERT_TRUE(PumpOne(app));
  EXPECT_EQ(destroyedObjects, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
  // The depth never goes below 0: destruction is at once afterwards.
  app.EndDeferredDestroy();
  app.DestroyWindowLater(MakeWindow());
  ASSERT_TRUE(PumpOne(app));
  EXPECT_EQ(destroyedObjects, 2);
}

TEST_F(MessageFilterTest, OnlyObjectsTheProgramQueuedAreDestroyed) {
  CorvelApp app;
  // Lives on the stack, so deleting it through a posted pointer would corrupt memory; the program
  // never queued it.
  CountedWnd bystander;
  ASSERT_TRUE(bystander.CreateEx(0, nullptr, u"bystander", 0, 0, 0, 20, 20, nullptr, nullptr));
  // Anyone may post the message with any pointer: it is ignored.
  ::PostMessageW(nullptr, WM_DESTROY_LATER, 0, reinterpret_cast<LPARAM>(&bystander));
  ::PostMessageW(nullptr, WM_DESTROY_LATER, 0, 0);
  ASSERT_TRUE(PumpOne(app));
  ASSERT_TRUE(PumpOne(app));
  EXPECT_EQ(destroyedObjects, 0);
  EXPECT_TRUE(::IsWindow(bystander.m_hWnd));

  // Queued twice, deleted once; a window already gone still frees its object.
  CountedWnd* window = MakeWindow();
  // The window goes first, leaving an object without one that the queue still has to delete.
  window->DestroyWindow();
  app.DestroyWindowLater(window);
  // Queuing the same pointer again must not lead to a second delete, so the count below is 1.
  app.DestroyWindowLater(window);
  while (PumpOne(app)) {
  }
  EXPECT_EQ(destroyedObjects, 1);

  // Lower layers (a script form's control the layout lets go) hand theirs
  // over through their seam.
  NeighbourDestroyWindowLater(MakeWindow());
  while (PumpOne(app)) {
  }
  EXPECT_EQ(destroyedObjects, 2);
}

TEST_F(MessageFilterTest, MouseButtonsForAWindowThatIsGoneAreDropped) {
  CorvelApp app;
  CWnd live;
  ASSERT_TRUE(live.CreateEx(0, nullptr, u"live", 0, 0, 0, 20, 20, nullptr, nullptr));
  CWnd gone;
  ASSERT_TRUE(gone.CreateEx(0, nullptr, u"gone", 0, 0, 0, 20, 20, nullptr, nullptr));
  // Copied before DestroyWindow, which clears the object's own handle.
  const HWND stale = gone.m_hWnd;
  gone.DestroyWindow();
  struct Case {
    UINT message;
    BOOL droppedWhenGone;
  } const cases[] = {{WM_MOUSEMOVE, FALSE},  {WM_LBUTTONDOWN, TRUE},   {WM_LBUTTONUP, TRUE},  {WM_LBUTTONDBLCLK, TRUE},
                     {WM_RBUTTONDOWN, TRUE}, {WM_MBUTTONDBLCLK, TRUE}, {WM_MOUSEWHEEL, FALSE}};
  // The same message is tried on the stale and the live handle. Moves and wheel turns pass in both
  // cases, so the filter looks at the kind of message as well as at the window.
  for (const Case& c : cases) {
    MSG toGone = {stale, c.message, 0, 0, 0, {0, 0}};
    EXPECT_EQ(app.PreTranslateMessage(&toGone), c.droppedWhenGone) << std::hex << c.message;
    MSG toLive = {live.m_hWnd, c.message, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(app.PreTranslateMessage(&toLive)) << std::hex << c.message;
  }
}

class RecordingFilter : public AppMessageHandler {
 public:
  explicit RecordingFilter(BOOL consume) : consume_(consume) {}
  BOOL HandleMessage(MSG* msg) override {
    // Logged before answering, so a filter that consumes the message also shows that it was asked.
    seen.push_back(msg->message);
    return consume_;
  }
  std::vector<UINT> seen;

 private:
  BOOL consume_;
};

TEST_F(MessageFilterTest, FiltersAreAskedOnceEachInOrderUntilOneConsumes) {
  CorvelApp app;
  RecordingFilter first(FALSE);
  RecordingFilter taker(TRUE);
  RecordingFilter never(FALSE);
  EXPECT_TRUE(app.AddMessageHandler(&first));
  // A filter already in the list is refused, which keeps it from seeing a message twice.
  EXPECT_FALSE(app.AddMessageHandler(&first));
  EXPECT_TRUE(app.AddMessageHandler(&taker));
  EXPECT_TRUE(app.AddMessageHandler(&never));
  MSG msg = {nullptr, WM_USER + 7, 0, 0, 0, {0, 0}};
  // The first filter answers FALSE, the taker TRUE, and the search stops there, so the third is
  // not asked.
  EXPECT_TRUE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(first.seen, std::vector<UINT>{WM_USER + 7});
  EXPECT_EQ(taker.seen, std::vector<UINT>{WM_USER + 7});
  EXPECT_TRUE(never.seen.empty());

  EXPECT_TRUE(app.RemoveMessageHandler(&taker));
  EXPECT_FALSE(app.RemoveMessageHandler(&taker));
  // With the taker removed, the same message reaches the third filter and is left for dispatch;
  // the first has now seen it twice, once per pass.
  EXPECT_FALSE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(never.seen, std::vector<UINT>{WM_USER + 7});
  EXPECT_EQ(first.seen.size(), 2u);
}

}  // namespace
