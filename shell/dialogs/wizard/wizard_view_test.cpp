// The wizard frame in a real owner dialog: Back and Next as the history
// allows, pages that refuse to be left, Done ending the owner, keys routed
// as the user presses them, the subtitle's width, and recipient order.
#include "shell/dialogs/wizard/wizard_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/config/config_test_fixture.h"
#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/pages/page_view.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/test_pages.h"
#include "shell/dialogs/wizard/recipient_entry.h"

namespace {

// Runs a three-page wizard inside a live owner dialog and checks it through window messages, key
// presses and control rectangles. The fixture loads the string tables and dialog resources before
// it opens the owner, whose OnInitDialog then builds the view and its pages. The tests press
// buttons with WM_COMMAND and read the outcome back from the windows, the page id or the owner's
// end result. The pages carry a switch and a counter that a test sets or reads directly, so it can
// make a page refuse and see whether it was asked. The last test needs no window and only sorts
// recipient entries.
class StepPage : public CPageView {
 public:
  StepPage(UINT templateId, const char16_t* subtitle) : CPageView(templateId), subtitle(subtitle) {}
  CWnd* GetFirstControl() override { return GetDlgItem(4201); }
  CWnd* GetLastControl() override { return GetDlgItem(4202); }
  CString GetSubtitle() override { return subtitle; }
  BOOL CanLeave() override {
    ++asked;
    return !refuseLeave;
  }

  CString subtitle;
  bool refuseLeave = false;
  int asked = 0;
};

// Pages 1, 2 and 3 in that order.
class LinearController : public CWizardController {
 public:
  // Relies on page ids that run without gaps, as OnInitDialog hands them out: on page 1 this asks
  // for page 2. Without a view it returns false and moves nowhere.
  bool GoNext() override { return View() && ShowNextPage(View()->CurrentId() + 1); }
  // The 3 is the id of the last page added, so it has to change together with the size of pages in
  // WizardOwner.
  bool IsLastPage() override { return View() && View()->CurrentId() == 3; }
};

class WizardOwner : public CorvelDialog {
 public:
  WizardOwner() : CorvelDialog(4700, nullptr) {}
  bool Open() {
    if (!Create(4700u, nullptr)) return false;
    ShowWindow(SW_SHOW);
    return true;
  }
  BOOL OnInitDialog() override {
    CorvelDialog::OnInitDialog();
    view = new CWizardView(new LinearController);
    view->SetOwnerDialog(this);
    for (unsigned i = 0; i < 3; ++i) {
      // Templates 4701 to 4703 go with page ids 1 to 3. Only the first subtitle is long, which
      // gives the subtitle test a wide text followed by a narrow one.
      pages[i] = new StepPage(4701 + i, i == 0 ? u"A first step with a long subtitle to show" : u"Short");
      view->PageView()->AddPage(i + 1, pages[i]);
    }
    // The empty rectangle is only a start; ArrangeControls below sizes the view. Its arguments 300
    // and 200 are the figures the button row test calculates from.
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, CWizardView::kTemplate);
    view->PageView()->InitPages(false);
    view->UpdateSubtitle();
    view->ArrangeControls(300, 200);
    return TRUE;
  }
  // CWizardView::PostNcDestroy is empty, so the view outlives its own window and has to be freed
  // here; the controller goes with it.
  void PostNcDestroy() override { delete view; }

  CWizardView* view = nullptr;
  StepPage* pages[3] = {};
};

class WizardViewTest : public ConfigurationTest {
 protected:
  // The string file is written before LoadStringTables reads it, and the resources are loaded
  // before Open creates the dialog. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ConfigurationTest::SetUp();
    WriteShared("Strings/shell.xml", Read(pl::SourceDir() + "/config/Strings/shell.xml"));
    LoadStringTables();
    resources_ = std::make_unique<dlgtest::TestResources>("wizard_dialogs.rc");
    ASSERT_TRUE(resources_->Loaded());
    ASSERT_TRUE(owner_.Open());
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no window yet. The window goes
    // before the resources are released.
    if (owner_.m_hWnd) owner_.DestroyWindow();
    resources_.reset();
    ConfigurationTest::TearDown();
  }

  HWND Item(int id) const { return ::GetDlgItem(owner_.view->m_hWnd, id); }
  // SendMessage returns only after the view has handled the command, so the result can be checked
  // at once. The command would reach the view even for a disabled button, which is why BackEnabled
  // is checked separately.
  void Click(int id) {
    owner_.view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  bool BackEnabled() const { return ::IsWindowEnabled(Item(CWizardView::kBack)) != FALSE; }
  std::u16string NextCaption() const { return dlgtest::TextOf(Item(CWizardView::kNext)); }
  unsigned Current() const { return owner_.view->PageView()->CurrentId(); }
  INT_PTR Ended() const {
    // Zero stands for an owner that is still open. It cannot be mixed up with the results the
    // tests wait for, IDOK (1) and IDCANCEL (2).
    INT_PTR result = 0;
    return pl::DialogEnded(owner_.m_hWnd, &result) ? result : 0;
  }

  std::unique_ptr<dlgtest::TestResources> resources_;
  WizardOwner owner_;
};

TEST_F(WizardViewTest, BackFollowsTheHistoryAndDoneEndsTheOwnerUnasked) {
  EXPECT_EQ(Current(), 1u);
  EXPECT_FALSE(BackEnabled());
  EXPECT_EQ(NextCaption(), u"&Next >");
  Click(CWizardView::kNext);
  EXPECT_EQ(Current(), 2u);
  EXPECT_TRUE(BackEnabled());
  Click(CWizardView::kBack);
  EXPECT_EQ(Current(), 1u);
  EXPECT_FALSE(BackEnabled());

  owner_.pages[0]->refuseLeave = true;
  Click(CWizardView::kNext);
  EXPECT_EQ(Current(), 1u) << "a page that refuses to be left stays";
  EXPECT_FALSE(BackEnabled());
  owner_.pages[0]->refuseLeave = false;
  Click(CWizardView::kNext);
  Click(CWizardView::kNext);
  EXPECT_EQ(Current(), 3u);
  EXPECT_EQ(NextCaption(), u"&Done");
  // The history holds the pages left behind, without the current one. The way here was 1, 2, back
  // to 1, 2, 3, so {1, 2} also shows that Back took its entry out again and the refused Next added
  // none.
  EXPECT_EQ(owner_.view->Controller()->History(), (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(owner_.view->Controller()->IsInHistory(2));
  // Page 3 would refuse if it were asked, so IDOK together with a count of 0 proves that CanLeave
  // was not called.
  owner_.pages[2]->refuseLeave = true;
  Click(CWizardView::kNext);
  EXPECT_EQ(Ended(), IDOK);
  EXPECT_EQ(owner_.pages[2]->asked, 0) << "Done does not ask the last page";
}

TEST_F(WizardViewTest, KeysReachTheOwnerAndThePage) {
  ::SetFocus(Item(IDCANCEL));
  dlgtest::PressKeyOn(Item(IDCANCEL), Qt::Key_Tab);
  const HWND first = ::GetDlgItem(owner_.pages[0]->m_hWnd, 4201);
  EXPECT_EQ(::GetFocus(), first) << "Tab from Cancel enters the page";

  ::SetWindowTextW(first, u"typed");
  ::SetFocus(Item(IDCANCEL));
  dlgtest::PressKeyOn(Item(IDCANCEL), Qt::Key_Tab);
  // Starting from 9 and 0 makes both checks fail if EM_GETSEL writes nothing; "typed" has five
  // characters, so a full selection is 0 to 5.
  DWORD start = 9, end = 0;
  ::SendMessageW(first, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u) << "with its text selected";

  ::SetFocus(Item(CWizardView::kNext));
  dlgtest::PressKeyOn(Item(CWizardView::kNext), Qt::Key_Return, false, QStringLiteral("\r"));
  EXPECT_EQ(Current(), 2u) << "Enter on Next acts as Next";
  EXPECT_EQ(Ended(), 0);

  const HWND second = ::GetDlgItem(owner_.pages[1]->m_hWnd, 4201);
  ::SetFocus(second);
  dlgtest::PressKeyOn(second, Qt::Key_Escape);
  EXPECT_EQ(Ended(), IDCANCEL);
}

TEST_F(WizardViewTest, TheSubtitleWidensButNeverNarrows) {
  const HWND subtitle = Item(CWizardView::kSubtitle);
  EXPECT_EQ(dlgtest::TextOf(subtitle), u"A first step with a long subtitle to show");
  // Measured while the long subtitle is shown. "Short" needs less room, so an equal width later
  // means the control kept its size.
  const int wide = dlgtest::Width(dlgtest::WindowRect(subtitle));
  Click(CWizardView::kNext);
  EXPECT_EQ(dlgtest::TextOf(subtitle), u"Short");
  EXPECT_EQ(dlgtest::Width(dlgtest::WindowRect(subtitle)), wide);
}

TEST_F(WizardViewTest, TheButtonRowFollowsTheContent) {
  const RECT help = dlgtest::ItemRect(owner_.view->m_hWnd, CWizardView::kHelp);
  const RECT cancel = dlgtest::ItemRect(owner_.view->m_hWnd, IDCANCEL);
  const RECT next = dlgtest::ItemRect(owner_.view->m_hWnd, CWizardView::kNext);
  const RECT back = dlgtest::ItemRect(owner_.view->m_hWnd, CWizardView::kBack);
  // The width of Help stands for all four buttons. With a width of 75, Cancel would start at 300 -
  // 12 - 75 = 213, Next at 213 - 75 - 5 = 133 and Back at 133 - 75 = 58, so Back and Next touch
  // while Cancel keeps a gap of 5.
  const int width = dlgtest::Width(help);
  EXPECT_EQ(help.left, 14);
  EXPECT_EQ(help.top, 220);
  EXPECT_EQ(cancel.left, 300 - 12 - width);
  EXPECT_EQ(next.left, cancel.left - width - 5);
  EXPECT_EQ(back.left, next.left - width);
  EXPECT_EQ(dlgtest::ItemRect(owner_.view->m_hWnd, CWizardView::kSeparator).top, 210);
}

TEST(RecipientEntries, GroupsFirstThenNamesWhateverTheirCase) {
  std::vector<RecipientEntry> entries = {
      RecipientEntry::FromSiteUser(u"c@x", u"carol", u"Carol C"), RecipientEntry::FromGroup(u"writers"),
      RecipientEntry::FromMessageUser(u"Bob", u"b@x"), RecipientEntry::FromSiteUser(u"a@x", u"alice", u""),
      RecipientEntry::FromGroup(u"Editors")};
  std::ranges::sort(entries,
                    [](const RecipientEntry& a, const RecipientEntry& b) { return CompareRecipientEntries(a, b) < 0; });
  std::vector<CString> names;
  for (const RecipientEntry& entry : entries) names.push_back(entry.name);
  // Comparing plain character codes would put "Bob" before "alice", so this order holds only if
  // case is ignored.
  EXPECT_EQ(names, (std::vector<CString>{u"Editors", u"writers", u"alice", u"Bob", u"carol"}));
  // The two factories take the address in different places, first for a site user and second for a
  // message user; in both cases it must end up in secondText.
  EXPECT_EQ(entries[4].secondText, u"c@x");
  EXPECT_EQ(entries[4].thirdText, u"Carol C");
  EXPECT_EQ(entries[3].secondText, u"b@x");
}

}  // namespace
