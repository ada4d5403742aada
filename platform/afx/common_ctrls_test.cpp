/*
 * Drives each control object against a real control on a hidden display. One parent window holds
 * them all, and the checks read back through the objects what was set through them, so a wrong
 * message or a swapped parameter shows up.
 */
#include "platform/afx/common_ctrls.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_automation.h"

namespace {

class CommonCtrlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to be set before the application starts, since Qt picks its platform plugin then; tests
    // need no display this way.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gdi::EnsureGuiApplication();
  }
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override {
    parent_.DestroyWindow();
    // The queue is drained after the window is destroyed and before the temporary window objects
    // are dropped.
    PumpUntilIdle();
    CWnd::DeleteTempMap();
  }
  CWnd parent_;
};

// Gets item data, not row numbers; negative puts a first.
int CALLBACK ByNumber(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }

TEST_F(CommonCtrlsTest, TheObjectsDriveTheirControls) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &parent_, 10));
  EXPECT_EQ(list.InsertColumn(0, u"Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(list.InsertColumn(1, u"Size", LVCFMT_RIGHT, 60), 1);
  for (int i = 0; i < 3; ++i) {
    const int at = list.InsertItem(i, i == 0 ? u"b" : i == 1 ? u"c" : u"a");
    // The data follows the alphabet: b is 2, c is 3, a is 1. Sorting by it gives a, b, c, so row 0
    // reads "a" and row 2 holds 3.
    list.SetItemData(at, static_cast<DWORD_PTR>(i == 0 ? 2 : i == 1 ? 3 : 1));
    list.SetItemText(at, 1, u"1 KB");
  }
  ASSERT_TRUE(list.SortItems(&ByNumber, 0));
  EXPECT_EQ(list.GetItemText(0, 0), CString(u"a"));
  EXPECT_EQ(list.GetItemData(2), 3u);
  EXPECT_EQ(list.GetItemText(1, 1), CString(u"1 KB"));
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_NE(list.GetHeaderCtrl(), nullptr);

  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, RECT{0, 0, 200, 200}, &parent_, 11));
  HTREEITEM root = tree.InsertItem(u"Site");
  HTREEITEM page = tree.InsertItem(u"index.htm", root);
  tree.SetItemData(page, 42);
  EXPECT_EQ(tree.GetChildItem(root), page);
  EXPECT_EQ(tree.GetItemData(page), 42u);
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
  EXPECT_TRUE(tree.SelectItem(page));
  EXPECT_EQ(tree.GetSelectedItem(), page);
  EXPECT_EQ(tree.GetItemText(page), CString(u"index.htm"));

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_VISIBLE, RECT{0, 0, 100, 16}, &parent_, 12));
  progress.SetRange32(0, 10);
  progress.SetPos(4);
  progress.OffsetPos(3);
  EXPECT_EQ(progress.GetPos(), 7);

  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, RECT{0, 0, 200, 100}, &parent_, 13));
  tabs.InsertItem(0, u"One");
  tabs.InsertItem(1, u"Two");
  // The result is the tab selected before, so tab 0 was already current after the insertions.
  EXPECT_EQ(tabs.SetCurSel(1), 0);
  EXPECT_EQ(tabs.GetCurSel(), 1);

  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&parent_));
  const RECT area{0, 0, 50, 50};
  EXPECT_TRUE(tips.AddTool(&parent_, u"Tip", &area, 5));
  EXPECT_EQ(tips.SendMessage(TTM_GETTOOLCOUNT), 1);
  // -1 is the earlier width: no limit had been set.
  EXPECT_EQ(tips.SetMaxTipWidth(200), -1);
  tips.DestroyWindow();
}

}  // namespace
