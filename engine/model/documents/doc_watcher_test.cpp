#include "engine/model/documents/doc_watcher.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/model/documents/doc_watcher_services.h"
#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/utf.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/windows/window.h"

namespace {

// Keeps the event's plain values and leaves out its range pointer, which belongs to the
// notification.
struct Call {
  DWORD_PTR owner;
  CView* view;
  int closing;
  DocWatchEvent::Kind kind;
  int opcode;
};

// Made-up addresses, which the fake services just compare or hand back.
CView* const kView = reinterpret_cast<CView*>(0x100);
CView* const kOtherView = reinterpret_cast<CView*>(0x200);
CView* const kViewWithoutPage = reinterpret_cast<CView*>(0x300);
CorvelDoc* const kDocument = reinterpret_cast<CorvelDoc*>(0x400);

// A page document that keeps one listener, saved at a path of the test.
class DocWatcherTest : public ::testing::Test {
 protected:
  // The state is static because the services and the callback are plain function pointers and
  // cannot capture the fixture; it therefore has to be reset for each test.
  void SetUp() override {
    calls.clear();
    listener = nullptr;
    refuseListeners = false;
    letGo = 0;
    path = CString(pl::FromUtf8(scratch_.Write("page.htm", "<p>first</p>")));
    DocWatcherServices& s = GetDocWatcherServices();
    s.viewPageDocument = [](CView* view) { return view == kView ? kDocument : nullptr; };
    s.addDocumentListener = [](CorvelDoc*, EditListener* l, int, DWORD_PTR& cookie) {
      if (refuseListeners) return -1;
      listener = l;
      // An arbitrary cookie, checked again on removal to show that the watcher hands back what it
      // was given.
      cookie = 77;
      return 0;
    };
    s.removeDocumentListener = [](CorvelDoc*, DWORD_PTR cookie) {
      EXPECT_EQ(cookie, 77u);
      listener = nullptr;
    };
    s.documentPathName = [](CorvelDoc*) { return path; };
  }
  // Runs after the test body, so watchers local to a test have already removed their listener
  // through the fake services.
  void TearDown() override { GetDocWatcherServices() = DocWatcherServices(); }

  static int Record(DWORD_PTR owner, CView* view, int closing, const DocWatchEvent& event) {
    calls.push_back({owner, view, closing, event.kind, event.opcode});
    // letGo answers closing calls alone; other events get 0.
    return closing ? letGo : 0;
  }

  // Lets the watchers' timer run as the message loop would.
  static void RunMessageLoop(ULONGLONG ms) {
    // The clock moves first so that the timer is due when the queue is drained.
    pl::VirtualClock::AdvanceTime(ms);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  void Rewrite(const std::string& name, const std::string& text) {
    FILE* file = fopen((scratch_ / name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Flushing after each character makes one save reach the disk in many steps, which must still
    // count as a single change.
    for (char c : text) fputc(c, file), fflush(file);  // many writes, one close
    fclose(file);
  }

  static inline std::vector<Call> calls;
  static inline EditListener* listener = nullptr;
  static inline bool refuseListeners = false;
  static inline int letGo = 0;
  static inline CString path;
  pl::ScratchFolder scratch_;
  pl::VirtualClock clock_;
};

TEST_F(DocWatcherTest, ForwardsChangeNotifications) {
  auto* watcher = new DocWatcher(kView, &Record, 5);
  ASSERT_EQ(listener, watcher);
  EXPECT_EQ(watcher->Document(), kDocument);
  RunRange range;
  EXPECT_EQ(listener->OnRangeChanged(range, 45), 0);
  EXPECT_EQ(listener->OnRangeWillChange(range, 123), 0);
  // An edit's end is not forwarded, hence two calls below and not three.
  EXPECT_EQ(listener->OnEditEnd(), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, 5u);
  EXPECT_EQ(calls[0].view, kView);
  EXPECT_EQ(calls[0].closing, 0);
  EXPECT_EQ(calls[0].kind, DocWatchEvent::kRangeChanged);
  EXPECT_EQ(calls[0].opcode, 45);
  EXPECT_EQ(calls[1].kind, DocWatchEvent::kRangeWillChange);
  delete watcher;
  EXPECT_EQ(listener, nullptr);
}

TEST_F(DocWatcherTest, ClosingOfTheWatchedViewOnly) {
  auto* watcher = new DocWatcher(kView, &Record, 0);
  NotifyViewClosed(kOtherView);
  EXPECT_TRUE(calls.empty());
  NotifyViewClosed(kView);  // answered 0: the owner still holds the watcher
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].closing, 1);
  EXPECT_EQ(calls[0].kind, DocWatchEvent::kNone);
  // The owner deletes the watcher after answering 0; the next closing must then find no callback
  // left.
  delete watcher;
  NotifyViewClosed(kView);
  EXPECT_EQ(calls.size(), 1u);

  // A non-zero answer lets the watcher go by itself.
  letGo = 1;
  // The pointer is not kept, because the watcher deletes itself during the closing call.
  new DocWatcher(kView, &Record, 0);
  EXPECT_NE(listener, nullptr);
  NotifyViewClosed(kView);
  EXPECT_EQ(listener, nullptr);
  EXPECT_EQ(calls.size(), 2u);
  NotifyViewClosed(kView);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(DocWatcherTest, AViewWithoutPageStillReportsItsClosing) {
  // Set before the closing so that this watcher frees itself; the test never deletes it.
  letGo = 1;
  auto* watcher = new DocWatcher(kViewWithoutPage, &Record, 0);
  EXPECT_EQ(watcher->Document(), nullptr);
  EXPECT_EQ(listener, nullptr);
  NotifyViewClosed(kViewWithoutPage);
  EXPECT_EQ(calls.size(), 1u);

  // A document that refuses the listener is forgotten.
  refuseListeners = true;
  // Can live on the stack although letGo is 1, since its view is not closed in this test.
  DocWatcher refused(kView, &Record, 0);
  EXPECT_EQ(refused.Document(), nullptr);
}

TEST_F(DocWatcherTest, AFileChangedOnDiskIsReportedOnce) {
  DocWatcher watcher(kView, &Record, 0);
  // The first look finds nothing: the file was written before the watch was opened.
  RunMessageLoop(kDocWatcherDiskInterval);
  EXPECT_TRUE(calls.empty());

  Rewrite("page.htm", "<p>changed by the image editor</p>");
  // A neighbour in the same folder changes too and must not add a second call.
  Rewrite("other.htm", "<p>not watched</p>");
  RunMessageLoop(kDocWatcherDiskInterval);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, DocWatchEvent::kFileChangedOnDisk);
  // Further looks without a new change must stay silent.
  RunMessageLoop(kDocWatcherDiskInterval * 3);
  EXPECT_EQ(calls.size(), 1u);

  // Saved by writing a copy and renaming it over the file.
  Rewrite("page.htm.tmp", "<p>third</p>");
  // The rename puts another file under the watched name, which still has to be reported.
  std::filesystem::rename(scratch_ / "page.htm.tmp", scratch_ / "page.htm");
  RunMessageLoop(kDocWatcherDiskInterval);
  EXPECT_EQ(calls.size(), 2u);
  // The timer's look has already taken the change, so a direct check finds none.
  EXPECT_FALSE(watcher.CheckDisk());
}

TEST(IsBrowserViewOfMainFrameTest, NeedsAWindowInTheMainFrame) {
  EXPECT_FALSE(IsBrowserViewOfMainFrame(nullptr));
  GetDocWatcherServices().parentFrameIsCorvelFrame = [](HWND) { return true; };
  GetDocWatcherServices().isBrowserView = [](HWND) { return true; };
  // Both services answer true here, so the false comes from the IsWindow test.
  EXPECT_FALSE(IsBrowserViewOfMainFrame(reinterpret_cast<HWND>(0x1234)));  // no such window
  GetDocWatcherServices() = DocWatcherServices();
}

}  // namespace
