// The status dialog of site operations in real windows on the offscreen
// platform, on the virtual clock: each timing case runs once in the middle
// of the tick range and once across the wrap of the 32-bit tick count.
#include "siteviews/shared/status/site_status_dialog.h"

#include <gtest/gtest.h>

#include "platform/afx/win_app.h"
#include "platform/base/strings/utf.h"
#include "platform/base/time/clock.h"
#include "platform/commctrl/progress_bar.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_automation.h"
#include "shell/controls/services/window_text_safe.h"
#include "shell/controls/testing/program_resources.h"

namespace {

std::string TextOf(HWND dialog, int id) {
  CString text;
  GetWindowTextSafe(::GetDlgItem(dialog, id), text);
  return pl::ToUtf8(text);
}

class SiteStatusDialogTest : public ::testing::TestWithParam<ULONGLONG> {
 protected:
  // The string loader and the dialog classes must be in place before an operation creates the
  // window; constructing dialog_ alone makes none. The visible other_ stands for the program's
  // remaining windows, which a shown dialog disables.
  SiteStatusDialogTest() : clock_(GetParam()) {
    pl::InstallStringResourceLoader();
    pl::RegisterDialogClasses();
    other_.CreateEx(0, nullptr, u"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
  }
  ~SiteStatusDialogTest() override {
    dialog_.reset();
    other_.DestroyWindow();
    PumpUntilIdle();
  }

  // Time passes while the program waits in its message loop.
  static void Wait(ULONGLONG ms) {
    // The clock jumps once and the messages are handled afterwards, so a close that fell due
    // within the jump has run when Wait returns.
    pl::VirtualClock::AdvanceTime(ms);
    PumpUntilIdle();
  }
  HWND Window() const { return dialog_->m_hWnd; }
  bool Shown() const { return dialog_->HasWindow() && ::IsWindowVisible(Window()); }
  bool CancelEnabled() const { return ::IsWindowEnabled(::GetDlgItem(Window(), IDCANCEL)) != FALSE; }
  // The delay of 1 is in seconds, so after 1000 ms the dialog is due. The tests ask through
  // ShowIfDue themselves, and the time on screen counts from that call.
  void ShowAfterDelay() {
    dialog_->BeginOperation(1);
    Wait(1000);
    dialog_->ShowIfDue();
    ASSERT_TRUE(dialog_->HasWindow());
    ASSERT_TRUE(::IsWindowVisible(Window()));
  }

  // The application's pump is the one IsCancelled runs.
  CWinApp app_;
  controls_test::ProgramResources resources_;
  pl::VirtualClock clock_;
  CWnd other_;
  std::unique_ptr<CSiteStatusDialog> dialog_ = std::make_unique<CSiteStatusDialog>();
};

// 2^32 - 300 ms: the delays and the time on screen span the wrap.
INSTANTIATE_TEST_SUITE_P(Ticks, SiteStatusDialogTest,
                         ::testing::Values(pl::VirtualClock::kDefaultTickMilliseconds, 0x1'0000'0000ULL - 300));

TEST_P(SiteStatusDialogTest, AnOperationEndedWithinItsDelayNeverShows) {
  dialog_->BeginOperation(1);
  Wait(500);
  dialog_->ShowIfDue();
  EXPECT_FALSE(dialog_->HasWindow());
  dialog_->EndOperation();
  Wait(1000);
  // 1500 ms after the begin the delay is past, but the depth is 0 and nothing is left to show.
  dialog_->ShowIfDue();
  EXPECT_FALSE(dialog_->HasWindow());
  EXPECT_EQ(dialog_->Depth(), 0);
}

TEST_P(SiteStatusDialogTest, AShownDialogStaysASecondAndDisablesTheOtherWindows) {
  ShowAfterDelay();
  EXPECT_FALSE(::IsWindowEnabled(other_.m_hWnd));
  EXPECT_TRUE(CancelEnabled());
  Wait(200);
  dialog_->EndOperation();
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(CancelEnabled());
  // 200 + 799 = 999 ms on screen; the next 1 ms completes the second, and only then does the
  // window go and other_ work again.
  Wait(799);
  EXPECT_TRUE(Shown()) << "up until a second after it showed";
  Wait(1);
  EXPECT_FALSE(dialog_->HasWindow());
  EXPECT_TRUE(::IsWindowEnabled(other_.m_hWnd));
}

TEST_P(SiteStatusDialogTest, ALongOperationClosesShortlyAfterItsEndAndAtOnceWhenAsked) {
  ShowAfterDelay();
  Wait(5000);
  dialog_->EndOperation();
  // The second on screen is long over after 5000 ms, so only the short wait after the end counts:
  // still up at 99 ms, gone at 100.
  Wait(99);
  EXPECT_TRUE(Shown());
  Wait(1);
  EXPECT_FALSE(dialog_->HasWindow());

  ShowAfterDelay();
  dialog_->EndOperation(true);
  EXPECT_FALSE(dialog_->HasWindow());
  EXPECT_TRUE(::IsWindowEnabled(other_.m_hWnd));
}

TEST_P(SiteStatusDialogTest, ABeginInTheClosingSecondShowsItAgainWithTheSecondLineCleared) {
  ShowAfterDelay();
  dialog_->SetDetailText(u"page.htm");
  dialog_->EndOperation();
  Wait(500);
  // The end had left the dialog waiting out its second; this begin, 500 ms into it, takes over the
  // window at once, without ShowIfDue or a new delay.
  dialog_->BeginOperation(1);
  EXPECT_TRUE(CancelEnabled());
  EXPECT_EQ(TextOf(Window(), kSiteStatusDetailId), "");
  Wait(2000);
  EXPECT_TRUE(Shown()) << "the close was called off";
  dialog_->EndOperation();
  Wait(kSiteStatusCloseAfterMs);
  EXPECT_FALSE(dialog_->HasWindow());
}

TEST_P(SiteStatusDialogTest, OnlyTheOutermostEndCloses) {
  ShowAfterDelay();
  dialog_->BeginOperation(2);
  // Depth falls from 2 to 1 here, and the outer operation keeps the dialog up even though this end
  // asks for an immediate close.
  dialog_->EndOperation(true);
  Wait(3000);
  EXPECT_TRUE(Shown());
  dialog_->EndOperation();
  dialog_->EndOperation();
  EXPECT_EQ(dialog_->Depth(), 0) << "unbalanced ends stop at 0";
  Wait(kSiteStatusCloseAfterMs);
  EXPECT_FALSE(dialog_->HasWindow());
}

TEST_P(SiteStatusDialogTest, LockAndNoteNamesAreSkippedAndANewSuffixCut) {
  // A delay of 0 creates the window at once, so its controls can be read without ShowIfDue.
  dialog_->BeginOperation(0);
  struct Case {
    const char16_t* text;
    const char* fileLine;
    const char* detailLine;
  } const cases[] = {
      {u"a.htm", "a.htm", "a.htm"},
      {u"index.htm.lck", "a.htm", "a.htm"},
      {u"_notes/a.htm.qno", "a.htm", "a.htm"},
      {u"index.htm.LCK", "index.htm.LCK", "a.htm"},
      {u".lck", ".lck", ".lck"},
      {u"page.htm.LCK", "page.htm.LCK", ".lck"},
      {u"page.htm.new", "page.htm.new", "page.htm"},
      {u"x.QNO", "x.QNO", "page.htm"},
      {u".new", ".new", ".new"},
  };
  // The cases depend on their order, since a skipped name leaves the line as an earlier case set
  // it. The file line skips only lower-case .lck and .qno, while the detail line skips them in
  // upper case too and also cuts .new: page.htm.new becomes page.htm there. A name that is nothing
  // but the suffix is shown whole.
  for (const Case& c : cases) {
    dialog_->SetFileName(c.text);
    dialog_->SetDetailText(c.text);
    EXPECT_EQ(TextOf(Window(), kSiteStatusFileNameId), c.fileLine) << pl::ToUtf8(CString(c.text));
    EXPECT_EQ(TextOf(Window(), kSiteStatusDetailId), c.detailLine) << pl::ToUtf8(CString(c.text));
  }
  dialog_->EndOperation(true);
}

TEST_P(SiteStatusDialogTest, ProgressWithTheSameRangeComesAtMostEveryFourHundredMilliseconds) {
  dialog_->BeginOperation(0);
  HWND bar = ::GetDlgItem(Window(), kSiteStatusProgressId);
  dialog_->SetProgress(1, 10);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 1);
  Wait(100);
  // Only 100 ms after the last drawn value and with the range still 10, position 2 is dropped; the
  // new range 20 below goes through at once.
  dialog_->SetProgress(2, 10);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 1);
  dialog_->SetProgress(3, 20);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 20);
  Wait(kSiteStatusProgressEveryMs);
  dialog_->SetProgress(4, 20);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 4);
  Wait(kSiteStatusProgressEveryMs);
  // The bar's range and position are 32-bit values, so both numbers must be scaled alike: 3 of 6
  // has to stay one half, whatever the step.
  dialog_->SetProgress(int64_t{3} << 32, int64_t{6} << 32);
  EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0) * 2, ::SendMessageW(bar, PBM_GETRANGE, FALSE, 0))
      << "sizes beyond 32 bits in coarser steps";
  // Two negative values switch the bar to its running state, without waiting for the interval.
  dialog_->SetProgress(-1, -1);
  EXPECT_TRUE(dialog_->Progress().IsRunning());
  dialog_->HideProgress();
  EXPECT_FALSE(::IsWindowVisible(bar));
  dialog_->EndOperation(true);
}

TEST_P(SiteStatusDialogTest, CancelShowsItsTextUntilTheDialogCloses) {
  ShowAfterDelay();
  dialog_->SetProgress(1, 10);
  EXPECT_FALSE(dialog_->IsCancelled());
  ::PostMessageW(Window(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(dialog_->IsCancelled()) << "the pump inside handles the click";
  CString cancelling;
  cancelling.LoadString(kSiteStatusCancellingText);
  EXPECT_EQ(TextOf(Window(), kSiteStatusFileNameId), pl::ToUtf8(cancelling));
  EXPECT_TRUE(dialog_->Progress().IsRunning());
  EXPECT_FALSE(CancelEnabled());
  EXPECT_TRUE(Shown());
  dialog_->EndOperation(true);
  EXPECT_FALSE(dialog_->IsCancelled());
}

TEST_P(SiteStatusDialogTest, ANestedScopeShowsItsTextsAndItsCancelEndsOnlyItself) {
  dialog_->BeginOperation(0, nullptr, u"Putting");
  dialog_->SetFileName(u"a.htm");
  {
    CSiteStatusScope scope;
    // The outer operation is at depth 1 with a window, so Enter saves its caption and file name
    // before replacing them.
    scope.Enter(dialog_.get(), u"Waiting", u"The server does not answer.");
    EXPECT_EQ(pl::ToUtf8(dialog_->GetCaption()), "Waiting");
    EXPECT_EQ(TextOf(Window(), kSiteStatusFileNameId), "The server does not answer.");
    ::SendMessageW(Window(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dialog_->IsCancelled());
  }
  // The closing brace ran Leave through the destructor, which cleared the cancel and put the texts
  // back; the outer operation still holds the dialog open.
  EXPECT_FALSE(dialog_->IsCancelled());
  EXPECT_EQ(pl::ToUtf8(dialog_->GetCaption()), "Putting");
  EXPECT_EQ(TextOf(Window(), kSiteStatusFileNameId), "a.htm");
  EXPECT_TRUE(Shown());
  dialog_->EndOperation(true);
}

TEST_P(SiteStatusDialogTest, AWindowOwnedByTheDialogDefersTheClose) {
  ShowAfterDelay();
  CWnd box;
  box.CreateEx(0, nullptr, u"box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 100, 60, Window(), nullptr);
  ::SetActiveWindow(box.m_hWnd);
  dialog_->EndOperation();
  Wait(3000);
  EXPECT_TRUE(Shown()) << "the box is still up";
  // The clock stands still from here: the close has long been due and needs only the box gone and
  // the dialog activated.
  box.DestroyWindow();
  ::SendMessageW(Window(), WM_ACTIVATE, WA_ACTIVE, 0);
  PumpUntilIdle();
  EXPECT_FALSE(dialog_->HasWindow());
  EXPECT_TRUE(::IsWindowEnabled(other_.m_hWnd));
}

TEST_P(SiteStatusDialogTest, ALongFileNameGrowsTheDialog) {
  dialog_->BeginOperation(0);
  RECT small{};
  ::GetWindowRect(Window(), &small);
  dialog_->EndOperation(true);
  CString longName;
  for (int i = 0; i < 12; ++i) longName += u"a rather long folder name/";
  // No window exists now, so the text of 12 times 26 = 312 characters is kept and must be measured
  // when the next begin creates the dialog.
  dialog_->SetFileName(longName);
  dialog_->BeginOperation(0);
  RECT large{};
  ::GetWindowRect(Window(), &large);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
  RECT text{}, cancel{};
  ::GetWindowRect(::GetDlgItem(Window(), kSiteStatusDetailId), &text);
  ::GetWindowRect(::GetDlgItem(Window(), IDCANCEL), &cancel);
  EXPECT_GT(cancel.top, text.bottom);
  EXPECT_LE(cancel.bottom, large.bottom);
  dialog_->EndOperation(true);
}

}  // namespace
