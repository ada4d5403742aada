/*
 * Drives a real list view window from both sides and checks that they agree: messages are sent to
 * the window as a program would, and mouse and key events go to the Qt view inside it. The owner's
 * part is played by control_test: its log collects the notifications, and its answer function,
 * when a test sets one, supplies the result of each. Tests clear the log just before the step they
 * look at, so that the codes read afterwards belong to that step. Two tests also put a window
 * procedure in front of the list's own, to show that input passes through the window before the
 * view acts on it.
 */
#include "platform/commctrl/list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <string>

#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/scroll_bar.h"

#include "platform/commctrl/control_test_window.h"
#include "platform/gdi/wingdi.h"

namespace {

using control_test::Codes;
using control_test::ControlTest;

// Gives each test the same small report list, made through messages alone, and short helpers to
// read a cell and press a key.
class ListViewTest : public ControlTest {
 protected:
  // Three columns; items "c", "a", "b" with item data 3, 1, 2.
  HWND MakeReport(DWORD extra = 0) {
    HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_EDITLABELS | extra);
    const char16_t* heads[] = {u"Name", u"Size", u"Kind"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<LPWSTR>(heads[c]);
      column.cx = 80;
      // An insertion answers with the index it used, so a wrong or failed one shows up here and
      // not in some later check.
      EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column)), c);
    }
    const char16_t* names[] = {u"c", u"a", u"b"};
    for (int i = 0; i < 3; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(names[i]);
      // Gives 3, 1, 2 for "c", "a", "b", so sorting by data also sorts the names alphabetically
      // and the tests can check the order by text.
      item.lParam = (i == 0) ? 3 : i;
      EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
      // The text repeats the item's name ("size c"), so a sub-item parted from its row by a sort
      // can be recognised.
      std::u16string size = u"size " + std::u16string(names[i]);
      LVITEMW sub{};
      sub.iSubItem = 1;
      sub.pszText = size.data();
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    return list;
  }
  // Longer text is cut to fit the 64 characters, terminator included. The buffer starts zeroed, so
  // a cell with no text reads as an empty string.
  static std::u16string Text(HWND list, int item, int sub = 0) {
    char16_t buffer[64] = {};
    LVITEMW get{};
    get.iSubItem = sub;
    get.pszText = buffer;
    get.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&get));
    return buffer;
  }
  // The press goes straight to the given widget whatever has the focus, and no release follows.
  static void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  }
};

// A procedure in front of the list's, as a program's list class puts it:
// it sees the list's input messages first, and may keep one from the list.
struct InFront {
  // The replaced procedure is held in a static, so this can stand in front of only one list at a
  // time.
  static inline WNDPROC list = nullptr;
  static inline std::vector<UINT> seen;
  static inline UINT kept = 0;         // this message never reaches the list
  static inline LRESULT activate = 0;  // the answer to WM_MOUSEACTIVATE, 0: the list's
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recording comes before the two early returns below, so a message that is kept from the list
    // still appears in seen. The ranges take in the mouse messages up to the wheel, and key down,
    // key up and character.
    if (message == WM_MOUSEACTIVATE || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) ||
        (message >= WM_KEYDOWN && message <= WM_CHAR) || message == WM_VSCROLL) {
      seen.push_back(message);
    }
    if (message == WM_MOUSEACTIVATE && activate) return activate;
    // With kept at 0 this matches only WM_NULL, so the rest goes on to the list.
    if (message == kept) return 0;
    return CallWindowProcW(list, hwnd, message, wParam, lParam);
  }
  static void Put(HWND hwnd) {
    // The statics outlive a test, so what an earlier one left is cleared first. Set activate and
    // kept after this call, not before it.
    seen.clear();
    kept = 0;
    activate = 0;
    list = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InFront::Procedure)));
  }
};

// With data 3 and 1 the order is 1, so "c" goes after "a"; a non-zero third argument turns that
// into -1 and puts "c" first.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM descending) {
  const int order = a < b ? -1 : (a > b ? 1 : 0);
  return descending ? -order : order;
}

// Sorts the same list both ways. The second case starts from the ascending result, so it has to
// move rows again.
TEST_F(ListViewTest, SortsThroughTheCallbackAndKeepsSubItemsWithTheirRows) {
  HWND list = MakeReport();
  ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  struct Case {
    LPARAM descending;
    std::u16string first, second, third;
  } cases[] = {{0, u"a", u"b", u"c"}, {1, u"c", u"b", u"a"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(
        SendMessageW(list, LVM_SORTITEMS, static_cast<WPARAM>(c.descending), reinterpret_cast<LPARAM>(&ByData)));
    EXPECT_EQ(Text(list, 0), c.first);
    EXPECT_EQ(Text(list, 1), c.second);
    EXPECT_EQ(Text(list, 2), c.third);
    // The second column must have moved with its item: after the ascending sort row 0 reads "a"
    // and "size a".
    EXPECT_EQ(Text(list, 0, 1), u"size " + c.first);
    // The view shows the new order too.
    auto* view = Find<QTreeView>(list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->index(0, 0).data().toString().toStdU16String(), c.first);
  }
  // The last sort was descending, which leaves the data as 3, 2, 1, so the item with data 2 is at
  // index 1. Starting from -1 searches from the first item.
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = 2;
  EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
}

// The three cases share one list, so the accepted edit comes last: the first two expect item 0
// still to be "c". With Escape the owner answers TRUE, yet nothing changes, because a cancelled
// edit brings no text to accept.
TEST_F(ListViewTest, ARefusedLabelEditKeepsTheOldTextAndAnAcceptedOneTakesTheNew) {
  HWND list = MakeReport();
  struct Case {
    LRESULT answer;
    int key;
    std::u16string expected;
    bool textGiven;
  } cases[] = {{FALSE, Qt::Key_Return, u"c", true},
               {TRUE, Qt::Key_Escape, u"c", false},
               {TRUE, Qt::Key_Return, u"renamed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << " key " << c.key);
    control_test::Log().clear();
    bool textGiven = false;
    control_test::Answer() = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      // The message is checked before info is read, since lParam points to a notification only for
      // WM_NOTIFY. Other notifications get 0, which for LVN_BEGINLABELEDIT lets the edit begin.
      if (message == WM_NOTIFY && info->hdr.code == LVN_ENDLABELEDITW) {
        // A null text pointer is how the owner learns that the edit was cancelled, so it is
        // recorded before anything reads the string.
        textGiven = info->item.pszText != nullptr;
        if (textGiven) {
          EXPECT_EQ(std::u16string(info->item.pszText), u"renamed");
        }
        return c.answer;
      }
      return 0;
    };
    ASSERT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 1);
    auto* editor = qobject_cast<QLineEdit*>(OpenEditor(list));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("renamed"));
    Key(editor, c.key);
    // Lets work queued by the key finish before the text and the log are read.
    PumpUntilIdle();
    EXPECT_EQ(Text(list, 0), c.expected);
    EXPECT_EQ(textGiven, c.textGiven);
    const std::vector<UINT> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_BEGINLABELEDITW), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ENDLABELEDITW), codes.end());
  }
  // An owner that refuses to begin leaves no editor open.
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    // The two answers have opposite senses: TRUE refuses here, while for LVN_ENDLABELEDIT it
    // accepts the new text.
    return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_BEGINLABELEDITW ? TRUE : 0;
  };
  EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 1, 0), 0);
}

// The owner paints the row at index 1 itself and leaves the others to the list; the picture taken
// of the window then shows who drew what.
TEST_F(ListViewTest, TheOwnerDrawsARowThroughCustomDraw) {
  HWND list = MakeReport();
  int itemStages = 0;
  control_test::Answer() = [&](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    // The order of the two tests matters: for a message other than WM_NOTIFY, lParam need not
    // point to a struct at all.
    if (message != WM_NOTIFY || draw->nmcd.hdr.code != NM_CUSTOMDRAW) return 0;
    // Asks for a further call before each item. Without this answer the item stage would not be
    // reported and itemStages would stay 0.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      ++itemStages;
      if (draw->nmcd.dwItemSpec != 1) return CDRF_DODEFAULT;
      // The row at index 1 is "a", whose item data is 1, so the drawing call must carry the item's
      // data as well as its index.
      EXPECT_EQ(draw->nmcd.lItemlParam, 1);
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(draw->nmcd.hdc, &draw->nmcd.rc, red);
      DeleteObject(red);
      // Tells the list not to paint this row, which would otherwise cover the red.
      return CDRF_SKIPDEFAULT;
    }
    return 0;
  };
  RECT row{};
  row.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)));
  RECT first{};
  first.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
  // The rows touch with no gap: the bottom of row 0 is the top of row 1, so the middle of each is
  // well clear of the other.
  EXPECT_EQ(first.bottom, row.top);
  // Grabbing the widget makes it paint at once, which runs the answer function above; the counter
  // is therefore read only afterwards.
  const QImage shot = pl::WidgetOf(list)->grab().toImage();
  // One call for each of the three rows is the least; a further paint may add more, so the count
  // is not checked exactly.
  EXPECT_GE(itemStages, 3);
  // The row the owner drew is red across its width; its neighbour is not.
  for (int x : {static_cast<int>(row.left) + 2, 120, 230}) {
    // The columns are 80 wide, so 120 and 230 fall in the second and third. The fill must reach
    // across all three, not only the item's own text.
    EXPECT_EQ(QColor(shot.pixel(x, (row.top + row.bottom) / 2)), QColor(255, 0, 0)) << x;
  }
  EXPECT_NE(QColor(shot.pixel(120, (first.top + first.bottom) / 2)), QColor(255, 0, 0));
}

TEST_F(ListViewTest, HeaderClicksAndWidthsReachTheOwner) {
  HWND list = MakeReport();
  auto* view = Find<QTreeView>(list);
  ASSERT_NE(view, nullptr);
  QHeaderView* header = view->header();
  control_test::Log().clear();
  // Ten pixels into the second section keeps the click off the divider, where it could begin a
  // resize instead.
  Click(header->viewport(), QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
  const std::vector<UINT> clicked = Codes();
  // Compares the whole list, so the order counts and nothing else may be sent: first the header's
  // own notification, then the list's.
  ASSERT_EQ(clicked, (std::vector<UINT>{HDN_ITEMCLICKW, LVN_COLUMNCLICK}));
  EXPECT_EQ(control_test::Log()[0].from, 0u);  // the header's own id
  control_test::Log().clear();
  // A width set through the list must come back the same by three routes: the list's message, the
  // Qt header section, and the header window's item below.
  ASSERT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 120));
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 120);
  EXPECT_EQ(header->sectionSize(2), 120);
  HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(IsWindow(headerWindow));
  EXPECT_EQ(SendMessageW(headerWindow, HDM_GETITEMCOUNT, 0, 0), 3);
  char16_t text[16] = {};
  HDITEMW item{};
  // Only the text and width are asked for, so those are the fields read back.
  item.mask = HDI_TEXT | HDI_WIDTH;
  item.pszText = text;
  item.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(headerWindow, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(text), u"Kind");
  EXPECT_EQ(item.cxy, 120);
}

TEST_F(ListViewTest, DraggingAHeaderDividerIsTrackedAndMayBeRefused) {
  HWND list = MakeReport();
  QHeaderView* header = Find<QTreeView>(list)->header();
  // The last pixel of the first section, where the mouse takes hold of the divider: 79 for a
  // section 80 wide that starts at 0.
  const int divider = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
  const int y = header->height() / 2;
  auto drag = [&](int by) {
    QWidget* on = header->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(divider, y), on->mapToGlobal(QPointF(divider, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &press);
    for (int step = 1; step <= 2; ++step) {
      // Moves in two steps, half the way and then all of it: for 30 the offsets are 15 and 30.
      // That gives the header movement to report between press and release.
      const QPointF at(divider + by * step / 2, y);
      QMouseEvent move(QEvent::MouseMove, at, on->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(on, &move);
    }
    const QPointF end(divider + by, y);
    QMouseEvent release(QEvent::MouseButtonRelease, end, on->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(on, &release);
  };
  control_test::Log().clear();
  drag(30);
  std::vector<UINT> codes = Codes();
  ASSERT_FALSE(codes.empty());
  // The begin and end codes must enclose the rest, so they are checked by position; the codes in
  // between only have to be present.
  EXPECT_EQ(codes.front(), HDN_BEGINTRACKW);
  EXPECT_NE(std::find(codes.begin(), codes.end(), HDN_TRACKW), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), HDN_ITEMCHANGEDW), codes.end());
  EXPECT_EQ(codes.back(), HDN_ENDTRACKW);
  // The 80 the column began with plus the 30 dragged.
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 110);
  // An owner that answers HDN_BEGINTRACK with TRUE keeps the width.
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == HDN_BEGINTRACKW ? TRUE : 0;
  };
  drag(-40);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 110);
  EXPECT_EQ(header->sectionSize(0), 110);
}

TEST_F(ListViewTest, StatesFollowTheOwnersRequestsAndItsRefusals) {
  HWND list = MakeReport(LVS_SINGLESEL);
  LVITEMW state{};
  // Both bits are in the mask and in the state, so the request turns selection and focus on
  // together. The same struct is reused for the other items below.
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ASSERT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state)));
  // Starting from -1 includes item 0 in the search, so the answer is the first selected item in
  // the list.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  auto* view = Find<QTreeView>(list);
  EXPECT_TRUE(view->selectionModel()->isRowSelected(2, QModelIndex()));
  // Selecting another item of a single-selection list takes it from the first.
  ASSERT_TRUE(SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)));
  // The answer holds just the state bits asked for, so 0 means item 2 has lost its selection.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  // LVN_ITEMCHANGING answered TRUE refuses the change.
  control_test::Answer() = [](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
    return message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ITEMCHANGING ? TRUE : 0;
  };
  EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state)));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
  // Takes away the refusal, which would also stop the click below from selecting anything.
  control_test::Answer() = nullptr;
  // A click selects through the view and is told as LVN_ITEMCHANGED and NM_CLICK.
  control_test::Log().clear();
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  // The item rectangle is in the list window's coordinates, but the click is sent to the view's
  // viewport, which has its own origin. Subtracting the viewport's position in the window turns
  // one into the other.
  const QPoint at = QPoint(20, (row.top + row.bottom) / 2) - view->viewport()->mapTo(pl::WidgetOf(list), QPoint(0, 0));
  Click(view->viewport(), at);
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  const std::vector<UINT> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED), codes.end());
  // The click is reported last, after the state changes it caused, so an owner handling NM_CLICK
  // can already ask for the new selection.
  EXPECT_EQ(codes.back(), NM_CLICK);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(Codes().back(), LVN_DELETEITEM);
}

TEST_F(ListViewTest, ClicksReachTheWindowFirstAndTheViewOnlyThroughItsDefaultHandling) {
  const struct Case {
    const char* name;
    LRESULT activate;
    UINT kept;
    // Row 1 is the one clicked. The list is new for each case, so -1 shows that the click selected
    // nothing.
    int selected;  // the row selected after the click, -1 none
    bool clickTold;
  } cases[] = {
      {"passed on", 0, 0, 1, true},
      {"eaten when asked to activate", MA_NOACTIVATEANDEAT, 0, -1, false},
      {"button down kept from the list", 0, WM_LBUTTONDOWN, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = MakeReport();
    InFront::Put(list);
    // These follow Put because it resets both to 0.
    InFront::activate = c.activate;
    InFront::kept = c.kept;
    control_test::Log().clear();
    auto* view = Find<QTreeView>(list);
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    const QPoint at =
        QPoint(20, (row.top + row.bottom) / 2) - view->viewport()->mapTo(pl::WidgetOf(list), QPoint(0, 0));
    Click(view->viewport(), at);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.selected);
    const std::vector<UINT> codes = Codes();
    EXPECT_EQ(std::find(codes.begin(), codes.end(), NM_CLICK) != codes.end(), c.clickTold);
    ASSERT_FALSE(InFront::seen.empty());
    // The question whether to activate comes before the button message, which is what lets an
    // answer to it swallow the click.
    EXPECT_EQ(InFront::seen.front(), static_cast<UINT>(WM_MOUSEACTIVATE));
    const bool downSeen = std::find(InFront::seen.begin(), InFront::seen.end(), WM_LBUTTONDOWN) != InFront::seen.end();
    // Only the eaten click has no button-down at all. In the third case the front procedure sees
    // the message and records it before keeping it from the list.
    EXPECT_EQ(downSeen, c.activate == 0);
    // Selection and focus go together: a list that did not get the click must not take the focus
    // either.
    EXPECT_EQ(GetFocus() == list, c.selected >= 0) << "the click the list takes gives it the focus";
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, KeysGoThroughTheQueueAndScrollBarsThroughTheWindow) {
  HWND list = MakeReport();
  InFront::Put(list);
  SetFocus(list);
  PumpUntilIdle();
  auto* view = Find<QTreeView>(list);
  control_test::Log().clear();
  Key(view, Qt::Key_Down);
  // Nothing happened yet: the key waits in the queue, where the program's
  // loop (and PreTranslateMessage) takes it.
  MSG waiting{};
  // PM_NOREMOVE leaves the key in the queue, so the pump below can still deliver it to the list.
  ASSERT_TRUE(PeekMessage(&waiting, list, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
  EXPECT_EQ(waiting.wParam, static_cast<WPARAM>(VK_DOWN));
  std::vector<UINT> codes = Codes();
  EXPECT_EQ(std::find(codes.begin(), codes.end(), LVN_KEYDOWN), codes.end());
  PumpUntilIdle();
  codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), LVN_KEYDOWN), codes.end());

  // A list too long for its window: the scroll bar's step is the window's
  // WM_VSCROLL, which the list's default handling carries out.
  for (int i = 3; i < 40; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The list already has items 0 to 2, so this adds 3 to 39 and makes 40 rows.
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(u"more");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  PumpUntilIdle();
  QScrollBar* bar = view->verticalScrollBar();
  // The steps below prove nothing unless the bar has room to move.
  ASSERT_GT(bar->maximum(), 0);
  // Drops the key messages recorded so far, so the comparison after the step can be exact.
  InFront::seen.clear();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(InFront::seen, std::vector<UINT>{WM_VSCROLL});
  // The bar counts in rows, so one step makes its value 1 and the row at index 1 the top one.
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);
  InFront::kept = WM_VSCROLL;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), 1) << "kept from the list, the step does not happen";
}

TEST_F(ListViewTest, TheViewModeChangesBetweenReportAndIcons) {
  HWND list = MakeReport();
  EXPECT_EQ(SendMessageW(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
  // The list starts in report mode and the loop ends with it, so each step is a real change, the
  // last one back to report.
  for (DWORD mode : {LV_VIEW_ICON, LV_VIEW_LIST, LV_VIEW_SMALLICON, LV_VIEW_DETAILS}) {
    EXPECT_EQ(SendMessageW(list, LVM_SETVIEW, mode, 0), 1);
    // The mode set by message must show in the window style too, for programs that read it there.
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK, static_cast<LONG_PTR>(mode));
    LVHITTESTINFO hit{};
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rect)));
    // The middle of item 2's rectangle must hit item 2, so the two messages have to agree on the
    // layout in each mode.
    hit.pt = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2) << mode;
  }
}

// The font a window is given shows in its view and is answered back.
TEST_F(ListViewTest, TheFontGivenIsShownAndAnswered) {
  HWND list = MakeReport();
  // A window that was given no font answers 0.
  EXPECT_EQ(SendMessageW(list, WM_GETFONT, 0, 0), 0);
  LOGFONTW look{};
  // A negative height asks for a character height in pixels, without the extra line spacing, so
  // -23 must give a pixel size of 23 in the view.
  look.lfHeight = -23;
  look.lfWeight = FW_BOLD;
  const HFONT font = CreateFontIndirectW(&look);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), font);
  const QTreeView* view = pl::WidgetOf(list)->findChild<QTreeView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->font().pixelSize(), 23);
  EXPECT_TRUE(view->font().bold());
  // The list goes first because WM_SETFONT does not hand over the font: the caller still owns it
  // and deletes it when no window uses it.
  DestroyWindow(list);
  DeleteObject(font);
}

}  // namespace
