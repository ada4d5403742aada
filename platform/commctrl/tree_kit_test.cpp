/*
 * Drives a tree control through its window messages and checks what it answers, paints and tells
 * its owner. A typical test builds a five-item tree, sends messages or mouse and key input, and
 * then reads state back by message, by scroll info or from a grabbed image. Item numbers are
 * positions in display order, so they shift after an insert, a delete or a sort; a record set at
 * build time is what still identifies an item. Notifications reach the tests as WM_COMMAND codes
 * at the parent or through a plain function callback, which is why some recorders are static. Many
 * mouse points and pixel samples count on rows 16 pixels high.
 */
#include "platform/commctrl/tree_kit.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <string>
#include <vector>

#include "platform/commctrl/control_test_window.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/windows/window_state.h"

using control_test::ControlTest;

namespace {

// Holds the one tree under test in tree_, which the helpers use without a null check, so Build or
// a direct Child call has to come first.
class TreeKitTest : public ControlTest {
 protected:
  // SendMessageW returns only once the tree has handled the message, so pointers to locals may
  // travel in lParam and the result can be checked at once.
  LRESULT Ask(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(tree_, message, wParam, lParam);
  }
  // Takes two messages: the insert answers the item's position, and the level is then set on that
  // position. With -1 the item goes to the end. No record is set here, so an item added by a test
  // after Build keeps the model's default of 0.
  int Insert(const char16_t* text, int level, int position = -1) {
    const int item =
        static_cast<int>(Ask(kTreeKitInsertItem, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text)));
    Ask(kTreeKitSetLevel, static_cast<WPARAM>(item), level);
    return item;
  }
  // Turns the record into a letter, 0 to "a" and 4 to "e", so that an order of items can be
  // compared as one short string. Since the record moves with its item, the letter tells which
  // item now stands at a position.
  std::u16string Name(int item) {
    return std::u16string(
        1, static_cast<char16_t>(u'a' + static_cast<int>(Ask(kTreeKitGetRecord, static_cast<WPARAM>(item)))));
  }
  // 0 "fruit" (1 "pear", 2 "apple" (3 "green")), 4 "bread"; records 0.. in order.
  void Build(DWORD style = 0) {
    tree_ = Child(kTreeKitClass, style, 200, 160);
    // A fatal assertion in a helper leaves only the helper: the calling test would go on with a
    // null tree_.
    ASSERT_NE(tree_, nullptr);
    // The list is in display order and the level alone makes the tree: "green" at level 2 belongs
    // to "apple" because that is the nearest less deep item above it.
    const struct {
      const char16_t* text;
      int level;
    } items[] = {{u"fruit", 0}, {u"pear", 1}, {u"apple", 1}, {u"green", 2}, {u"bread", 0}};
    for (const auto& it : items) {
      const int item = Insert(it.text, it.level);
      // Each item is appended to an empty tree, so its position is also its place in the table,
      // and the records come out as 0 to 4.
      Ask(kTreeKitSetRecord, static_cast<WPARAM>(item), item);
    }
  }
  // A left-button event on the tree's widget, handled before it returns.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // Qt separates the button that caused an event from the buttons held during it. A move has no
    // causing button, so it passes NoButton and names the left button only in held; a release
    // names the left button as the cause and passes nothing held.
    QWidget* widget = pl::WidgetOf(tree_);
    QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    // Handling the event can post further messages, so the queue is drained before the caller
    // looks at the result.
    PumpUntilIdle();
  }
  HWND tree_ = nullptr;
};

TEST_F(TreeKitTest, LevelsMakeParentsChildrenAndWhatIsShown) {
  Build();
  EXPECT_EQ(Ask(kTreeKitGetCount), 5);
  // For item 0 the whole subtree is "pear", "apple" and "green", so below is 3, while only the
  // first two are one level down, so children is 2. The last argument of kTreeKitCountBelow
  // chooses between the two counts.
  struct Case {
    int item, parent, below, children, firstChild;
  } cases[] = {{0, -1, 3, 2, 1}, {1, 0, 0, 0, -1}, {2, 0, 1, 1, 3}, {3, 2, 0, 0, -1}, {4, -1, 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(Ask(kTreeKitGetParent, static_cast<WPARAM>(c.item)), c.parent);
    EXPECT_EQ(Ask(kTreeKitCountBelow, static_cast<WPARAM>(c.item), 1), c.below);
    EXPECT_EQ(Ask(kTreeKitCountBelow, static_cast<WPARAM>(c.item), 0), c.children);
    EXPECT_EQ(Ask(kTreeKitGetFirstChild, static_cast<WPARAM>(c.item), 1), c.firstChild);
  }
  // Items start closed, so after Build only the two top-level items are shown.
  EXPECT_FALSE(Ask(kTreeKitIsShown, 1));
  Ask(kTreeKitExpand, 0, 1);
  EXPECT_TRUE(Ask(kTreeKitIsExpanded, 0));
  EXPECT_TRUE(Ask(kTreeKitIsShown, 1));
  EXPECT_FALSE(Ask(kTreeKitIsShown, 3));  // its own parent is closed
  EXPECT_EQ(Ask(kTreeKitGetLevel, 3), 2);
  // A position past the end answers -1, which cannot be mistaken for a level, as levels start at
  // 0.
  EXPECT_EQ(Ask(kTreeKitGetLevel, 9), -1);
  // Inserting before the caret keeps the caret on its item.
  Ask(kTreeKitSetCaret, 4);
  // "bread" stood at 4 and held the caret; the new item takes 4 and pushes it to 5.
  Insert(u"cheese", 0, 4);
  EXPECT_EQ(Ask(kTreeKitGetCaret), 5);
  // Deleting takes the subtree; the caret keeps its item.
  Ask(kTreeKitDeleteItem, 2);
  // Six items less "apple" and its child "green" leaves four.
  EXPECT_EQ(Ask(kTreeKitGetCount), 4);
  EXPECT_EQ(Name(3), u"e");  // "bread" follows "pear" and "cheese"
  // Two items above the caret went, so its position drops from 5 to 3 while it stays on "bread".
  EXPECT_EQ(Ask(kTreeKitGetCaret), 3);
  Ask(kTreeKitDeleteItem, static_cast<WPARAM>(-1));
  EXPECT_EQ(Ask(kTreeKitGetCount), 0);
  EXPECT_EQ(Ask(kTreeKitGetCaret), -1);
}

TEST_F(TreeKitTest, SingleAndMultipleSelection) {
  // The same steps run under both styles; only what the second selection does to the first
  // differs.
  for (DWORD style : {DWORD{0}, kTreeKitMultipleSelection}) {
    SCOPED_TRACE(style);
    Build(style);
    Ask(kTreeKitSetSelection, 2);
    EXPECT_EQ(Ask(kTreeKitGetSelection), 2);
    Ask(kTreeKitSelect, 4, 1);
    int items[8] = {};
    // The wParam is the room in the array and the answer is the number of positions written, in
    // this case ascending: with multiple selection, 2 and then 4.
    const int n = static_cast<int>(Ask(kTreeKitGetSelectedItems, 8, reinterpret_cast<LPARAM>(items)));
    if (style) {
      ASSERT_EQ(n, 2);
      EXPECT_EQ(items[1], 4);
    } else {
      ASSERT_EQ(n, 1);  // a new selection replaces the old
      EXPECT_EQ(items[0], 4);
    }
    EXPECT_EQ(Ask(kTreeKitGetSelectedItems, 1, reinterpret_cast<LPARAM>(items)), 1);  // held to the capacity
    Ask(kTreeKitSelect, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Ask(kTreeKitGetSelectedCount), 0);
    // Build puts a new window in tree_ on the next pass, so the old one is destroyed while its
    // handle is still known.
    DestroyWindow(tree_);
  }
}

// Compares by UTF-16 code unit and so minds case, unlike the search. Only the sign of the answer
// gives the order; the window and the two LPARAM values are not needed here.
int ByText(HWND, const char16_t* a, const char16_t* b, LPARAM, LPARAM) { return std::u16string(a).compare(b); }

TEST_F(TreeKitTest, SortingMovesWholeSubtreesAndFindIgnoresCase) {
  Build();
  Ask(kTreeKitSetCaret, 3);  // "green", under "apple"
  // Only the children of item 0 are ordered: "apple" goes before "pear" and takes "green" along,
  // so the records run 0, 2, 3, 1, 4.
  Ask(kTreeKitSortChildren, 0, reinterpret_cast<LPARAM>(&ByText));
  std::u16string order;
  for (int i = 0; i < 5; ++i) order += Name(i);
  EXPECT_EQ(order, u"acdbe");           // fruit, apple, green, pear, bread
  EXPECT_EQ(Ask(kTreeKitGetCaret), 2);  // the caret went with its item
  // With -1 the top level is sorted. "fruit" moves behind "bread" as a block, and the order inside
  // it stays as the earlier sort left it.
  Ask(kTreeKitSortChildren, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&ByText));
  order.clear();
  for (int i = 0; i < 5; ++i) order += Name(i);
  EXPECT_EQ(order, u"eacdb");  // bread before fruit and its subtree
  EXPECT_EQ(Ask(kTreeKitFindText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"PEAR")), 4);
  EXPECT_EQ(Ask(kTreeKitFindText, 4, reinterpret_cast<LPARAM>(u"pear")), -1);  // only after the start
  // A second column's texts, found once it is current.
  const int widths[2] = {100, 60};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  EXPECT_EQ(Ask(kTreeKitColumns), 2);
  // With two columns the valid numbers are 0 and 1, so 2 is refused with -1.
  EXPECT_EQ(Ask(kTreeKitSetCurrentColumn, 2), -1);
  EXPECT_EQ(Ask(kTreeKitSetCurrentColumn, 1), 1);
  // Both this message and the search work on the current column, so item 0 gets "1 KB" in column 1
  // and its "bread" in column 0 is untouched.
  Ask(kTreeKitSetText, 0, reinterpret_cast<LPARAM>(u"1 KB"));
  EXPECT_EQ(Ask(kTreeKitFindText, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"1 kb")), 0);
}

// A search keeps finding the right item while the texts and items change
// after it: renamed, inserted before, deleted, sorted, and equal texts
// told apart by the start.
TEST_F(TreeKitTest, FindFollowsChangesAfterEarlierSearches) {
  Build();
  // The search starts behind after, so the default of -1 takes in item 0.
  auto find = [&](const char16_t* text, int after = -1) {
    return static_cast<int>(Ask(kTreeKitFindText, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
  };
  // This first search makes the model build its text index for the column. The changes that follow
  // must each keep that index up to date, which is what the later searches check.
  EXPECT_EQ(find(u"APPLE"), 2);
  Ask(kTreeKitSetText, 2, reinterpret_cast<LPARAM>(u"Quince"));
  // The old text has to leave the index on a rename, or the item would still be found under it.
  EXPECT_EQ(find(u"apple"), -1);
  EXPECT_EQ(find(u"quince"), 2);
  Insert(u"plum", 1, 1);
  // "plum" went in at 1, so the renamed item moved from 2 to 3. The index therefore has to lead to
  // the item, not to a position remembered from an earlier search.
  EXPECT_EQ(find(u"quince"), 3);
  EXPECT_EQ(find(u"PLUM"), 1);
  Insert(u"pear", 0);  // 6, a second "pear" after the one at 2
  EXPECT_EQ(find(u"pear"), 2);
  // Equal texts share a key in the index, so the start decides: behind 2, the next "pear" is the
  // appended one at 6.
  EXPECT_EQ(find(u"pear", 2), 6);
  Ask(kTreeKitDeleteItem, 3);  // "quince" with "green" under it
  // Deleting a parent must also take its descendants out of the index, since the index holds plain
  // pointers to items the model owns.
  EXPECT_EQ(find(u"green"), -1);
  EXPECT_EQ(find(u"bread"), 3);
  Ask(kTreeKitSortChildren, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&ByText));
  EXPECT_EQ(find(u"bread"), 0);
  EXPECT_EQ(find(u"Stra\u00dfe"), -1);
  Ask(kTreeKitSetText, 0, reinterpret_cast<LPARAM>(u"STRASSE"));
  // The match needs case folding that may change the length: the sharp s folds to "ss", so both
  // spellings end up as the same key. Lowering character by character would not find it.
  EXPECT_EQ(find(u"stra\u00dfe"), 0);
  Ask(kTreeKitSetText, 0, reinterpret_cast<LPARAM>(u""));
  EXPECT_EQ(find(u""), 0);
  Ask(kTreeKitDeleteItem, static_cast<WPARAM>(-1));
  // Emptying the tree empties the index too, yet the column stays searchable: an item inserted
  // afterwards is found again.
  EXPECT_EQ(find(u"pear"), -1);
  Insert(u"pear", 0);
  EXPECT_EQ(find(u"pear"), 0);
}

TEST_F(TreeKitTest, RowsArePaintedFromTheFirstVisibleItemAndFoundByPoint) {
  Build();
  Ask(kTreeKitExpand, 0, 1);
  Ask(kTreeKitSetSelection, 2);  // "apple", the third row
  PumpUntilIdle();
  RECT row{};
  ASSERT_TRUE(Ask(kTreeKitGetRowRect, 2, reinterpret_cast<LPARAM>(&row)));
  // The row's own height serves as the unit: two rows of equal height, "fruit" and "pear", lie
  // above "apple".
  EXPECT_EQ(row.top, 2 * (row.bottom - row.top));
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, row.top + 1)), 2);
  // With "fruit" open, four rows are shown, which end well above y 150.
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, 150)), -1);  // below the last row
  const QImage shown = pl::WidgetOf(tree_)->grab().toImage();
  // A pixel near the right end of the row lies clear of the text, so it shows the row's
  // background.
  const QRgb highlight = shown.pixel(row.right - 4, row.top + 2);
  const COLORREF expected = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(qRed(highlight), GetRValue(expected));
  EXPECT_EQ(qBlue(highlight), GetBValue(expected));
  // Colours of the owner's choosing.
  TreeKitColors colors{};
  // The whole set of colours is read first, so that sending it back changes only the selection
  // colour.
  ASSERT_TRUE(Ask(kTreeKitGetColors, 0, reinterpret_cast<LPARAM>(&colors)));
  EXPECT_EQ(colors.window, GetSysColor(COLOR_WINDOW));
  colors.selection = RGB(10, 200, 30);
  Ask(kTreeKitSetColors, 0, reinterpret_cast<LPARAM>(&colors));
  PumpUntilIdle();
  const QRgb chosen = pl::WidgetOf(tree_)->grab().toImage().pixel(row.right - 4, row.top + 2);
  EXPECT_EQ(qGreen(chosen), 200);
  // Scrolled: the first visible item is the first row.
  Ask(kTreeKitSetFirstVisible, 2);
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, 1)), 2);
  Ask(kTreeKitMakeVisible, 0);
  EXPECT_EQ(Ask(kTreeKitGetFirstVisible), 0);
  Ask(kTreeKitSetScroll, 1);
  EXPECT_EQ(Ask(kTreeKitGetScroll), 1);
  // "green" lies inside the closed "apple": the rows pass over it, also
  // when the first visible item is that hidden one.
  Ask(kTreeKitSetFirstVisible, 0);
  // Kept in a local because row is overwritten by the queries that follow.
  const int height = row.bottom - row.top;
  // The shown rows are items 0, 1, 2 and 4, so the fourth row, starting at 3 * height, belongs to
  // item 4 and not to item 3.
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, 3 * height + 1)), 4);
  ASSERT_TRUE(Ask(kTreeKitGetRowRect, 4, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(row.top, 3 * height);
  // An item inside a closed parent has no row, and the message answers false for it.
  EXPECT_FALSE(Ask(kTreeKitGetRowRect, 3, reinterpret_cast<LPARAM>(&row)));
  Ask(kTreeKitSetFirstVisible, 3);
  // In the model's walk from item 3, the closed "apple" at level 1 hides anything deeper. "green"
  // at level 2 is passed over and "bread" at level 0 becomes the first row.
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, 1)), 4);
}

TEST_F(TreeKitTest, ClicksSelectAndArrowsMoveAmongShownItems) {
  Build();
  SetFocus(tree_);
  control_test::ControlTest::Click(pl::WidgetOf(tree_), QPoint(60, 16 + 4));  // the second row: "bread"
  PumpUntilIdle();
  EXPECT_EQ(Ask(kTreeKitGetSelection), 4);
  EXPECT_EQ(Ask(kTreeKitLastClickedColumn), 0);
  // The steps build on each other, starting with "bread" selected and "fruit" closed. Right first
  // opens a closed item and only then enters its first child; Left goes from the closed "apple" to
  // its parent and only then closes that. Up from 4 lands on 0 because the items between are
  // hidden.
  struct Step {
    int key;
    int selection;
    bool fruitOpen;
  } steps[] = {
      {VK_UP, 0, false},  {VK_RIGHT, 0, true}, {VK_RIGHT, 1, true}, {VK_DOWN, 2, true},
      {VK_LEFT, 0, true}, {VK_LEFT, 0, false}, {VK_END, 4, false},  {VK_HOME, 0, false},
  };
  // A key that moves the selection tells the parent as a click does.
  std::vector<WORD> codes;
  // Put in place after the click, so that the click's own notifications are not among the recorded
  // codes.
  control_test::Answer() = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_COMMAND) codes.push_back(HIWORD(wParam));
    return 0;
  };
  int selection = Ask(kTreeKitGetSelection);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    codes.clear();
    SendMessageW(tree_, WM_KEYDOWN, static_cast<WPARAM>(s.key), 1);
    EXPECT_EQ(Ask(kTreeKitGetSelection), s.selection);
    EXPECT_EQ(Ask(kTreeKitGetCaret), s.selection);
    EXPECT_EQ(Ask(kTreeKitIsExpanded, 0) != 0, s.fruitOpen);
    // Opening or closing an item leaves the selection alone, so those steps expect no codes. The
    // comparison is with the selection of the previous step.
    const std::vector<WORD> told = s.selection != selection
                                       ? std::vector<WORD>{kTreeKitSelectionChanged, kTreeKitSelectionDone}
                                       : std::vector<WORD>{};
    EXPECT_EQ(codes, told);
    selection = s.selection;
  }
}

TEST_F(TreeKitTest, AClickTellsTheParentInOrderAndCellsFollowTheColumns) {
  Build();
  const int widths[2] = {100, 60};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  TreeKitColumn editable{100, 0x1000, kTreeKitColumnEditable, 0};
  Ask(kTreeKitSetColumn, 0, reinterpret_cast<LPARAM>(&editable));
  TreeKitColumn read{};
  ASSERT_TRUE(Ask(kTreeKitGetColumn, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(read.flags, kTreeKitColumnEditable);
  EXPECT_EQ(read.editorStyle, 0x1000u);
  // The left field carries the column number in, and the message then overwrites the structure
  // with the cell's rectangle. It has to be filled anew before each query.
  RECT cell{1, 0, 0, 0};  // column 1 of item 4 ("bread", the second row)
  ASSERT_TRUE(Ask(kTreeKitCellRect, 4, reinterpret_cast<LPARAM>(&cell)));
  EXPECT_EQ(cell.left, 100);
  EXPECT_EQ(cell.right, 160);
  EXPECT_EQ(cell.top, 16);
  std::vector<WORD> codes;
  control_test::Answer() = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_COMMAND) codes.push_back(HIWORD(wParam));
    return 0;
  };
  control_test::ControlTest::Click(pl::WidgetOf(tree_), QPoint(130, 20));  // gives the tree the focus too
  PumpUntilIdle();
  // The selection codes come before the button codes. The focus click is posted, so the parent
  // receives it last, whereas a callback hears it first.
  EXPECT_EQ(codes, (std::vector<WORD>{kTreeKitSelectionChanged, kTreeKitSelectionDone, kTreeKitButtonDown,
                                      kTreeKitButtonUp, kTreeKitFocusClick}));
  EXPECT_EQ(Ask(kTreeKitLastClickedColumn), 1);
  EXPECT_EQ(Ask(kTreeKitGetSelection), 4);
}

TEST_F(TreeKitTest, ColumnTitlesShowAHeaderWhoseClicksPickTheColumn) {
  Build();
  const int widths[2] = {100, 60};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  RECT before{};
  ASSERT_TRUE(Ask(kTreeKitGetRowRect, 0, reinterpret_cast<LPARAM>(&before)));
  EXPECT_EQ(before.top, 0);
  ASSERT_TRUE(Ask(kTreeKitSetColumnTitle, 0, reinterpret_cast<LPARAM>(u"Name")));
  ASSERT_TRUE(Ask(kTreeKitSetColumnTitle, 1, reinterpret_cast<LPARAM>(u"Size")));
  // Titles are taken only for existing columns, here 0 and 1.
  EXPECT_FALSE(Ask(kTreeKitSetColumnTitle, 2, reinterpret_cast<LPARAM>(u"None")));
  PumpUntilIdle();
  auto* header = Find<QHeaderView>(tree_);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->isVisible());
  EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), QString("Size"));
  EXPECT_EQ(header->sectionSize(1), 60);
  // Rows start below the header, and points are found there.
  RECT row{};
  ASSERT_TRUE(Ask(kTreeKitGetRowRect, 0, reinterpret_cast<LPARAM>(&row)));
  EXPECT_EQ(row.top, header->height());
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, row.top + 1)), 0);
  // The same y 1 that would hit the first row without titles now lies in the header, so no item is
  // found.
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(50, 1)), -1);
  std::vector<WORD> codes;
  control_test::Answer() = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message == WM_COMMAND) codes.push_back(HIWORD(wParam));
    return 0;
  };
  // x 130 falls in the second section, which spans 100 to 160.
  Click(header->viewport(), QPoint(130, header->height() / 2));
  EXPECT_EQ(codes, (std::vector<WORD>{kTreeKitColumnClick}));
  EXPECT_EQ(Ask(kTreeKitLastClickedColumn), 1);
  // Widening a head widens the column's cells.
  header->resizeSection(0, 140);
  RECT cell{1, 0, 0, 0};
  ASSERT_TRUE(Ask(kTreeKitCellRect, 0, reinterpret_cast<LPARAM>(&cell)));
  // Column 1 starts where column 0 ends, so its cells follow the new width of 140.
  EXPECT_EQ(cell.left, 140);
}

// Asked after a bulk change, the bars follow at once, not at the next
// paint; a bar that hid with nothing to scroll comes back when the rows
// outgrow the tree again.
TEST_F(TreeKitTest, TheBarsFollowARecalculationAndComeBackAfterHiding) {
  tree_ = Child(kTreeKitClass, WS_VSCROLL | WS_HSCROLL, 200, 100);
  ASSERT_NE(tree_, nullptr);
  const int widths[1] = {150};
  Ask(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(widths));
  Insert(u"one", 0);
  EXPECT_TRUE(Ask(kTreeKitRecalcLayout));
  // A single row fits into the tree, so the recalculation hides the bar by taking the style bit
  // away. No messages are pumped in this test, so the change cannot come from a later paint.
  EXPECT_FALSE(GetWindowLongPtrW(tree_, GWL_STYLE) & WS_VSCROLL);
  RECT alone{};
  GetClientRect(tree_, &alone);
  for (int i = 0; i < 30; ++i) Insert(u"more", 0);
  Ask(kTreeKitRecalcLayout);
  EXPECT_TRUE(GetWindowLongPtrW(tree_, GWL_STYLE) & WS_VSCROLL);
  RECT crowded{};
  GetClientRect(tree_, &crowded);
  // The returning bar takes its width out of the client area.
  EXPECT_LT(crowded.right, alone.right);
  SCROLLINFO rows{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &rows));
  // The range is zero-based: 31 rows give a maximum of 30.
  EXPECT_EQ(rows.nMax, 30);
}

TEST_F(TreeKitTest, ScrollBarsFollowTheShownRowsAndTheColumnsWidth) {
  tree_ = Child(kTreeKitClass, WS_VSCROLL | WS_HSCROLL, 200, 100);
  ASSERT_NE(tree_, nullptr);
  // Levels alternate 0 and 1, so even positions are parents and odd ones their children. While the
  // parents are closed, shown row n is item 2 * n.
  for (int i = 0; i < 20; ++i) Insert(u"row", i % 2);  // ten closed parents, one child each
  const int widths[2] = {150, 150};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  PumpUntilIdle();
  SCROLLINFO rows{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &rows));
  EXPECT_EQ(rows.nMax, 9);  // ten shown rows
  RECT client{};
  GetClientRect(tree_, &client);
  // The vertical page is counted in whole rows that fit the client height, the horizontal one in
  // pixels.
  EXPECT_EQ(static_cast<int>(rows.nPage), client.bottom / 16);
  SCROLLINFO columns{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(tree_, SB_HORZ, &columns));
  EXPECT_EQ(columns.nMax, 299);
  EXPECT_EQ(static_cast<int>(columns.nPage), client.right);
  // Vertical positions count shown rows, while the first visible answer is an item, hence the
  // factor 2. With a page of 5, for example, the bottom is row 10 - 5 = 5, which is item 10.
  // Horizontally a line is 8 pixels, so column 1 moves from 150 to 142, and the far end is the
  // total width of 300 less the client width. The SB_ names for lines and ends have the same
  // values on both bars.
  struct Step {
    UINT bar, request;
    int firstVisible, cellLeft;
  } steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 2, 150},  // past the closed first parent and its child
      {WM_VSCROLL, SB_LINEUP, 0, 150},
      {WM_VSCROLL, SB_BOTTOM, 2 * (10 - static_cast<int>(rows.nPage)), 150},
      {WM_VSCROLL, SB_TOP, 0, 150},
      {WM_HSCROLL, SB_LINEDOWN, 0, 142},
      {WM_HSCROLL, SB_BOTTOM, 0, 150 - (300 - static_cast<int>(client.right))},
      {WM_HSCROLL, SB_TOP, 0, 150},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.request);
    SendMessageW(tree_, s.bar, s.request, 0);
    EXPECT_EQ(Ask(kTreeKitGetFirstVisible), s.firstVisible);
    RECT cell{1, 0, 0, 0};
    // Asking for the cell of the first visible item keeps the query on a row that is in view.
    ASSERT_TRUE(Ask(kTreeKitCellRect, static_cast<WPARAM>(s.firstVisible), reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(cell.left, s.cellLeft);
  }
  // Opening every parent doubles the rows to scroll through.
  for (int i = 0; i < 20; i += 2) Ask(kTreeKitExpand, static_cast<WPARAM>(i), 1);
  PumpUntilIdle();
  ASSERT_TRUE(GetScrollInfo(tree_, SB_VERT, &rows));
  EXPECT_EQ(rows.nMax, 19);
  SendMessageW(tree_, WM_VSCROLL, SB_LINEDOWN, 0);
  // With the parents open, the next shown row after item 0 is its child, item 1.
  EXPECT_EQ(Ask(kTreeKitGetFirstVisible), 1);
  // The wheel: three rows a notch.
  SendMessageW(tree_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // One notch down moves three rows, from 1 to 4.
  EXPECT_EQ(Ask(kTreeKitGetFirstVisible), 4);
  SendMessageW(tree_, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  // Two notches up would be six rows from 4, so the position stops at 0.
  EXPECT_EQ(Ask(kTreeKitGetFirstVisible), 0);
}

TEST_F(TreeKitTest, ItemPicturesComeFromTheImageListByImageId) {
  Build();
  HDC screen = GetScreenDC();
  HBITMAP picture = CreateCompatibleBitmap(screen, 8, 8);
  HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(memory, picture);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 8, 8};
  FillRect(memory, &all, red);
  // The bitmap is taken out of the memory DC before it goes to ImageList_Add, because a bitmap
  // should not be selected into a DC while the list copies from it.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(red);
  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
  ASSERT_EQ(ImageList_Add(list, picture, nullptr), 0);
  // The array runs parallel to the list: the picture at index 0 is known to items as 6183, so
  // items name pictures by id and not by index.
  const int ids[1] = {6183};
  TreeKitImages images{list, ids, 1};
  RECT textBefore{0, 0, 0, 0};
  ASSERT_TRUE(Ask(kTreeKitCellRect, 4, reinterpret_cast<LPARAM>(&textBefore)));
  Ask(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(&images));
  Ask(kTreeKitSetImage, 4, 6183);  // "bread", the second row
  Ask(kTreeKitSetImage, 0, 7);     // an id the list does not hold: no picture
  PumpUntilIdle();
  RECT text{0, 0, 0, 0};
  ASSERT_TRUE(Ask(kTreeKitCellRect, 4, reinterpret_cast<LPARAM>(&text)));
  // The text gives way by the picture's width of 8 and a gap of 2.
  EXPECT_EQ(text.left, textBefore.left + 8 + 2);
  RECT plain{0, 0, 0, 0};
  ASSERT_TRUE(Ask(kTreeKitCellRect, 0, reinterpret_cast<LPARAM>(&plain)));
  // Items 0 and 4 are both at the top level, so their texts start at the same x; the unknown id
  // must not reserve room for a picture.
  EXPECT_EQ(plain.left, textBefore.left);
  const QImage shot = pl::WidgetOf(tree_)->grab().toImage();
  // Stepping back over the gap of 2 and half the picture's width hits its middle; 16 + 8 is the
  // middle of the second row.
  EXPECT_EQ(QColor(shot.pixel(text.left - 2 - 4, 16 + 8)), QColor(255, 0, 0));
  EXPECT_NE(QColor(shot.pixel(text.left - 2 - 4, 8)), QColor(255, 0, 0));
  // The tree lets go of the list before it is destroyed, so no later paint can draw from it.
  Ask(kTreeKitSetImages, 0, 0);
  ImageList_Destroy(list);
  DeleteObject(picture);
}

// Paints column 1 green, red on the selected row, and leaves "bread" to
// the kit; every call is heard.
struct PaintedCell {
  // The text is held as a copy, so a record does not depend on the painter's pointer after the
  // call.
  int item;
  std::u16string text;
  BOOL selected;
};
// The painter is a plain function and cannot capture a local, so its calls are gathered in a
// static list. The test clears it before a grab whose calls it counts.
std::vector<PaintedCell>& PaintedCells() {
  static std::vector<PaintedCell> cells;
  return cells;
}
// TRUE means the cell is drawn, FALSE leaves it to the kit. A call with other data than 5 is not
// recorded, so a lost data value shows up as a missing cell; "baked" is recorded first and then
// declined.
BOOL PaintKindCell(LPARAM data, HDC dc, const RECT& cell, int item, const char16_t* text, BOOL selected) {
  if (data != 5) return FALSE;
  PaintedCells().push_back({item, text, selected});
  if (std::u16string(text) == u"baked") return FALSE;
  const HBRUSH brush = CreateSolidBrush(selected ? RGB(220, 0, 0) : RGB(0, 180, 0));
  FillRect(dc, &cell, brush);
  DeleteObject(brush);
  return TRUE;
}

TEST_F(TreeKitTest, AColumnsPainterDrawsItsCellsUnlessItLeavesOneToTheKit) {
  Build();
  const int widths[2] = {100, 60};
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  Ask(kTreeKitSetCurrentColumn, 1);
  Ask(kTreeKitSetText, 0, reinterpret_cast<LPARAM>(u"plant"));
  Ask(kTreeKitSetText, 4, reinterpret_cast<LPARAM>(u"baked"));
  // Column 1 was current only to receive its texts, as kTreeKitSetText has no column argument.
  Ask(kTreeKitSetCurrentColumn, 0);
  Ask(kTreeKitSetSelection, 4);
  const TreeKitCellPainter painter{PaintKindCell, 5};
  EXPECT_FALSE(Ask(kTreeKitSetCellPainter, 2, reinterpret_cast<LPARAM>(&painter))) << "no third column";
  ASSERT_TRUE(Ask(kTreeKitSetCellPainter, 1, reinterpret_cast<LPARAM>(&painter)));
  // Paints from before this point must not count, and the grab below renders the widget at once.
  PaintedCells().clear();
  QImage shot = pl::WidgetOf(tree_)->grab().toImage();
  // Rows 0 "fruit" (closed) and 1 "bread" (selected).
  ASSERT_EQ(PaintedCells().size(), 2u);
  EXPECT_EQ(PaintedCells()[0].item, 0);
  EXPECT_EQ(PaintedCells()[0].text, u"plant");
  EXPECT_FALSE(PaintedCells()[0].selected);
  EXPECT_EQ(PaintedCells()[1].item, 4);
  EXPECT_TRUE(PaintedCells()[1].selected);
  EXPECT_EQ(QColor(shot.pixel(130, 8)), QColor(0, 180, 0));
  EXPECT_NE(QColor(shot.pixel(130, 16 + 8)), QColor(220, 0, 0)) << "left to the kit";
  EXPECT_NE(QColor(shot.pixel(50, 8)), QColor(0, 180, 0)) << "column 0 is the kit's";

  // Fewer columns drop the painter; a null painter gives the cells back.
  Ask(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(widths));
  // Going down to one column and back makes column 1 anew, without the painter it had.
  Ask(kTreeKitColumns, 2, reinterpret_cast<LPARAM>(widths));
  PaintedCells().clear();
  shot = pl::WidgetOf(tree_)->grab().toImage();
  EXPECT_TRUE(PaintedCells().empty());
  ASSERT_TRUE(Ask(kTreeKitSetCellPainter, 1, reinterpret_cast<LPARAM>(&painter)));
  ASSERT_TRUE(Ask(kTreeKitSetCellPainter, 1, 0));
  shot = pl::WidgetOf(tree_)->grab().toImage();
  EXPECT_TRUE(PaintedCells().empty());
  EXPECT_NE(QColor(shot.pixel(130, 8)), QColor(0, 180, 0));
}

// The left button held on an item and moved past the drag distance drags:
// the tree keeps the mouse, tells each move, and where the button came up.
TEST_F(TreeKitTest, AnItemDraggedWithTheLeftButtonIsToldFromBeginToDropOrEscape) {
  Build();
  Ask(kTreeKitExpand, 0, 1);  // "fruit", "pear", "apple", "bread" shown
  // Static, so that the lambda can use it without a capture; only a lambda without captures
  // converts to a plain function pointer.
  static std::vector<int> heard;
  const TreeKitCallback callback = [](LPARAM, int code, int) { heard.push_back(code); };
  Ask(kTreeKitSetCallback, 0, reinterpret_cast<LPARAM>(callback));
  // Leaves out the selection, focus and other codes, and empties the list so that the next case
  // starts fresh.
  auto drags = [&]() {
    std::vector<int> codes;
    for (int code : heard)
      if (code == kTreeKitDragBegin || code == kTreeKitDragOver || code == kTreeKitDragEnd ||
          code == kTreeKitDragCancel || code == kTreeKitButtonUp)
        codes.push_back(code);
    heard.clear();
    return codes;
  };
  struct Case {
    const char* what;
    int endY;     // where the button comes up, in the row of "bread" or near the press
    bool escape;  // Escape during the drag
    std::vector<int> codes;
  };
  int x = 20;
  // A drop ends with the drag's own code and no button-up code. After Escape the drag is already
  // over, so the release counts as an ordinary button up. The trembling click moves by a single
  // pixel and never starts a drag.
  for (const Case& c : {Case{"a drop", 3 * 16 + 4, false, {kTreeKitDragBegin, kTreeKitDragOver, kTreeKitDragEnd}},
                        Case{"a click that trembles", 16 + 5, false, {kTreeKitButtonUp}},
                        Case{"given up",
                             3 * 16 + 4,
                             true,
                             {kTreeKitDragBegin, kTreeKitDragOver, kTreeKitDragCancel, kTreeKitButtonUp}}}) {
    SCOPED_TRACE(c.what);
    heard.clear();
    // Presses apart, so that none makes a double click with the one before.
    x += 20;
    Mouse(QEvent::MouseButtonPress, QPoint(x, 16 + 4), Qt::LeftButton);  // "pear"
    // For a drag, the first move goes 16 pixels down, past the drag distance, and begins it; the
    // second move is the one told as a drag over.
    Mouse(QEvent::MouseMove, QPoint(x, c.endY == 16 + 5 ? 16 + 5 : 2 * 16 + 4), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(x, c.endY), Qt::LeftButton);
    if (c.escape) {
      SendMessageW(tree_, WM_KEYDOWN, VK_ESCAPE, 0);
      PumpUntilIdle();
    }
    if (!c.escape && c.codes.front() == kTreeKitDragBegin) {
      EXPECT_EQ(GetCapture(), tree_) << "the tree holds the mouse during the drag";
    }
    Mouse(QEvent::MouseButtonRelease, QPoint(x, c.endY), Qt::NoButton);
    EXPECT_EQ(drags(), c.codes);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Ask(kTreeKitGetCaret), 1) << "the drag started from the pressed item";
  }
  // Told at the drop: the tree and the point the button came up at.
  static TreeKitDragInfo dropped{};
  // The callback cannot capture tree_, so the window it has to ask is passed through a static.
  static HWND droppedFrom = nullptr;
  droppedFrom = tree_;
  const TreeKitCallback atDrop = [](LPARAM, int code, int) {
    // The drag details are fetched from inside the callback, while the drop is being told.
    if (code == kTreeKitDragEnd) SendMessageW(droppedFrom, kTreeKitDragInfo, 0, reinterpret_cast<LPARAM>(&dropped));
  };
  Ask(kTreeKitSetCallback, 0, reinterpret_cast<LPARAM>(atDrop));
  Mouse(QEvent::MouseButtonPress, QPoint(140, 16 + 4), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(140, 3 * 16 + 4), Qt::LeftButton);
  // The release is at another x and y than the last move, so the reported point can only be right
  // if it comes from the release.
  Mouse(QEvent::MouseButtonRelease, QPoint(62, 3 * 16 + 6), Qt::NoButton);
  EXPECT_EQ(dropped.window, tree_);
  POINT at = dropped.point;
  // The drop point is in screen coordinates, as a drop may land outside the tree, and is turned
  // back for the row lookup.
  ScreenToClient(tree_, &at);
  EXPECT_EQ(at.x, 62);
  EXPECT_EQ(at.y, 3 * 16 + 6);
  EXPECT_EQ(Ask(kTreeKitItemAtPoint, 0, MAKELPARAM(at.x, at.y)), 4) << "\"bread\" is under the drop";
  Ask(kTreeKitSetCallback, 0, 0);
}

TEST_F(TreeKitTest, APressOnARowOfAMultipleSelectionKeepsItForADragAndNarrowsItOnAClick) {
  Build(kTreeKitMultipleSelection);
  Ask(kTreeKitExpand, 0, 1);  // "fruit", "pear", "apple", "bread" shown
  auto selected = [&]() {
    int items[8] = {};
    const int n = static_cast<int>(Ask(kTreeKitGetSelectedItems, 8, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + n);
  };
  struct Case {
    const char* what;
    bool drag;
    std::vector<int> whilePressed;
    std::vector<int> afterwards;
  };
  int x = 20;
  // A press on a selected row cannot yet tell a drag from a click, so both rows stay selected.
  // Only a release without a drag narrows the selection to the pressed row.
  for (const Case& c : {Case{"a drag", true, {1, 4}, {1, 4}}, Case{"a click", false, {1, 4}, {1}}}) {
    SCOPED_TRACE(c.what);
    // Item -1 with 0 clears the whole selection, so what the previous case left does not matter.
    Ask(kTreeKitSelect, static_cast<WPARAM>(-1), 0);
    Ask(kTreeKitSelect, 1, 1);
    Ask(kTreeKitSelect, 4, 1);
    // Presses apart, so that none makes a double click with the one before.
    x += 20;
    Mouse(QEvent::MouseButtonPress, QPoint(x, 16 + 4), Qt::LeftButton);  // "pear", selected
    EXPECT_EQ(selected(), c.whilePressed);
    EXPECT_EQ(Ask(kTreeKitGetCaret), 1);
    const QPoint up(x, c.drag ? 3 * 16 + 4 : 16 + 4);
    if (c.drag) Mouse(QEvent::MouseMove, up, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, up, Qt::NoButton);
    EXPECT_EQ(selected(), c.afterwards);
  }
  // A press on a row outside the selection takes it alone at once.
  Ask(kTreeKitSelect, 1, 1);
  Mouse(QEvent::MouseButtonPress, QPoint(150, 2 * 16 + 4), Qt::LeftButton);  // "apple"
  // Nothing here needs keeping for a drag, so the selection is replaced at the press, before the
  // button comes up.
  EXPECT_EQ(selected(), std::vector<int>{2});
  Mouse(QEvent::MouseButtonRelease, QPoint(150, 2 * 16 + 4), Qt::NoButton);
}

TEST_F(TreeKitTest, TheCallbackHearsEachNotificationAndOptionsAreKept) {
  Build();
  static std::vector<std::pair<int, int>> heard;
  heard.clear();
  // Only calls with the data value given at registration are recorded, so the list also proves
  // that the 77 comes through.
  const TreeKitCallback callback = [](LPARAM data, int code, int item) {
    if (data == 77) heard.emplace_back(code, item);
  };
  ASSERT_TRUE(Ask(kTreeKitSetCallback, 77, reinterpret_cast<LPARAM>(callback)));
  SetFocus(tree_);
  Click(pl::WidgetOf(tree_), QPoint(60, 16 + 4));  // "bread"
  PumpUntilIdle();
  // The focus click is heard as it is posted, before the click moves the caret.
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{kTreeKitFocusClick, -1},
                                                     {kTreeKitSelectionChanged, 4},
                                                     {kTreeKitSelectionDone, 4},
                                                     {kTreeKitButtonDown, 4},
                                                     {kTreeKitButtonUp, 4}}));
  Ask(kTreeKitSetCallback, 0, 0);
  Click(pl::WidgetOf(tree_), QPoint(60, 4));
  // With the callback taken away, a click on another row adds nothing to the five entries.
  EXPECT_EQ(heard.size(), 5u);
  // The message that sets an option is also its name in kTreeKitGetOption, and each starts at 0.
  for (const UINT option : {kTreeKitOptionA, kTreeKitOptionB, kTreeKitOptionC, kTreeKitOptionD, kTreeKitOptionE,
                            kTreeKitOptionF, kTreeKitOptionG, kTreeKitOptionH}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(Ask(kTreeKitGetOption, option), 0);
    Ask(option, 5, 1);
    EXPECT_EQ(Ask(kTreeKitGetOption, option), 5);
  }
  EXPECT_EQ(Ask(kTreeKitGetSecondFont), 0);
  const HFONT bold = ::CreateFontW(12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Sans");
  Ask(kTreeKitSetSecondFont, reinterpret_cast<WPARAM>(bold));
  // The tree answers the very handle it was given; the font stays the test's own to delete.
  EXPECT_EQ(reinterpret_cast<HFONT>(Ask(kTreeKitGetSecondFont)), bold);
  ::DeleteObject(bold);
}

}  // namespace
