// Progress on the virtual clock with the real modeless dialog from the
// program's resources, pumped by the work as it runs.
#include "shell/dialogs/progress/progress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/time/clock.h"
#include "platform/win/input/activation.h"
#include "shell/dialogs/progress/progress_dialog.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

// A top-level window of the program that records what reaches it.
class Recorder : public CWnd {
 public:
  // Makes itself the active window, so that the first Push takes it as the dialog's owner.
  Recorder() {
    CreateEx(0, nullptr, u"document", WS_VISIBLE | WS_POPUP, 100, 100, 400, 300, nullptr, nullptr);
    ::SetActiveWindow(m_hWnd);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The range takes in keyboard, mouse and the first private messages and leaves out lower ones
    // such as WM_PAINT and WM_ACTIVATE.
    if (message >= WM_KEYDOWN && message <= WM_USER + 10) seen.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int Count(UINT message) const {
    int n = 0;
    for (const UINT m : seen) n += m == message ? 1 : 0;
    return n;
  }
  std::vector<UINT> seen;
};

class ProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(resources_.Loaded());
    dialog_ = GetProgressDialog();
    ASSERT_NE(dialog_, nullptr);
    // The tests share one dialog, so an entry left over by an earlier test would distort this one.
    ASSERT_FALSE(IsProgressActive());
    // Undoes the setting of a test that stopped while cancelling was off.
    dialog_->EnableCancel(true);
  }
  void TearDown() override { EXPECT_FALSE(IsProgressActive()); }
  static void TearDownTestSuite() { DestroyProgressDialog(); }

  bool Shown() const { return dialog_->IsWindowVisible() != FALSE; }
  // Reads the control's own style bit, so the answer does not depend on whether the dialog is up.
  bool Visible(int id) const { return (::GetWindowLongPtrW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  HWND Item(int id) const { return ::GetDlgItem(dialog_->m_hWnd, id); }
  CString TextOf(int id) const {
    CString text;
    CWnd::FromHandle(Item(id))->GetWindowText(text);
    return text;
  }
  CString Caption() const {
    CString text;
    dialog_->GetWindowText(text);
    return text;
  }
  // Lets the refresh limit pass, then pumps.
  static void Later(int ms = 30) {
    // The default of 30 ms is just over the refresh limit of 25 ms; without the step a shown
    // dialog would skip the update.
    pl::VirtualClock::AdvanceTime(ms);
    PumpProgress();
  }
  // The button passes its click to the dialog before this returns, so no pump is needed.
  void ClickCancel() { ::SendMessageW(Item(IDCANCEL), BM_CLICK, 0, 0); }

  pl::VirtualClock clock_;
  dlgtest::TestResources resources_;
  Recorder document_;
  QVProgressDialog* dialog_ = nullptr;
};

TEST_F(ProgressTest, ShortWorkNeverShowsTheDialogAndLongWorkShowsItAfterTheDelay) {
  {
    QVProgress work(0, 10, u"Copying", u"Synchronise", 3);
    // Five steps of 500 ms make 2.5 seconds, which stays under the delay of 3 although each step
    // pumps.
    for (int i = 0; i < 5; ++i) {
      pl::VirtualClock::AdvanceTime(500);
      work.Step(true);
      EXPECT_FALSE(Shown()) << i;
    }
  }
  EXPECT_FALSE(Shown());
  {
    QVProgress work(0, 10, u"Copying", u"Synchronise", 3);
    // The clock started afresh with this entry; had it run on from the first, 2.5 + 2.9 seconds
    // would already be past the delay. Another 200 ms make 3.1 seconds.
    pl::VirtualClock::AdvanceTime(2900);
    work.Step(true);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(::IsWindowEnabled(document_.m_hWnd));
    pl::VirtualClock::AdvanceTime(200);
    work.Step(true);
    EXPECT_TRUE(Shown());
    // While it is up the program's other windows wait.
    EXPECT_FALSE(::IsWindowEnabled(document_.m_hWnd));
    EXPECT_EQ(TextOf(QVProgressDialog::kFirstText), CString(u"Copying"));
    EXPECT_EQ(Caption(), CString(u"Synchronise"));
    // Two steps from 0, the first of them counted while the dialog was still hidden.
    EXPECT_EQ(::SendMessageW(Item(QVProgressDialog::kFirstBar), PBM_GETPOS, 0, 0), 2);
  }
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(::IsWindowEnabled(document_.m_hWnd));
}

TEST_F(ProgressTest, AFirstBarWithoutDelayShowsAtTheFirstPumpedUpdate) {
  QVProgress work(0, 4, u"Uploading", u"", 0);
  EXPECT_FALSE(Shown());
  // Only stores the new position: even without a delay the dialog comes up from a pumped update
  // alone.
  work.Step(false);
  EXPECT_FALSE(Shown());
  work.Step(true);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Visible(QVProgressDialog::kFirstBar));
  EXPECT_FALSE(Visible(QVProgressDialog::kSecondBar));
  EXPECT_FALSE(Visible(QVProgressDialog::kFirstPercent));
  EXPECT_EQ(HideProgressDialog(), true);
  EXPECT_FALSE(Shown());
  // The second call finds the dialog hidden already and so reports that it hid nothing.
  EXPECT_EQ(HideProgressDialog(), false);
}

TEST_F(ProgressTest, NestedOperationsShareTwoBars) {
  QVProgress outer(0, 3, u"A", u"Publish", 0);
  QVProgress inner(0, 10, u"B", u"", 0);
  Later();
  EXPECT_EQ(TextOf(QVProgressDialog::kFirstText), CString(u"A"));
  // No entry is secondary yet, so the second bar goes to the innermost one.
  EXPECT_EQ(TextOf(QVProgressDialog::kSecondText), CString(u"B"));
  EXPECT_TRUE(Visible(QVProgressDialog::kSecondBar));
  {
    QVProgress third(0, 5, u"C", u"", 0);
    Later();
    EXPECT_EQ(TextOf(QVProgressDialog::kSecondText), CString(u"C"));
    // Not pumped here, because no time has passed since the last refresh and the update would be
    // skipped; Later moves the clock first.
    inner.SetSecondary(true, false);
    Later();
    EXPECT_EQ(TextOf(QVProgressDialog::kSecondText), CString(u"B"));
    EXPECT_EQ(TextOf(QVProgressDialog::kFirstText), CString(u"A"));
  }
  // Refreshes come no more often than the limit while shown.
  inner.SetText(u"B2", true);
  // The entry holds the new text already, but the update came within the limit and left the
  // control alone.
  EXPECT_EQ(TextOf(QVProgressDialog::kSecondText), CString(u"B"));
  Later();
  EXPECT_EQ(TextOf(QVProgressDialog::kSecondText), CString(u"B2"));
}

TEST_F(ProgressTest, ASilentEntryHidesTheBarsBelowAndASilentTopHidesTheDialog) {
  QVProgress outer(0, 3, u"A", u"", 0);
  Later();
  ASSERT_TRUE(Shown());
  // Has neither text nor title, so once silent it discards what the entries below offer.
  QVProgress quiet;
  quiet.SetSilent(true);
  Later();
  EXPECT_FALSE(Visible(QVProgressDialog::kFirstBar));
  EXPECT_FALSE(Visible(QVProgressDialog::kSecondBar));
  {
    // Entries above the silent one count again, so X gets the first bar and A stays out.
    QVProgress innermost(0, 2, u"X", u"", 0);
    Later();
    EXPECT_TRUE(Visible(QVProgressDialog::kFirstBar));
    EXPECT_EQ(TextOf(QVProgressDialog::kFirstText), CString(u"X"));
    EXPECT_TRUE(Shown());
  }
  EXPECT_FALSE(Shown());  // back to the silent top
  // With no first bar there is no delay to go by, so this update cannot bring the window back.
  Later();
  EXPECT_FALSE(Shown());
  quiet.SetSilent(false);
  // Clearing the flag pumps at once. The refresh limit does not hold while hidden, and A, with no
  // delay, is the first bar again.
  EXPECT_TRUE(Shown());
}

TEST_F(ProgressTest, CancelWhileDisabledWaitsUntilCancellingIsOnAgain) {
  QVProgress work(0, 3, u"A", u"", 0);
  Later();
  ASSERT_TRUE(Shown());
  dialog_->EnableCancel(false);
  ClickCancel();
  // The click is only pending, so no entry is marked yet.
  EXPECT_FALSE(work.IsCancelled());
  dialog_->EnableCancel(true);
  EXPECT_TRUE(work.IsCancelled());
  EXPECT_TRUE(work.CancelSeen());
  EXPECT_TRUE(Shown());  // the work unwinds; the dialog does not close itself
}

TEST_F(ProgressTest, WorkNestedAfterCancelBeforeAnyoneAskedStartsCancelled) {
  QVProgress work(0, 3, u"A", u"", 0);
  Later();
  // Needed for the key below, which the pump would drop while the dialog is hidden.
  ASSERT_TRUE(Shown());
  // Escape in the dialog is its Cancel.
  ::PostMessageW(Item(IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
  Later();
  EXPECT_TRUE(work.Cancelled());
  auto nested = std::make_unique<QVProgress>(0, 1, u"B", u"", 0);
  EXPECT_TRUE(nested->Cancelled());
  // Asking marks the cancel as seen on the outer entry too, which is why the entry made after this
  // one starts uncancelled.
  EXPECT_TRUE(nested->IsCancelled());
  nested.reset();
  // Once seen, new work starts afresh.
  QVProgress later(0, 1, u"C", u"", 0);
  EXPECT_FALSE(later.Cancelled());
}

TEST_F(ProgressTest, InputBeforeTheDialogShowsIsDropped) {
  QVProgress work(0, 3, u"A", u"", 3);
  document_.PostMessage(WM_KEYDOWN, 'A', 0);
  document_.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  // A private message is not user input and has to arrive even while the dialog is hidden.
  document_.PostMessage(WM_USER + 1, 0, 0);
  // No time has passed, so the pump runs within the delay and sorts the three messages.
  work.Step(true);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(document_.Count(WM_KEYDOWN), 0);
  EXPECT_EQ(document_.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(document_.Count(WM_USER + 1), 1);

  pl::VirtualClock::AdvanceTime(3000);
  work.Step(true);
  ASSERT_TRUE(Shown());
  document_.PostMessage(WM_USER + 2, 0, 0);
  // Once the dialog is up the pump filters nothing, and a posted key reaches even a disabled
  // window.
  document_.PostMessage(WM_KEYDOWN, 'B', 0);
  Later();
  EXPECT_EQ(document_.Count(WM_USER + 2), 1);
  EXPECT_EQ(document_.Count(WM_KEYDOWN), 1);
}

// Entries that end out of order take only themselves out of the stack.
TEST_F(ProgressTest, EntriesEndedOutOfOrderLeaveNothingBehind) {
  auto outer = std::make_unique<QVProgress>(0, 3, u"A", u"", 0);
  auto inner = std::make_unique<QVProgress>(0, 3, u"B", u"", 0);
  Later();
  // The outer entry goes first, so Pop has to take it from the front and leave the inner one in
  // place.
  outer.reset();
  ASSERT_EQ(dialog_->Entries().size(), 1u);
  EXPECT_EQ(dialog_->Entries()[0], inner.get());
  // The next refresh moves B from the second bar to the first.
  Later();
  EXPECT_EQ(TextOf(QVProgressDialog::kFirstText), CString(u"B"));
  inner.reset();
  EXPECT_FALSE(IsProgressActive());
  EXPECT_FALSE(Shown());
  PumpProgress();  // nothing to refresh
}

TEST_F(ProgressTest, BarsShowFullForOutOfRangeValues) {
  const struct {
    int position, total;
    int range, shown;
    const char16_t* percent;
  } cases[] = {{-1, -1, 1, 1, u"100%"}, {7, 5, 5, 5, u"100%"}, {1, 4, 4, 1, u"25%"}, {-3, 4, 4, -3, u"0%"}};
  QVProgress work(0, 1, u"A", u"", 0);
  // The percentage is hidden by default, so it is switched on before the values are tried.
  work.SetShowPercent(true, false);
  for (const auto& c : cases) {
    work.SetProgress(c.position, c.total, false);
    Later();
    // With FALSE the message returns the upper limit of the range, which is the total after
    // correction: 1 for a total of -1.
    EXPECT_EQ(::SendMessageW(Item(QVProgressDialog::kFirstBar), PBM_GETRANGE, FALSE, 0), c.range);
    EXPECT_EQ(TextOf(QVProgressDialog::kFirstPercent), CString(c.percent));
    EXPECT_TRUE(Visible(QVProgressDialog::kFirstPercent));
  }
}

}  // namespace
