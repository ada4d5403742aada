// The tree-list dialog on a real resizable template: pages listed by their
// captions' parents and orders, chosen, refused, applied and resized.
#include "shell/dialogs/sheets/tree_list_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/sheets/tree_list_caption.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/test_pages.h"

namespace {

using dlgtest::PageLog;
using dlgtest::TestPage;

// Opens the dialog modeless, so a test can send it commands and look at its state between them.
// Rows reads the titles back from the list box itself, not from the entries.
class TestTreeList : public TreeListDialog {
 public:
  explicit TestTreeList(bool destroyHiddenPages) : TreeListDialog(destroyHiddenPages, 4300, nullptr) {}
  bool Open() {
    if (!Create(4300u, nullptr)) return false;
    ShowWindow(SW_SHOW);
    return true;
  }
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> rows;
    for (int i = 0; i < PageList().GetCount(); ++i) {
      CString text;
      PageList().GetText(i, text);
      rows.emplace_back(text.GetString(), text.GetLength());
    }
    return rows;
  }
};

class TreeListDialogTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(resources_.Loaded()); }
  // The handler set by the help test refers to a local of that test, so it must not stay installed
  // afterwards.
  void TearDown() override { SetDialogHelpHandler(nullptr); }

  // The template number doubles as the page's number in the log, which is how the expected lists
  // name pages. The dialog owns the page, so the returned pointer is good only until the dialog
  // destroys it.
  TestPage* Add(TestTreeList& dialog, UINT templateId) {
    auto* page = new TestPage(templateId, static_cast<int>(templateId), &log_);
    dialog.AddPage(page);
    return page;
  }

  dlgtest::TestResources resources_{"sheet_dialogs.rc"};
  PageLog log_;
};

TEST(TreeListCaptionTest, CaptionsNameParentTitleAndOrders) {
  // In the third case the left side trims to "web [4]", giving "web" and 4. An unclosed bracket or
  // a non-digit loses the order but not the title, and a bar at the start leaves the parent empty.
  const struct {
    const char16_t* caption;
    const char16_t* parent;
    int parentOrder;
    const char16_t* title;
    int order;
  } cases[] = {
      {u"Users[3]", u"", -1, u"Users", 3},
      {u"Web|Server[1]", u"Web", -1, u"Server", 1},
      {u" web [4] | Addresses [2] ", u"web", 4, u"Addresses", 2},
      {u"Alpha", u"", -1, u"Alpha", -1},
      {u"Broken[7", u"", -1, u"Broken", -1},
      {u"|Lonely[5]", u"", -1, u"Lonely", 5},
      {u"Odd[x1]", u"", -1, u"Odd", -1},
  };
  for (const auto& c : cases) {
    const TreeListCaption parsed = ParseTreeListCaption(c.caption);
    EXPECT_EQ(parsed.parentTitle, CString(c.parent)) << std::u16string(c.caption).size();
    EXPECT_EQ(parsed.parentOrder, c.parentOrder);
    EXPECT_EQ(parsed.title, CString(c.title));
    EXPECT_EQ(parsed.order, c.order);
  }
}

TEST_F(TreeListDialogTest, PagesGroupUnderTheirParentsInOrder) {
  // In the first case Server brings in the heading Web with order 1, which goes above Users at 3.
  // Addresses at 2 then passes Server and stops before Users. In the last case Zeta gets 100 and
  // Alpha 101, both below the 150 of Logs.
  const struct {
    std::vector<UINT> pages;
    std::vector<std::u16string> rows;
  } cases[] = {
      // Users[3], Web|Server[1], web|Addresses[2], Web[1]
      {{4401, 4402, 4403, 4404}, {u"Web", u"Server", u"Addresses", u"Users"}},
      // Users[2]: Addresses (2, not above 2) comes after it.
      {{4405, 4402, 4403, 4404}, {u"Web", u"Server", u"Users", u"Addresses"}},
      // Zeta and Alpha unnumbered: after Users[3], before Logs[150], as added.
      {{4406, 4408, 4407, 4401}, {u"Users", u"Zeta", u"Alpha", u"Logs"}},
  };
  for (const auto& c : cases) {
    TestTreeList dialog(false);
    // Added before the window exists, the pages are only recorded; the rows appear when Open runs
    // OnInitDialog.
    for (const UINT id : c.pages) Add(dialog, id);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.Rows(), c.rows);
  }
  // The child came first: its parent's entry waited for the parent page.
  TestTreeList dialog(false);
  // Server makes the heading Web as entry 0 and itself entry 1. The Web page then fills entry 0,
  // so the count stays at two.
  Add(dialog, 4402);
  TestPage* web = Add(dialog, 4404);
  ASSERT_EQ(dialog.Entries().size(), 2u);
  EXPECT_EQ(dialog.Entries()[0].page, web);
  EXPECT_EQ(dialog.Entries()[1].parent, 0);
}

TEST_F(TreeListDialogTest, AHeadingWithoutAPageHandsOnToTheNextRow) {
  TestTreeList dialog(false);
  TestPage* server = Add(dialog, 4402);  // Web|Server[1]; no Web page
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.Rows(), (std::vector<std::u16string>{u"Web", u"Server"}));
  EXPECT_EQ(dialog.GetCurrentPage(), server);
  // Opening selects row 0, a heading, and SelectRow moves the selection on to row 1.
  EXPECT_EQ(dialog.PageList().GetCurSel(), 1);
  EXPECT_TRUE(server->IsWindowVisible());
}

TEST_F(TreeListDialogTest, ARefusedOrStuckPageKeepsTheListOnTheShownRow) {
  // Hidden pages are destroyed in this test, which is why the window handles are checked below.
  TestTreeList dialog(true);
  TestPage* users = Add(dialog, 4401);
  TestPage* logs = Add(dialog, 4408);
  logs->canActivate = false;
  ASSERT_TRUE(dialog.Open());
  ASSERT_EQ(dialog.GetCurrentPage(), users);
  dialog.PageList().SetFocus();
  // The key moves the list's own selection first, so an unchanged row afterwards means the dialog
  // put it back.
  dlgtest::PressKeyOn(dialog.PageList().m_hWnd, Qt::Key_Down);
  EXPECT_EQ(dialog.GetCurrentPage(), users);
  EXPECT_EQ(dialog.PageList().GetCurSel(), 0);
  // Logs got a window when it was listed; its refusal to activate destroyed it again.
  EXPECT_EQ(logs->m_hWnd, nullptr);

  logs->canActivate = true;
  // This time the shown page is the one refusing, so SelectRow gives up before it creates Logs
  // again.
  users->refuseLeave = true;
  dlgtest::PressKeyOn(dialog.PageList().m_hWnd, Qt::Key_Down);
  EXPECT_EQ(dialog.GetCurrentPage(), users);
  EXPECT_EQ(dialog.PageList().GetCurSel(), 0);
  users->refuseLeave = false;
  // The selection was put back to row 0, so the same key leads to Logs once more.
  dlgtest::PressKeyOn(dialog.PageList().m_hWnd, Qt::Key_Down);
  EXPECT_EQ(dialog.GetCurrentPage(), logs);
  EXPECT_EQ(users->m_hWnd, nullptr);  // destroyHiddenPages
}

TEST_F(TreeListDialogTest, OKRefusedByTheFifthListedPageSelectsRowFive) {
  TestTreeList dialog(false);
  Add(dialog, 4404);                   // Web[1]
  TestPage* logs = Add(dialog, 4408);  // Logs[150]: added second, listed fifth
  Add(dialog, 4401);                   // Users[3]
  Add(dialog, 4406);                   // Zeta
  Add(dialog, 4407);                   // Alpha
  // Logs is entry 1 but row 4. Taking the entry index for a row would select Users instead.
  logs->refuseApply = true;
  ASSERT_TRUE(dialog.Open());
  ASSERT_EQ(dialog.Rows(), (std::vector<std::u16string>{u"Web", u"Users", u"Zeta", u"Alpha", u"Logs"}));
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(pl::DialogEnded(dialog.m_hWnd));
  EXPECT_TRUE(dialog.ApplyFailed());
  EXPECT_EQ(dialog.PageList().GetCurSel(), 4);
  EXPECT_EQ(dialog.GetCurrentPage(), logs);
  // Pages are asked in the order they were added, up to the one refusing.
  EXPECT_EQ(log_.applied, (std::vector<int>{4404, 4408}));

  // The second OK starts again from the first entry, and the mark left by the refusal is cleared
  // before any page applies.
  logs->refuseApply = false;
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  INT_PTR result = 0;
  EXPECT_TRUE(pl::DialogEnded(dialog.m_hWnd, &result));
  EXPECT_EQ(result, IDOK);
  // Ending a modeless dialog leaves its window in place; destroying the window is what deletes the
  // pages. The page pointers held here are dead after this line.
  dialog.DestroyWindow();
  EXPECT_EQ(log_.destroyed, (std::vector<int>{4407, 4406, 4401, 4408, 4404}));  // last entry first
}

TEST_F(TreeListDialogTest, ResizingTheDialogResizesTheShownPage) {
  TestTreeList dialog(false);
  TestPage* users = Add(dialog, 4401);
  TestPage* logs = Add(dialog, 4408);
  ASSERT_TRUE(dialog.Open());
  const RECT before = dlgtest::ClientRectOf(users->m_hWnd);
  const RECT ok = dlgtest::ItemRect(dialog, IDOK);
  // The page keeps its top left corner and takes the whole growth, 100 across and 60 down, while
  // the OK button moves right by the same 100.
  dlgtest::GrowBy(dialog, 100, 60);
  const RECT after = dlgtest::ClientRectOf(users->m_hWnd);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(dlgtest::Width(after), dlgtest::Width(before) + 100);
  EXPECT_EQ(dlgtest::Height(after), dlgtest::Height(before) + 60);
  EXPECT_EQ(dlgtest::ItemRect(dialog, IDOK).left, ok.left + 100);
  // A page shown after the resize takes the grown area too.
  dialog.SelectRow(1);
  dlgtest::GrowBy(dialog, 20, 0);
  // Logs was hidden during the first growth, yet ends up wider by both: 100 + 20 = 120. Its width
  // is compared with that of Users because both pages fill the same area.
  EXPECT_EQ(dlgtest::Width(dlgtest::ClientRectOf(logs->m_hWnd)), dlgtest::Width(before) + 120);
}

TEST_F(TreeListDialogTest, HelpAndCancelReachThePages) {
  std::vector<DWORD> asked;
  SetDialogHelpHandler([&](DWORD data, UINT) { asked.push_back(data); });
  TestTreeList dialog(false);
  Add(dialog, 4401);
  Add(dialog, 4408);
  ASSERT_TRUE(dialog.Open());
  ::SendMessageW(::GetDlgItem(dialog, TreeListDialog::kHelpButton), BM_CLICK, 0, 0);
  // Users is shown first, so its number 4401 is raised by 0x20000, which makes 135473.
  EXPECT_EQ(asked, (std::vector<DWORD>{4401 + 0x20000}));
  // Cancel reaches both pages in the order they were added, not just the shown one.
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(log_.cancelled, (std::vector<int>{4401, 4408}));
}

}  // namespace
