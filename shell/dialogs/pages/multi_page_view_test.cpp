// Multi-page views in a real hosting dialog: the first page sizes the
// view, pages are switched and validated, keys inside a page reach the host.
#include "shell/dialogs/pages/multi_page_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dlg/ddx.h"
#include "shell/dialogs/base/corvel_dialog.h"
#include "shell/dialogs/pages/page_view.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/test_pages.h"

namespace {

// A page whose answers each test can set and which counts its calls. Its destructor notes the
// template id in a list outside the page, so a test can see the deletion without touching the dead
// object.
class WizardPage : public CPageView {
 public:
  WizardPage(UINT templateId, std::vector<UINT>* destroyed)
      : CPageView(templateId), templateId(templateId), destroyed(destroyed) {}
  ~WizardPage() override { destroyed->push_back(templateId); }
  BOOL InitPage() override {
    ++inits;
    return CPageView::InitPage();
  }
  BOOL CanActivate() override { return canActivate; }
  BOOL IsComplete() override { return complete; }
  // No first control is given, so LeavePageByTab hands the focus out on Tab but not on Shift+Tab.
  CWnd* GetLastControl() override { return GetDlgItem(4201); }
  HWND Edit() const { return ::GetDlgItem(m_hWnd, 4201); }

  UINT templateId;
  std::vector<UINT>* destroyed;
  int inits = 0;
  int checks = 0;
  bool canActivate = true;
  bool refuseLeave = false;
  bool complete = true;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // InitPage also runs an exchange, to fill the controls; leaving that direction out makes
    // checks count validations alone.
    if (!pDX->m_bSaveAndValidate) return;
    ++checks;
    // Makes UpdateData(TRUE) fail, on which SelectPage returns 0.
    if (refuseLeave) pDX->Fail();
  }
};

// Deriving from MultiPageHost is what lets the view's cast find currentPageId in its owner.
class WizardHost : public CorvelDialog, public MultiPageHost {
 public:
  explicit WizardHost(bool destroyHiddenPages) : CorvelDialog(4500, nullptr), view(destroyHiddenPages) {}
  bool Open() {
    // Created modeless, so the test goes on running beside the open dialog.
    if (!Create(4500u, nullptr)) return false;
    ShowWindow(SW_SHOW);
    return true;
  }
  BOOL OnInitDialog() override {
    CorvelDialog::OnInitDialog();
    const RECT place = dlgtest::ItemRect(m_hWnd, 17131);
    // The 10 by 10 size is only a start; InitPages gives the view the size of the first page.
    view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{place.left, place.top, place.left + 10, place.top + 10},
                this, 200);
    view.SetOwner(this);
    // Tab out of a page goes to OK, Shift+Tab out of it to Cancel.
    view.SetFocusWindows(::GetDlgItem(m_hWnd, IDOK), ::GetDlgItem(m_hWnd, IDCANCEL));
    view.InitPages(createAll);
    return TRUE;
  }
  CMultiPageView view;
  bool createAll = false;
};

class MultiPageViewTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }

  // Gives the pages ids 10, 20 and 30 on templates 4601 to 4603. The view owns them, so the
  // pointers kept here are good only until its window, or the view itself, is gone.
  void AddPages(WizardHost& host) {
    for (int i = 0; i < 3; ++i) {
      pages_[i] = new WizardPage(4601 + i, &destroyed_);
      host.view.AddPage(10 * (i + 1), pages_[i]);
    }
  }

  dlgtest::TestResources resources_{"sheet_dialogs.rc"};
  // Must outlive the hosts, which are locals of the tests, because the page destructors write into
  // it.
  std::vector<UINT> destroyed_;
  WizardPage* pages_[3] = {};
};

TEST_F(MultiPageViewTest, TheFirstPageIsCurrentAndSizesTheView) {
  for (const bool createAll : {false, true}) {
    WizardHost host(false);
    host.createAll = createAll;
    AddPages(host);
    EXPECT_EQ(host.view.CurrentId(), 10u);
    ASSERT_TRUE(host.Open());
    // The page was added before the view had an owner, so the host heard the id from SetOwner.
    EXPECT_EQ(host.currentPageId, 10u);
    const SIZE designed = pages_[0]->GetTotalSize();
    EXPECT_EQ(dlgtest::ClientSize(host.view.m_hWnd).cx, designed.cx + 1);
    EXPECT_EQ(dlgtest::ClientSize(host.view.m_hWnd).cy, designed.cy + 1);
    EXPECT_EQ(dlgtest::ClientRectOf(pages_[0]->m_hWnd), (RECT{0, 0, designed.cx + 1, designed.cy + 1}));
    EXPECT_TRUE(pages_[0]->IsWindowVisible());
    EXPECT_TRUE(pages_[0]->positioned);
    // Without createAll the second page has no window until it is selected.
    EXPECT_EQ(pages_[1]->m_hWnd != nullptr, createAll);
    EXPECT_EQ(host.view.GetPage(0), nullptr);
    EXPECT_EQ(host.view.GetPage(99), nullptr);
    host.DestroyWindow();
    EXPECT_EQ(destroyed_.size(), 3u);  // the view deletes its pages
    // Emptied so the second round counts its own three pages.
    destroyed_.clear();
  }
}

TEST_F(MultiPageViewTest, SwitchingValidatesThePageBeingLeft) {
  WizardHost host(false);
  AddPages(host);
  ASSERT_TRUE(host.Open());
  pages_[0]->refuseLeave = true;
  EXPECT_EQ(host.view.SelectPage(10), 0);  // the current id: no check at all
  EXPECT_EQ(pages_[0]->checks, 0);
  // The refused check keeps page 10 current, though page 20 exists and would accept.
  EXPECT_EQ(host.view.SelectPage(20), 0);
  EXPECT_EQ(host.view.CurrentId(), 10u);
  pages_[0]->refuseLeave = false;
  EXPECT_EQ(host.view.SelectPage(20), 1);
  EXPECT_EQ(host.view.CurrentId(), 20u);
  EXPECT_EQ(host.currentPageId, 20u);
  EXPECT_TRUE(pages_[1]->IsWindowVisible());
  EXPECT_FALSE(pages_[0]->IsWindowVisible());
  EXPECT_TRUE(pages_[1]->positioned);

  // A page that will not activate still gives 1, so the result alone does not prove a change; the
  // current id does.
  pages_[2]->canActivate = false;
  EXPECT_EQ(host.view.SelectPage(30), 1);
  EXPECT_EQ(host.view.CurrentId(), 20u);
  EXPECT_EQ(host.view.SelectPage(77), 1);  // no such page
  EXPECT_EQ(host.view.CurrentId(), 20u);
  EXPECT_EQ(pages_[0]->inits, 1);
  EXPECT_EQ(host.view.SelectPage(10), 1);
  // Page 10 was hidden with its window intact, so coming back only shows it and InitPage is not
  // run again.
  EXPECT_EQ(pages_[0]->inits, 1);  // kept, not made again
}

// With hidden pages destroyed, only the window goes; the page object stays, and its m_hWnd can
// still be read.
TEST_F(MultiPageViewTest, DestroyedHiddenPagesAreMadeAndInitialisedAgain) {
  WizardHost host(true);
  AddPages(host);
  ASSERT_TRUE(host.Open());
  ASSERT_EQ(host.view.SelectPage(20), 1);
  EXPECT_EQ(pages_[0]->m_hWnd, nullptr);
  ASSERT_EQ(host.view.SelectPage(10), 1);
  // Once when the host opened and once on coming back.
  EXPECT_EQ(pages_[0]->inits, 2);
  EXPECT_NE(pages_[0]->m_hWnd, nullptr);
  EXPECT_EQ(pages_[1]->m_hWnd, nullptr);
}

// Each key is sent to the edit control in the page, and the effect is looked for in the edit, the
// focus and the dialog's result.
TEST_F(MultiPageViewTest, KeysInsideAPageReachTheHost) {
  WizardHost host(false);
  AddPages(host);
  ASSERT_TRUE(host.Open());
  const HWND edit = pages_[0]->Edit();
  ::SetWindowTextW(edit, u"select me");
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 2, 2);
  dlgtest::PressKeyOn(edit, Qt::Key_A, true);
  DWORD start = 0;
  DWORD end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret stood at 2 with nothing selected, so a range of 0 to 9, the length of "select me",
  // can only come from the key.
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 9u);

  // Tab on the page's last control goes back to the host's controls.
  ::SetFocus(edit);
  // The edit is the page's last control, so the page asks the view for FocusFirst, which the host
  // set to OK.
  dlgtest::PressKeyOn(edit, Qt::Key_Tab);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(host, IDOK));

  ::SetFocus(edit);
  // Escape goes to the view's owner as a command and ends the dialog there.
  dlgtest::PressKeyOn(edit, Qt::Key_Escape);
  INT_PTR result = 0;
  EXPECT_TRUE(pl::DialogEnded(host.m_hWnd, &result));
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MultiPageViewTest, CommandsAtTheViewGoToTheHost) {
  WizardHost host(false);
  AddPages(host);
  ASSERT_TRUE(host.Open());
  // Sent to the view itself, with no page involved, to test its own forwarding of OK.
  host.view.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  INT_PTR result = 0;
  EXPECT_TRUE(pl::DialogEnded(host.m_hWnd, &result));
  EXPECT_EQ(result, IDOK);
}

// The host is never opened: completeness needs no window, and the pages are then deleted by the
// view's destructor.
TEST_F(MultiPageViewTest, TheControllerAsksTheCurrentPage) {
  CMultiPageController controller;
  EXPECT_FALSE(controller.IsCurrentPageComplete());
  WizardHost host(false);
  AddPages(host);
  controller.SetView(&host.view);
  controller.SetView(nullptr);  // kept
  EXPECT_EQ(controller.View(), &host.view);
  EXPECT_TRUE(controller.IsCurrentPageComplete());
  pages_[0]->complete = false;
  EXPECT_FALSE(controller.IsCurrentPageComplete());
}

}  // namespace
