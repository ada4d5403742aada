// The end of a session and of a run, as the real program meets them: the
// log-off question settles every frame's pages and runs the template
// updates that brings, the frame sync runs its updates too, and a page kept
// open at exit stops the exit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/view/frames/frameset_services.h"
#include "platform/afx/document.h"
#include "platform/win/system/message_box.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/services/app_services.h"

namespace {

constexpr UINT kQueryEndSessionMessage = 0x0011;
// Stands outside the tests because the lambdas placed in the frameset hook capture nothing and
// need a counter they can reach.
int g_sessionPageChecks = 0;

class FrameSessionTest : public ProgramRunTest {
 protected:
  // Two visible page frames, both pages changed.
  std::vector<CorvelFrame*> TwoChangedPages() {
    app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("first.html"))));
    CorvelFrameManager* manager = app_->GetFrameManager();
    CorvelFrame* second = manager->OpenDocument(CString(pl::FromUtf8(Write("second.html"))), u"HTML", true, false);
    EXPECT_NE(second, nullptr);
    // EXPECT_NE records a failure but lets the code run on; the empty result then stops the caller
    // at its own size check.
    if (second == nullptr) return {};
    second->ShowWindow(SW_SHOW);
    manager->ActivateFrame(second);
    PumpUntilIdle();
    std::vector<CorvelFrame*> frames = manager->Frames();
    EXPECT_EQ(frames.size(), 2u);
    // Marked only after the pages have opened and the pending messages have run, so loading can't
    // be what decides the flag.
    for (CorvelFrame* frame : frames) FramePage(frame)->SetModifiedFlag(TRUE);
    return frames;
  }
};

// The template updates that saving pages brings, run with the answer given.
class SessionUpdates : public AppServices {
 public:
  // Reports its runs and its deletion to the SessionUpdates that made it, which must therefore
  // outlive it. Counting in the destructor lets a test see when the program lets go of a tracker.
  class Tracker : public UpdateTracker {
   public:
    explicit Tracker(SessionUpdates& owner) : owner_(owner) {}
    ~Tracker() override { ++owner_.trackersDeleted; }
    int RunUpdates() override {
      ++owner_.runs;
      return owner_.result;
    }

   private:
    SessionUpdates& owner_;
  };
  // The caller takes over the raw pointer; the tests detect its deletion through trackersDeleted.
  UpdateTracker* CreateUpdateTracker() override { return new Tracker(*this); }

  int result = 0;
  int runs = 0;
  int trackersDeleted = 0;
};

// Each round sends the end-of-session question to the main window with scripted answers. A
// cancelled page question and a negative update result each refuse the end, while a positive
// result such as 2 allows it. The updates run once in all three rounds, even after the first
// question was cancelled.
TEST_F(FrameSessionTest, TheSessionMayEndOnlyWhenEveryFrameSettlesItsPagesAndTheUpdatesRan) {
  const std::vector<CorvelFrame*> frames = TwoChangedPages();
  ASSERT_EQ(frames.size(), 2u);
  SessionUpdates updates;
  app_->SetServices(&updates);
  const struct {
    const char* name;
    std::vector<int> answers;
    int updatesResult;
    BOOL expected;
    size_t questions;
  } cases[] = {
      {"both pages left unsaved", {IDNO, IDNO}, 2, TRUE, 2},
      {"the first question cancelled", {IDCANCEL}, 0, FALSE, 1},
      {"the updates cancelled", {IDNO, IDNO}, -1, FALSE, 2},
  };
  for (const auto& c : cases) {
    // Both pages are marked again so that a round doesn't depend on what the previous answers did
    // to the flags.
    for (CorvelFrame* frame : frames) FramePage(frame)->SetModifiedFlag(TRUE);
    updates.result = c.updatesResult;
    // The counters run on across the rounds, so each round compares with the values it started
    // from.
    const int runsBefore = updates.runs;
    const int deletedBefore = updates.trackersDeleted;
    pl::ScriptedMessageBoxes boxes;
    for (int answer : c.answers) boxes.Answer(answer);
    EXPECT_EQ(app_->m_pMainWnd->SendMessage(kQueryEndSessionMessage), c.expected) << c.name;
    EXPECT_EQ(boxes.Shown().size(), c.questions) << c.name;
    EXPECT_EQ(updates.runs, runsBefore + 1) << c.name;
    EXPECT_EQ(updates.trackersDeleted, deletedBefore + 1) << c.name << ": the tracker lives for the question only";
    EXPECT_EQ(app_->GetFrameManager()->Frames().size(), 2u) << c.name << ": the question closes nothing";
  }
  for (CorvelFrame* frame : frames) FramePage(frame)->SetModifiedFlag(FALSE);
  // The services object is a local of this test, so the program must drop its pointer before the
  // object goes out of scope.
  app_->SetServices(nullptr);
}

TEST_F(FrameSessionTest, TheFrameSyncRunsItsTemplateUpdatesInATrackerOfItsOwnOrTheOneOpen) {
  app_->OpenFileForDirectEdit(CString(pl::FromUtf8(Write("synced.html"))));
  PumpUntilIdle();
  ASSERT_EQ(app_->GetFrameManager()->Frames().size(), 1u);
  CorvelFrame* frame = app_->GetFrameManager()->Frames()[0];
  SessionUpdates updates;
  app_->SetServices(&updates);

  // No tracker is open here, so the sync makes one, runs it and deletes it: one run, one deletion.
  frame->SendMessage(CZCorvelFrame::SyncFileMessage());
  EXPECT_EQ(updates.runs, 1);
  EXPECT_EQ(updates.trackersDeleted, 1);

  // With a tracker already open the sync borrows it: runs goes from 1 to 2 while deletions stay at
  // 1, until DeleteUpdateTracker brings them to 2.
  app_->EnsureUpdateTracker();  // a command under way
  frame->SendMessage(CZCorvelFrame::SyncFileMessage());
  EXPECT_EQ(updates.runs, 2);
  EXPECT_EQ(updates.trackersDeleted, 1) << "the command's tracker stays";
  app_->DeleteUpdateTracker();
  EXPECT_EQ(updates.trackersDeleted, 2);
  app_->SetServices(nullptr);
}

// CloseFrameForExit is called for one frame at a time, returning 1 to stop the walk over the
// frames and 0 to continue. A refusal has to undo the exit flags as well, or the program would go
// on behaving as if it were leaving.
TEST_F(FrameSessionTest, APageKeptOpenAtExitStopsTheExitAndAClosedOneLetsItGoOn) {
  const std::vector<CorvelFrame*> frames = TwoChangedPages();
  ASSERT_EQ(frames.size(), 2u);
  CorvelFrame* kept = frames[0];
  FramePage(frames[1])->SetModifiedFlag(FALSE);
  // No frame means nothing to refuse, so the walk continues.
  EXPECT_EQ(app_->CloseFrameForExit(nullptr), 0);

  // Both flags are set by hand to put the program in the middle of an exit without running a real
  // one.
  app_->exiting = TRUE;
  app_->shuttingDown = TRUE;
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(app_->CloseFrameForExit(kept), 1) << "the walk stops";
    EXPECT_EQ(boxes.Shown().size(), 1u);
  }
  PumpUntilIdle();
  EXPECT_FALSE(app_->exiting) << "the exit is no longer under way";
  EXPECT_FALSE(app_->shuttingDown);
  EXPECT_EQ(app_->GetFrameManager()->Frames().size(), 2u);

  // The refusal cleared the flag, so the second attempt sets it anew. Answering No closes the kept
  // page's frame, leaves the other one open and keeps the exit under way.
  app_->exiting = TRUE;
  {
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(app_->CloseFrameForExit(kept), 0) << "the walk goes on";
  }
  PumpUntilIdle();
  EXPECT_TRUE(app_->exiting);
  const std::vector<CorvelFrame*> left = app_->GetFrameManager()->Frames();
  EXPECT_EQ(left, std::vector<CorvelFrame*>{frames[1]});
  // Cleared by hand, since no real exit follows to make use of it.
  app_->exiting = FALSE;
}

}  // namespace

// QuerySaveDocuments is called directly, with the frameset hook replaced by a counter. A shown
// frame calls the hook once and a hidden one not at all, yet both agree to give up their pages. No
// answers are scripted, because no question is expected although the page is changed.
TEST_F(FrameSessionTest, AFrameHasEveryPageOfItsFramesetCheckedBeforeItGivesItUpUnlessItIsHidden) {
  const std::vector<CorvelFrame*> frames = TwoChangedPages();
  ASSERT_EQ(frames.size(), 2u);
  CorvelFrame* frame = frames[0];
  FramesetServices& services = GetFramesetServices();
  // The services table is shared by the whole program, so the hook found here is put back at the
  // end for the tests that follow.
  const auto previous = services.workspaceChecksPage;
  // A reference to the global, so resetting it in the loop also resets what the lambda counts.
  int& checks = g_sessionPageChecks;
  services.workspaceChecksPage = [](CWnd*, const CString&, bool) {
    ++g_sessionPageChecks;
    return false;
  };
  const struct {
    const char* name;
    bool hidden;
    int checks;
  } cases[] = {{"shown", false, 1}, {"hidden: nothing asked", true, 0}};
  for (const auto& c : cases) {
    checks = 0;
    frame->ShowWindow(c.hidden ? SW_HIDE : SW_SHOW);
    pl::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(frame->QuerySaveDocuments()) << c.name;
    EXPECT_EQ(checks, c.checks) << c.name;
    EXPECT_TRUE(boxes.Shown().empty()) << c.name << ": a lone page is asked where it is replaced";
  }
  frame->ShowWindow(SW_SHOW);
  services.workspaceChecksPage = previous;
  // The cast returns the same pointer for a page frame and null for the main window, which is a
  // window but no such frame.
  EXPECT_EQ(CastToCorvelFrame(frame), frame);
  EXPECT_EQ(CastToCorvelFrame(app_->m_pMainWnd), nullptr);
  for (CorvelFrame* each : frames) FramePage(each)->SetModifiedFlag(FALSE);
}

// Ending the session, every shown frame has its frameset's pages checked
// before its page is asked about.
TEST_F(FrameSessionTest, EndingTheSessionChecksEachShownFramesFramesetPagesToo) {
  const std::vector<CorvelFrame*> frames = TwoChangedPages();
  ASSERT_EQ(frames.size(), 2u);
  FramesetServices& services = GetFramesetServices();
  const auto previous = services.workspaceChecksPage;
  g_sessionPageChecks = 0;
  services.workspaceChecksPage = [](CWnd*, const CString&, bool) {
    ++g_sessionPageChecks;
    return false;
  };
  pl::ScriptedMessageBoxes boxes;
  // One No for each of the two changed pages. The hook's count of 2 then shows one frameset check
  // per frame, apart from the questions.
  boxes.Answer(IDNO);
  boxes.Answer(IDNO);
  EXPECT_EQ(app_->m_pMainWnd->SendMessage(kQueryEndSessionMessage), TRUE);
  EXPECT_EQ(boxes.Shown().size(), 2u) << "each page once";
  EXPECT_EQ(g_sessionPageChecks, 2);
  services.workspaceChecksPage = previous;
  for (CorvelFrame* each : frames) FramePage(each)->SetModifiedFlag(FALSE);
}

// Opened in place of a changed page, from a link or the recent files: the
// page is asked about once; a cancel keeps it changed, a No lets it go.
TEST_F(FrameSessionTest, OpeningAPageInPlaceOfAChangedOneAsksOnceAndACancelKeepsIt) {
  const CString next(pl::FromUtf8(Write("next.html")));
  const struct {
    const char* name;
    bool recentFile;
  } paths[] = {{"from a path", false}, {"from the recent files", true}};
  // Both ways of opening go through the same rounds, each starting again from two changed pages.
  for (const auto& p : paths) {
    const std::vector<CorvelFrame*> frames = TwoChangedPages();
    ASSERT_EQ(frames.size(), 2u);
    // The frame opened last was activated, so this is normally the one showing second.html; its
    // path is kept to prove later that a cancel replaced nothing.
    CorvelFrame* frame = app_->GetFrameManager()->GetActiveFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(FramePage(frame), nullptr);
    ASSERT_TRUE(FramePage(frame)->IsModified());
    const CString shownPath = FramePage(frame)->GetPathName();
    const auto open = [&] {
      if (p.recentFile) {
        // The path just added heads the recent list, so the first recent-file command opens it.
        app_->AddToRecentFileList(next);
        app_->OnOpenRecentFile(ID_FILE_MRU_FILE1);
      } else {
        frame->OpenDocumentFromPath(next);
      }
      PumpUntilIdle();
    };
    // The cancel has to come first: it leaves the page changed, so the second round still has
    // something to ask about. After a No the page is gone and next.html stands in its place.
    for (int answer : {IDCANCEL, IDNO}) {
      pl::ScriptedMessageBoxes boxes;
      boxes.Answer(answer);
      open();
      EXPECT_EQ(boxes.Shown().size(), 1u) << p.name << " " << answer;
      ASSERT_NE(FramePage(frame), nullptr);
      if (answer == IDCANCEL) {
        EXPECT_EQ(FramePage(frame)->GetPathName(), shownPath) << p.name << ": the changed page stays";
        EXPECT_TRUE(FramePage(frame)->IsModified()) << p.name;
      } else {
        // Nine characters are the length of "next.html"; the folder before it differs from run to
        // run.
        EXPECT_EQ(FramePage(frame)->GetPathName().Right(9), CString(u"next.html")) << p.name;
      }
    }
    // Clearing the flags first keeps the closing below from raising questions. A frame may have no
    // page, hence the null test.
    for (CorvelFrame* each : app_->GetFrameManager()->Frames())
      if (CDocument* page = FramePage(each)) page->SetModifiedFlag(FALSE);
    // One frame is left for the next way of opening, because TwoChangedPages expects exactly two
    // once it has opened its files.
    while (app_->GetFrameManager()->Frames().size() > 1)
      app_->GetFrameManager()->CloseFrame(app_->GetFrameManager()->Frames().back());
    PumpUntilIdle();
  }
}
