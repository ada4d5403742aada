#include "platform/commctrl/tree_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstring>
#include <string>

#include "platform/commctrl/control_test_window.h"
#include "platform/gdi/wingdi.h"

namespace {

using control_test::Codes;
using control_test::ControlTest;

class TreeViewTest : public ControlTest {
 protected:
  static HTREEITEM Insert(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM data) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  static UINT State(HWND tree, HTREEITEM item) {
    return static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), 0xFFFF));
  }
  // The root "A" with two children, and "B".
  void Build(DWORD extra = 0) {
    tree_ = Child(WC_TREEVIEWW, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS | extra);
    a_ = Insert(tree_, TVI_ROOT, u"A", 1);
    a1_ = Insert(tree_, a_, u"A1", 11);
    Insert(tree_, a_, u"A2", 12);
    b_ = Insert(tree_, TVI_ROOT, u"B", 2);
    control_test::Log().clear();
  }
  QPoint ButtonOf(HTREEITEM item) const {
    auto* widget = Find<QTreeWidget>(tree_);
    const QRect rect = widget->visualItemRect(widget->topLevelItem(item == a_ ? 0 : 1));
    return QPoint(rect.left() - widget->indentation() / 2, rect.center().y());
  }

  HWND tree_ = nullptr;
  HTREEITEM a_ = nullptr, a1_ = nullptr, b_ = nullptr;
};

TEST_F(TreeViewTest, ExpandingTellsTheOwnerBeforeAndAfter) {
  Build();
  std::vector<UINT> actions;
  control_test::Answer() = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    const auto* info = reinterpret_cast<const NMTREEVIEWW*>(lParam);
    if (message == WM_NOTIFY && (info->hdr.code == TVN_ITEMEXPANDINGW || info->hdr.code == TVN_ITEMEXPANDEDW)) {
      actions.push_back(info->action);
      EXPECT_EQ(info->itemNew.hItem, a_);
      EXPECT_EQ(info->itemNew.lParam, 1);
    }
    return 0;
  };
  ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a_)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}));
  EXPECT_EQ(actions, (std::vector<UINT>{TVE_EXPAND, TVE_EXPAND}));
  EXPECT_TRUE(State(tree_, a_) & TVIS_EXPANDED);
  EXPECT_TRUE(Find<QTreeWidget>(tree_)->topLevelItem(0)->isExpanded());
  // Later requests of the program are not told; the user's clicks are.
  control_test::Log().clear();
  ASSERT_TRUE(SendMessageW(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(a_)));
  EXPECT_TRUE(Codes().empty());
  EXPECT_FALSE(State(tree_, a_) & TVIS_EXPANDED);
  Click(Find<QTreeWidget>(tree_)->viewport(), ButtonOf(a_));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW, NM_CLICK}));
  EXPECT_TRUE(State(tree_, a_) & TVIS_EXPANDED);
}

TEST_F(TreeViewTest, TheOwnerCanRefuseExpandingAndSelecting) {
  Build();
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    return message == WM_NOTIFY && (code == TVN_ITEMEXPANDINGW || code == TVN_SELCHANGINGW) ? TRUE : 0;
  };
  EXPECT_FALSE(SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a_)));
  EXPECT_FALSE(State(tree_, a_) & TVIS_EXPANDED);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGW}));
  EXPECT_FALSE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b_)));
  EXPECT_EQ(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
  control_test::Answer() = nullptr;
  control_test::Log().clear();
  EXPECT_TRUE(SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b_)));
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0)), b_);
  EXPECT_TRUE(State(tree_, b_) & TVIS_SELECTED);
  EXPECT_EQ(Find<QTreeWidget>(tree_)->currentItem(), Find<QTreeWidget>(tree_)->topLevelItem(1));
}

TEST_F(TreeViewTest, ItemsAreWalkedSortedAndDeleted) {
  Build();
  struct Case {
    UINT code;
    HTREEITEM from;
    HTREEITEM expected;
  } cases[] = {{TVGN_ROOT, nullptr, a_}, {TVGN_NEXT, a_, b_},    {TVGN_PREVIOUS, b_, a_},
               {TVGN_CHILD, a_, a1_},    {TVGN_PARENT, a1_, a_}, {TVGN_PARENT, a_, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(
        reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, c.code, reinterpret_cast<LPARAM>(c.from))),
        c.expected)
        << c.code;
  }
  TVSORTCB sort{};
  sort.hParent = a_;
  sort.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM) { return x > y ? -1 : (x < y ? 1 : 0); };
  ASSERT_TRUE(SendMessageW(tree_, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  HTREEITEM first =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(a_)));
  char16_t text[8] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_PARAM;
  item.hItem = first;
  item.pszText = text;
  item.cchTextMax = 8;
  ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"A2");
  EXPECT_EQ(Find<QTreeWidget>(tree_)->topLevelItem(0)->child(0)->text(0), QStringLiteral("A2"));
  EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 4);
  ASSERT_TRUE(SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a_)));
  EXPECT_EQ(SendMessageW(tree_, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_DELETEITEMW, TVN_DELETEITEMW, TVN_DELETEITEMW}));
  EXPECT_FALSE(SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));  // a stale handle
}

TEST_F(TreeViewTest, ARefusedLabelEditKeepsTheOldText) {
  Build();
  for (LRESULT answer : {FALSE, TRUE}) {
    control_test::Answer() = [answer](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
      return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == TVN_ENDLABELEDITW ? answer : 0;
    };
    SendMessageW(tree_, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(b_));
    auto* editor = qobject_cast<QLineEdit*>(OpenEditor(tree_));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Renamed"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    PumpUntilIdle();
    char16_t text[16] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = b_;
    item.pszText = text;
    item.cchTextMax = 16;
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), answer ? u"Renamed" : u"B");
  }
}

TEST_F(TreeViewTest, TheOwnerColoursAnItemThroughCustomDraw) {
  Build();
  std::vector<int> levels;
  control_test::Answer() = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
    if (message != WM_NOTIFY || draw->nmcd.hdr.code != NM_CUSTOMDRAW) return 0;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return 0;
    levels.push_back(draw->iLevel);
    if (reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec) != b_) return CDRF_DODEFAULT;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(draw->nmcd.hdc, &draw->nmcd.rc, blue);
    DeleteObject(blue);
    return CDRF_SKIPDEFAULT;
  };
  SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a_));
  // The message takes the item in the rectangle's first bytes.
  RECT row{};
  std::memcpy(&row, &b_, sizeof b_);
  ASSERT_TRUE(SendMessageW(tree_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  const QImage shot = pl::WidgetOf(tree_)->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(row.right - 3, (row.top + row.bottom) / 2)), QColor(0, 0, 200));
  EXPECT_NE(QColor(shot.pixel(row.right - 3, row.top - 4)), QColor(0, 0, 200));
  EXPECT_NE(std::find(levels.begin(), levels.end(), 1), levels.end());  // the children of A
}

TEST_F(TreeViewTest, DraggingAnItemReportsTheBeginning) {
  Build();
  auto* widget = Find<QTreeWidget>(tree_);
  const QPoint start = widget->visualItemRect(widget->topLevelItem(1)).center();
  Click(widget->viewport(), start, Qt::LeftButton, false);
  QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 0), widget->viewport()->mapToGlobal(start + QPoint(30, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget->viewport(), &move);
  const std::vector<UINT> codes = Codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), TVN_BEGINDRAGW);
  QMouseEvent up(QEvent::MouseButtonRelease, start, widget->viewport()->mapToGlobal(start), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget->viewport(), &up);
}

}  // namespace
