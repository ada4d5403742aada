// The parameter list on a real list view: rows read and written as the
// text scripts exchange, cells opened for editing, columns sharing width.
#include "shell/dialogs/params/parameter_list_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/collections/testing/string_array_items.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/windows/window_text.h"
#include "shell/dialogs/params/split_comma_list.h"

namespace {

using collection_testing::Items;

// Puts a three-column list into a popup host window. The application and the dialog classes are
// set up before any window is made, and the list is 150 wide, so an equal share is 50 per column.
class ParameterListTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // The cell editor is an "Edit" window.
    pl::RegisterDialogClasses();
    // A failed assertion here also keeps the test body from running on windows that do not exist.
    ASSERT_TRUE(host_.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 150, 120}, &host_, 300));
  }
  std::vector<CString> Row(int row) const {
    std::vector<CString> cells;
    for (int c = 0; c < 3; ++c) cells.push_back(list_.GetItemText(row, c));
    return cells;
  }

  // Declared before the list, so the list is destroyed first and its parent is still there at that
  // moment.
  CWnd host_;
  // The widths differ from one another, so three equal columns show that only their number is
  // taken from the spec.
  ParameterListCtrl list_{u"Name,Value,Note", u"50,60,70"};
};

// The third case holds both rules at once: its escaped quotes do not end the quoted part, so the
// comma after them does not split, and the outer quotes go while each escaped one becomes a plain
// quote.
TEST(SplitCommaListTest, QuotesKeepCommasAndLoseThemselves) {
  const struct {
    const char16_t* text;
    std::vector<CString> items;
  } cases[] = {
      {u"a,b", {u"a", u"b"}},
      {u"a,\"b,c\",d", {u"a", u"b,c", u"d"}},
      {u"\"say \\\"hi\\\", twice\"", {u"say \"hi\", twice"}},
      {u"", {u""}},
      {u"a,", {u"a", u""}},
  };
  for (const auto& c : cases) {
    CStringArray items;
    SplitCommaList(c.text, items);
    // The text length tells which case failed, since the five lengths (3, 9, 19, 0 and 2) all
    // differ.
    EXPECT_EQ(Items(items), c.items) << CString(c.text).GetLength();
  }
}

TEST_F(ParameterListTest, ColumnsComeFromTheSpecsAndShareTheWidth) {
  EXPECT_EQ(list_.ColumnNameCount(), 3);
  EXPECT_EQ(list_.WidthCount(), 3);
  EXPECT_EQ(list_.ColumnCount(), 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list_.GetColumnWidth(c), 50);
  // The move sends WM_SIZE, which shares the width anew: 100 / 3 is 33, and the last column gets
  // 100 - 66 = 34.
  list_.MoveWindow(0, 0, 100, 120);
  EXPECT_EQ(list_.GetColumnWidth(0), 33);
  EXPECT_EQ(list_.GetColumnWidth(1), 33);
  EXPECT_EQ(list_.GetColumnWidth(2), 34);
}

TEST_F(ParameterListTest, RowsReadAsTheTextScriptsExchange) {
  list_.InsertItem(0, u"a b");
  list_.SetItemText(0, 2, u"c");
  // Column 1 was never set, so its empty cell shows as two separators in a row.
  EXPECT_EQ(list_.GetRowValue(0), CString(u"aQV_SPACECHARb:QV_SEPARATOR::QV_SEPARATOR:c"));

  // Splitting returns just the cells the text holds; filling up to the column count is left to
  // SetRowValue.
  const struct {
    const char16_t* text;
    std::vector<CString> cells;
  } cases[] = {
      {u"", {u""}},
      {u"x:QV_SEPARATOR:", {u"x", u""}},
      {u"xQV_SPACECHARy:QV_SEPARATOR:z", {u"x y", u"z"}},
      {u"aQV_SPACECHARb:QV_SEPARATOR::QV_SEPARATOR:c", {u"a b", u"", u"c"}},
  };
  for (const auto& c : cases) {
    CStringArray cells;
    ParameterListCtrl::SplitRowValue(c.text, cells);
    EXPECT_EQ(Items(cells), c.cells);
  }
}

TEST_F(ParameterListTest, SettingARowFillsMissingCellsAndAppendsPastTheEnd) {
  list_.InsertItem(0, u"a");
  list_.SetItemText(0, 1, u"b");
  list_.SetItemText(0, 2, u"c");
  // One cell for a three-column row: the old "b" and "c" must be overwritten with empty text, and
  // an existing row must not open an edit.
  list_.SetRowValue(0, u"x");
  EXPECT_EQ(Row(0), (std::vector<CString>{u"x", u"", u""}));
  EXPECT_FALSE(list_.IsEditing());

  // Index 1 equals the row count, so this takes the append path, which also opens the first cell.
  list_.SetRowValue(1, u"pQV_SPACECHARq:QV_SEPARATOR:r");
  EXPECT_EQ(list_.GetItemCount(), 2);
  EXPECT_EQ(Row(1), (std::vector<CString>{u"p q", u"r", u""}));
  EXPECT_TRUE(list_.IsEditingCell(1, 0));
  const HWND edit = list_.GetEditControl()->GetSafeHwnd();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(::IsWindowVisible(edit));

  // What the user types goes into the cell when editing ends.
  ::SetWindowTextW(edit, u"typed");
  list_.EndEdit(TRUE, TRUE);
  EXPECT_EQ(list_.GetItemText(1, 0), CString(u"typed"));
  // The closing separator stands before the empty third cell; it is written even though nothing
  // follows it.
  EXPECT_EQ(list_.GetRowValue(1), CString(u"typed:QV_SEPARATOR:r:QV_SEPARATOR:"));
}

TEST_F(ParameterListTest, CellsOpenOnlyInsideTheList) {
  list_.InsertItem(0, u"a");
  // With one row and three columns the valid indexes are row 0 and columns 0 to 2, so these calls
  // sit just outside each tested edge.
  EXPECT_FALSE(list_.EditCell(1, 0));
  EXPECT_FALSE(list_.EditCell(0, 3));
  EXPECT_FALSE(list_.EditCell(-1, 0));
  EXPECT_TRUE(list_.EditCell(0, 1));
  const HWND edit = list_.GetEditControl()->GetSafeHwnd();
  EXPECT_TRUE(::IsWindowVisible(edit));
  EXPECT_TRUE(list_.EditCell(0, 1));  // already open: the same edit
  EXPECT_TRUE(list_.IsEditingCell(0, 1));
  EXPECT_EQ(list_.GetEditControl()->GetSafeHwnd(), edit);
  // Ended without keeping the text. The saved handle is still usable below, since IsWindowVisible
  // gives false for a hidden window and for a destroyed one.
  list_.EndEdit(FALSE, TRUE);
  EXPECT_FALSE(list_.IsEditing());
  EXPECT_FALSE(::IsWindowVisible(edit));
}

}  // namespace
