// The editable list on a real list view inside a real dialog, driven by
// keys and clicks sent to the toolkit's widgets and drained through the
// message loop as the program drains it (PreTranslateMessage first).
#include "shell/controls/edits/edit_list_ctrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/afx/routed_pump.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/res/dialog_template.h"
#include "shell/controls/testing/program_resources.h"

namespace {

// Drives a real CEditListCtrl inside a real dialog and checks cells, focus, selection and what the
// owner is told. The fixture makes a new owner for each test, and MakeList fills the list before
// anything else touches it. The input helpers send Qt events and then pump until idle, so posted
// messages have reached OwnerDialog before the expectations run. OwnerDialog collects them in
// heard and notes, and these grow for the whole test: one that runs several cases on the same
// owner clears what it compares between them.
constexpr UINT kSelection = WM_APP + 1;
constexpr UINT kCommit = WM_APP + 2;
constexpr UINT kDoubleClick = WM_APP + 3;
constexpr UINT kButton = WM_APP + 4;
constexpr UINT kDivider = WM_APP + 5;
constexpr int kEditListCtrlId = 300;

// The defaulted equality lets tests compare whole vectors, so the number of messages, their order
// and both arguments are checked at once.
struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Heard&) const = default;
};

// The list's owner: keeps the messages it hears and answers the end of an
// edit as told.
class OwnerDialog : public CDialog {
 public:
  std::vector<Heard> heard;
  // Notifications other than the end of an edit: code, sender.
  std::vector<std::pair<UINT, HWND>> notes;
  // Read only when the list asks before it writes a cell: 0 refuses the text, 1 lets it through.
  LRESULT endEditAnswer = 1;
  int endEdits = 0;
  // Tells a kept edit from a dropped one: the notification carries a text pointer after Enter and
  // a null one after Escape.
  bool lastEndEditHadText = false;

  // Keeps the order of arrival but drops other numbers, so a selection message in between does not
  // disturb a comparison of commits.
  std::vector<Heard> HeardOf(UINT message) const {
    std::vector<Heard> some;
    for (const Heard& h : heard) {
      if (h.message == message) some.push_back(h);
    }
    return some;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The range test needs the five constants to stay consecutive, with kSelection lowest and
    // kDivider highest. kRowMovedMessage is 6114, far below WM_APP, so it is named separately. A
    // new message outside the range would go unrecorded until it is added here.
    if ((message >= kSelection && message <= kDivider) || message == CEditListCtrl::kRowMovedMessage) {
      heard.push_back({message, wParam, lParam});
      return 0;
    }
    if (message == WM_NOTIFY) {
      // The cast is made for every notification, but only hdr may be read until the code is known,
      // since each notification structure starts with that header. The item part exists only for
      // the label edit codes.
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
      if (info->hdr.code == LVN_ENDLABELEDITW) {
        ++endEdits;
        lastEndEditHadText = info->item.pszText != nullptr;
        // The answer goes straight back to the list, so the end of an edit is counted in endEdits
        // and does not appear in notes.
        return endEditAnswer;
      }
      // Custom draw comes with painting, so how often it arrives depends on repaints and would
      // only fill the record with noise.
      if (info->hdr.code != NM_CUSTOMDRAW) notes.emplace_back(info->hdr.code, info->hdr.hwndFrom);
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

class EditListTest : public testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // The owner has to be visible: IsWindowVisible, which Shows relies on, is false for a child
    // whose parent is hidden.
    form_.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    form_.cx = 300;
    form_.cy = 200;
    ASSERT_TRUE(owner_.CreateIndirect(&form_, nullptr));
  }
  void TearDown() override {
    // The list goes before its parent, and the pump then drains what the two left in the queue. A
    // test may have destroyed the list itself, as the append test does at the end of each case;
    // then there is no window left to destroy here.
    list_.DestroyWindow();
    owner_.DestroyWindow();
    PumpRoutedUntilIdle();
  }

  // Three columns of 80 pixels; rows "a0 a1 a2", "b0 b1 b2", ...
  void MakeList(int rows, DWORD style = 0) {
    ASSERT_TRUE(
        list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, RECT{10, 10, 290, 190}, &owner_, kEditListCtrlId));
    // Three columns of 80 take 240 of the list's 280 pixels, which leaves room for a vertical
    // scroll bar. Cell counts on this width.
    for (int c = 0; c < 3; ++c) list_.InsertColumn(c, u"Column", LVCFMT_LEFT, 80);
    for (int r = 0; r < rows; ++r) {
      // Row 0 is "a", row 1 is "b". Past row 25 the characters are no longer letters, but they
      // stay distinct: row 29 of the scrolling test starts with "~".
      const CString name(static_cast<char16_t>(u'a' + r));
      list_.InsertRow(r, name + u"0");
      for (int c = 1; c < 3; ++c) {
        CString cell = name;
        cell += static_cast<char16_t>(u'0' + c);
        list_.SetItemText(r, c, cell);
      }
    }
    list_.SetAllNotifyMessages(kSelection, kCommit, kDoubleClick, kButton, kDivider);
    PumpRoutedUntilIdle();
  }

  HWND Edit() { return list_.GetEditControl()->GetSafeHwnd(); }
  // Found by its id, because the list has no accessor for the button. Shows accepts the null this
  // gives when there is no button.
  HWND Button() { return ::GetDlgItem(list_.m_hWnd, CEditListCtrl::kButtonId); }
  bool Shows(HWND hwnd) { return hwnd && ::IsWindowVisible(hwnd); }

  // A key pressed and let go where the focus is (the edit box, the cell
  // button or the list).
  void Press(int vk, bool shift = false) {
    const HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    QWidget* target = dlgtest::KeyTarget(focus);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // VK_DELETE (0x2E) and VK_INSERT (0x2D) have the values of Qt's period and minus keys, so
    // these two are translated here. Other keys are handed to SendKey as their virtual key codes.
    const int key = vk == VK_DELETE ? Qt::Key_Delete : vk == VK_INSERT ? Qt::Key_Insert : vk;
    dlgtest::SendKey(target, QEvent::KeyPress, key, modifiers, vk == VK_RETURN ? QStringLiteral("\r") : QString());
    PumpRoutedUntilIdle();
    // The press may have moved the focus, as Tab, Enter and Escape do, so the release goes to
    // whichever window has it now, and is left out when none has.
    if (::GetFocus()) dlgtest::SendKey(dlgtest::KeyTarget(::GetFocus()), QEvent::KeyRelease, key, modifiers);
    PumpRoutedUntilIdle();
  }
  void Type(const std::u16string& text) {
    for (char16_t c : text) {
      // The target is looked up again for each character, so typing follows the focus if a key
      // moves it.
      QWidget* target = dlgtest::KeyTarget(::GetFocus());
      // Only a to z get a key code, "c" for example Key_A + 2. Other characters travel as text
      // with key 0.
      const int key = c >= u'a' && c <= u'z' ? Qt::Key_A + (c - u'a') : 0;
      dlgtest::SendKey(target, QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
      dlgtest::SendKey(target, QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
      PumpRoutedUntilIdle();
    }
  }

  // Mouse input at a point of the list's client area, to whatever widget
  // shows there.
  void Mouse(QEvent::Type type, POINT client, Qt::MouseButtons held = Qt::LeftButton) {
    QWidget* host = pl::WidgetOf(list_.m_hWnd);
    ASSERT_NE(host, nullptr);
    // childAt gives the innermost visible widget at the point, so a click on an open cell lands on
    // its edit box and one on the top edge lands on the header, as a user's click would.
    QWidget* target = host->childAt(QPoint(client.x, client.y));
    ASSERT_NE(target, nullptr);
    const QPointF local(target->mapFrom(host, QPoint(client.x, client.y)));
    // A move changes no button and so names none; the button still down during a drag is given by
    // held instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    PumpRoutedUntilIdle();
  }
  void Click(POINT client) {
    Mouse(QEvent::MouseButtonPress, client);
    // After the release nothing is held any more, so the default of a held left button must be
    // overridden.
    Mouse(QEvent::MouseButtonRelease, client, Qt::NoButton);
  }
  RECT Row(int row) {
    RECT bounds{};
    list_.GetItemRect(row, &bounds, LVIR_BOUNDS);
    return bounds;
  }
  // The middle of a cell.
  POINT Cell(int row, int column) {
    const RECT bounds = Row(row);
    // Works only while the columns keep the 80 pixels from MakeList: column 2 has its middle at 80
    // * 2 + 40 = 200 pixels from the row's left edge.
    return POINT{bounds.left + 80 * column + 40, (bounds.top + bounds.bottom) / 2};
  }
  std::vector<int> Selected() {
    std::vector<int> rows;
    // Starting from -1 includes row 0, and the search answers -1 after the last selected row, so
    // the result is in ascending order and empty when nothing is selected.
    for (int r = list_.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list_.GetNextItem(r, LVNI_SELECTED))
      rows.push_back(r);
    return rows;
  }

  controls_test::ProgramResources resources_;
  pl::DialogTemplate form_;
  OwnerDialog owner_;
  CEditListCtrl list_;
};

TEST_F(EditListTest, EscapeNeverChangesTheCellAndARefusingOwnerKeepsTheOldText) {
  const struct Case {
    const char* name;
    int key;
    BOOL notifyEndEdit;
    LRESULT ownerAnswer;
    const char16_t* cell;
    bool committed;
  } cases[] = {
      {"escape", VK_ESCAPE, FALSE, 1, u"b1", false},
      {"escape, the owner would accept", VK_ESCAPE, TRUE, 1, u"b1", false},
      {"enter, the owner refuses", VK_RETURN, TRUE, 0, u"b1", false},
      {"enter, the owner accepts", VK_RETURN, TRUE, 1, u"changed", true},
      {"enter, the owner not asked", VK_RETURN, FALSE, 0, u"changed", true},
  };
  MakeList(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one list, and an accepting case leaves "changed" in the cell, so text,
    // answer, counter and record are reset each time round.
    list_.SetItemText(1, 1, u"b1");
    list_.SetNotifyEndEdit(c.notifyEndEdit);
    owner_.endEditAnswer = c.ownerAnswer;
    owner_.endEdits = 0;
    owner_.heard.clear();
    list_.MoveToCell(1, 1);
    ASSERT_TRUE(list_.IsEditingCell(1, 1));
    ASSERT_EQ(::GetFocus(), Edit());
    EXPECT_EQ(dlgtest::TextOf(Edit()), u"b1");
    Type(u"changed");  // replaces the selected text
    Press(c.key);
    EXPECT_FALSE(list_.IsEditing());
    EXPECT_FALSE(Shows(Edit()));
    EXPECT_EQ(list_.GetItemText(1, 1), CString(c.cell));
    const std::vector<Heard> commits = c.committed ? std::vector<Heard>{{kCommit, 1, 1}} : std::vector<Heard>{};
    EXPECT_EQ(owner_.HeardOf(kCommit), commits);
    // The owner is asked once even for Escape, where its answer has no effect: in the second case
    // it answers 1 and the cell still reads "b1".
    EXPECT_EQ(owner_.endEdits, c.notifyEndEdit ? 1 : 0);
    if (c.notifyEndEdit) {
      EXPECT_EQ(owner_.lastEndEditHadText, c.key == VK_RETURN);
    }
    EXPECT_EQ(::GetFocus(), list_.m_hWnd) << "the keys stay with the list";
  }
}

TEST_F(EditListTest, DeletingTheLastRowMovesToTheNewLastAndTheOnlyRowHidesEditAndButton) {
  MakeList(3);
  list_.SetColumnFlags(0, FALSE, TRUE);
  list_.MoveToCell(2, 0);
  ASSERT_TRUE(Shows(Edit()));
  ASSERT_TRUE(Shows(Button()));
  // Delete deletes nothing while a cell is open.
  Press(VK_DELETE);
  EXPECT_EQ(list_.GetItemCount(), 3);
  const struct Step {
    int rowsLeft;
    int current;
    // Each step is the state after one more Delete. Removing row 2 of 3 leaves two rows with row
    // 1, "b0", current; removing the only row leaves no current cell, so there is no text to
    // compare.
    const char16_t* currentText;
  } steps[] = {{2, 1, u"b0"}, {1, 0, u"a0"}, {0, -1, nullptr}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.rowsLeft);
    // The previous Delete opened the new last row, and in an open cell Delete belongs to the edit
    // box. Escape hands the focus back to the list, where Delete removes the row.
    Press(VK_ESCAPE);
    ASSERT_FALSE(list_.IsEditing());
    ASSERT_EQ(::GetFocus(), list_.m_hWnd);
    Press(VK_DELETE);
    EXPECT_EQ(list_.GetItemCount(), step.rowsLeft);
    EXPECT_EQ(list_.GetCurrentRow(), step.current);
    if (step.current >= 0) {
      // The new last row is open at the same column, with its button.
      EXPECT_TRUE(list_.IsEditingCell(step.current, 0));
      EXPECT_EQ(dlgtest::TextOf(Edit()), step.currentText);
      EXPECT_TRUE(Shows(Button()));
    } else {
      EXPECT_EQ(list_.GetCurrentColumn(), -1);
      EXPECT_FALSE(Shows(Edit()));
      EXPECT_FALSE(Shows(Button()));
    }
  }
}

TEST_F(EditListTest, ACellControlIsFourRowsHighAndFollowsItsRow) {
  MakeList(3);
  CEdit control;
  // Created at 10 by 10 pixels in the corner, so the position and size checked below can only come
  // from the list.
  ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &list_, 400));
  list_.SetCellControl(1, 2, &control);
  auto placed = [&](int row) {
    RECT window{};
    control.GetWindowRect(&window);
    POINT topLeft{window.left, window.top};
    ::ScreenToClient(list_.m_hWnd, &topLeft);
    const RECT bounds = Row(row);
    const int rowHeight = bounds.bottom - bounds.top;
    ASSERT_GT(rowHeight, 0);
    EXPECT_EQ(window.bottom - window.top, 4 * rowHeight);
    EXPECT_EQ(window.right - window.left, 80);
    // Two columns of 80 pixels stand before column 2, hence 160.
    EXPECT_EQ(topLeft.x, bounds.left + 160);
    EXPECT_EQ(topLeft.y, bounds.top);
  };
  placed(1);
  // A row put in above takes the control down with its row.
  list_.InsertRow(0, u"new first");
  PumpRoutedUntilIdle();
  list_.RepositionCellControls();
  // The control was set at row 1; the row inserted above must have moved its entry to row 2 as
  // well as its window.
  EXPECT_EQ(list_.GetCellControl(2, 2), &control);
  placed(2);
  // Tab into its cell gives the control the focus instead of the edit box.
  list_.MoveToCell(2, 1);
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), control.m_hWnd);
  EXPECT_FALSE(list_.IsEditing());
  EXPECT_EQ(list_.GetCurrentColumn(), 2);
}

TEST_F(EditListTest, ClicksInTheTopFifteenPixelsOfAListWithAHeaderSelectNothing) {
  const struct Case {
    const char* name;
    DWORD style;
    int y;
    int row;  // the cell opened, -1 none
  } cases[] = {
      {"header, top edge", 0, 1, -1},
      {"header, 8 pixels down", 0, 8, -1},
      {"header, 15 pixels down", 0, 15, -1},
      {"no header, 5 pixels down", LVS_NOCOLUMNHEADER, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeList(3, c.style);
    // x = 100 lies in column 1 (80 to 160), which is why the case without a header expects column
    // 1 to open.
    Click(POINT{100, c.y});
    if (c.row < 0) {
      const auto clicked = std::make_pair(LVN_COLUMNCLICK, list_.m_hWnd);
      EXPECT_NE(std::find(owner_.notes.begin(), owner_.notes.end(), clicked), owner_.notes.end())
          << "the header still takes its click";
      EXPECT_EQ(list_.GetCurrentRow(), -1);
      EXPECT_TRUE(Selected().empty());
      EXPECT_FALSE(list_.IsEditing());
      EXPECT_TRUE(owner_.HeardOf(kSelection).empty());
    } else {
      EXPECT_TRUE(list_.IsEditingCell(c.row, 1));
      EXPECT_EQ(Selected(), std::vector<int>{c.row});
    }
    // The header style is given at creation, so each case needs a new window, and the clicks of
    // one case must not count for the next.
    list_.DestroyWindow();
    PumpRoutedUntilIdle();
    owner_.heard.clear();
    owner_.notes.clear();
  }
  // Below the header a click opens the cell it falls on, and the owner hears
  // of the new current cell.
  MakeList(3);
  Click(Cell(1, 2));
  EXPECT_TRUE(list_.IsEditingCell(1, 2));
  EXPECT_EQ(::GetFocus(), Edit());
  EXPECT_EQ(Selected(), std::vector<int>{1});
  EXPECT_EQ(owner_.HeardOf(kSelection), (std::vector<Heard>{{kSelection, 1, 2}}));
}

TEST_F(EditListTest, TabPastTheLastCellAddsARowOnlyWithAppendRows) {
  const struct Case {
    BOOL appendRows;
    int rows;
    // Without appendRows the Tab from the last cell (1, 2) wraps round to (0, 0); with it a third
    // row appears and its first cell opens at (2, 0).
    int row, column;  // the cell open after the Tab
  } cases[] = {{FALSE, 2, 0, 0}, {TRUE, 3, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appendRows);
    MakeList(2);
    // The list's settings outlive its window, so each pass sets this again rather than rely on a
    // new list starting with it off.
    list_.SetAppendRows(c.appendRows);
    list_.MoveToCell(1, 2);
    Press(VK_TAB);
    EXPECT_EQ(list_.GetItemCount(), c.rows);
    EXPECT_TRUE(list_.IsEditingCell(c.row, c.column));
    EXPECT_EQ(::GetFocus(), Edit()) << "the dialog did not take the Tab";
    if (c.appendRows) {
      EXPECT_EQ(list_.GetItemText(2, 0), CString());
    }
    // Shift+Tab goes back without adding anything.
    Press(VK_TAB, true);
    // Both cases end in the same cell by different ways: from (0, 0) the walk wraps backwards to
    // the last cell, from (2, 0) it steps back one row.
    EXPECT_TRUE(list_.IsEditingCell(1, 2));
    EXPECT_EQ(list_.GetItemCount(), c.rows);
    list_.DestroyWindow();
    PumpRoutedUntilIdle();
  }
}

TEST_F(EditListTest, TabSkipsReadOnlyColumnsAndStopsAtTheCellButton) {
  MakeList(2);
  list_.SetColumnFlags(1, TRUE, FALSE);
  list_.SetColumnFlags(2, FALSE, TRUE);
  list_.MoveToCell(0, 0);
  Press(VK_TAB);
  EXPECT_TRUE(list_.IsEditingCell(0, 2)) << "column 1 is read-only";
  ASSERT_TRUE(Shows(Button()));
  RECT edit{}, button{};
  ::GetWindowRect(Edit(), &edit);
  ::GetWindowRect(Button(), &button);
  EXPECT_EQ(edit.right, button.left) << "the button ends the cell";
  // The first Tab takes the button, which keeps what was typed...
  Type(u"x");
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), Button());
  EXPECT_TRUE(Shows(Button()));
  // The typed "x" replaced the selected "a2" and was written to the cell when the focus passed to
  // the button, before the button was used.
  EXPECT_EQ(list_.GetItemText(0, 2), CString(u"x"));
  // ...and the next goes on to the next row's first cell.
  Press(VK_TAB);
  EXPECT_TRUE(list_.IsEditingCell(1, 0));
  EXPECT_FALSE(Shows(Button()));
  // Clicking the button tells the owner which cell it stands in.
  list_.MoveToCell(1, 2);
  owner_.heard.clear();
  ::SendMessageW(Button(), BM_CLICK, 0, 0);
  PumpRoutedUntilIdle();
  EXPECT_EQ(owner_.HeardOf(kButton), (std::vector<Heard>{{kButton, 1, 2}}));
}

TEST_F(EditListTest, KeysMoveBetweenRowsAddRowsAndOpenCells) {
  MakeList(3);
  list_.MoveToCell(0, 1);
  Press(VK_DOWN);
  EXPECT_TRUE(list_.IsEditingCell(1, 1));
  Press(VK_UP);
  EXPECT_TRUE(list_.IsEditingCell(0, 1));
  // Insert puts an empty row at the current one and opens its first cell.
  Press(VK_INSERT);
  EXPECT_EQ(list_.GetItemCount(), 4);
  EXPECT_TRUE(list_.IsEditingCell(0, 0));
  EXPECT_EQ(list_.GetItemText(1, 0), CString(u"a0"));
  // Space in the list opens the first column that is not read-only.
  list_.SetColumnFlags(0, TRUE, FALSE);
  // Space typed in the open edit box would be text, so the cell is closed first and the list
  // itself gets the key.
  Press(VK_ESCAPE);
  ASSERT_EQ(::GetFocus(), list_.m_hWnd);
  Press(VK_SPACE);
  EXPECT_TRUE(list_.IsEditingCell(0, 1));
}

TEST_F(EditListTest, WithMoveSelectionUpAndDownMoveTheSelectedRowItself) {
  MakeList(3);
  list_.moveSelection = TRUE;
  list_.notifyMove = TRUE;
  list_.MoveToCell(1, 0);
  Press(VK_ESCAPE);
  ASSERT_EQ(::GetFocus(), list_.m_hWnd);
  Press(VK_UP);
  // Column 2 is compared, not just the first, to show that the whole row travels with the
  // selection.
  EXPECT_EQ(list_.GetItemText(0, 2), CString(u"b2"));
  EXPECT_EQ(list_.GetItemText(1, 2), CString(u"a2"));
  EXPECT_EQ(Selected(), std::vector<int>{0});
  EXPECT_EQ(list_.GetCurrentRow(), 0);
  EXPECT_EQ(owner_.HeardOf(CEditListCtrl::kRowMovedMessage),
            (std::vector<Heard>{{CEditListCtrl::kRowMovedMessage, 1, 0}}));
  // Nothing moves past the top.
  Press(VK_UP);
  EXPECT_EQ(list_.GetItemText(0, 0), CString(u"b0"));
  // Still one message in all: an Up that cannot move the row is not told to the owner.
  EXPECT_EQ(owner_.HeardOf(CEditListCtrl::kRowMovedMessage).size(), 1u);
}

TEST_F(EditListTest, TheDividerDragsToWhereTheMouseLetsGo) {
  MakeList(3);
  list_.resizableDivider = TRUE;
  RECT client{};
  list_.GetClientRect(&client);
  // The list looks for its draggable divider one second-column width from the client area's right
  // edge, not at the current edge of column 0. With a client width of 280 it is at 200, and
  // letting go 30 pixels to the left makes column 0 170 wide.
  const int divider = client.right - list_.GetColumnWidth(1);
  const int y = (Row(1).top + Row(1).bottom) / 2;
  Mouse(QEvent::MouseButtonPress, POINT{divider, y});
  // The capture keeps moves and the release coming to the list even when the mouse leaves it, and
  // must be given up when the button is let go.
  EXPECT_EQ(::GetCapture(), list_.m_hWnd);
  EXPECT_TRUE(Selected().empty()) << "the press was the drag's, not the list's";
  Mouse(QEvent::MouseMove, POINT{divider - 30, y});
  Mouse(QEvent::MouseButtonRelease, POINT{divider - 30, y}, Qt::NoButton);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(list_.GetColumnWidth(0), divider - 30);
  EXPECT_EQ(owner_.HeardOf(kDivider), (std::vector<Heard>{{kDivider, 0, 0}}));
}

TEST_F(EditListTest, ReadOnlyCellsTakeTheClickAndADoubleClickIsTold) {
  MakeList(3);
  list_.SetColumnFlags(1, TRUE, FALSE);
  Click(Cell(2, 1));
  EXPECT_FALSE(list_.IsEditing()) << "a read-only cell opens no edit box";
  EXPECT_EQ(Selected(), std::vector<int>{2});
  // A read-only cell still becomes the current one and is told to the owner; only the edit box is
  // withheld.
  EXPECT_EQ(list_.GetCurrentRow(), 2);
  EXPECT_EQ(list_.GetCurrentColumn(), 1);
  EXPECT_EQ(owner_.HeardOf(kSelection).back(), (Heard{kSelection, 2, 1}));
  // The second click soon after, on the same spot, is a double click.
  Click(Cell(2, 1));
  EXPECT_EQ(owner_.HeardOf(kDoubleClick), (std::vector<Heard>{{kDoubleClick, 2, 1}}));
}

TEST_F(EditListTest, DraggingAColumnDividerClosesTheCellAndIsToldAsTheLists) {
  MakeList(3);
  list_.MoveToCell(0, 1);
  ASSERT_TRUE(list_.IsEditing());
  QHeaderView* header = pl::WidgetOf(list_.m_hWnd)->findChild<QTreeView*>()->header();
  QWidget* on = header->viewport();
  // One pixel inside the right edge of column 0, close enough for the header to take the press as
  // a resize. The move of 20 pixels then widens the column from 80 to 100.
  const QPointF from(header->sectionSize(0) - 1, header->height() / 2);
  const QPointF to = from + QPointF(20, 0);
  QMouseEvent press(QEvent::MouseButtonPress, from, on->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(on, &press);
  QMouseEvent move(QEvent::MouseMove, to, on->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(on, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, on->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(on, &release);
  PumpRoutedUntilIdle();
  EXPECT_FALSE(list_.IsEditing());
  EXPECT_EQ(list_.GetColumnWidth(0), 100);
  for (const UINT code : {HDN_BEGINTRACKW, HDN_TRACKW, HDN_ENDTRACKW}) {
    // The recorded sender must be the list's window, although the mouse events went to the header
    // inside it.
    EXPECT_NE(std::find(owner_.notes.begin(), owner_.notes.end(), std::make_pair(code, list_.m_hWnd)),
              owner_.notes.end())
        << code;
  }
}

TEST_F(EditListTest, ScrollingClosesTheCellAndTakesTheCellControlsAlong) {
  // Thirty rows do not fit into the list's 180 pixels, so there is something to scroll.
  MakeList(30);
  CEdit control;
  ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, &list_, 400));
  list_.SetCellControl(3, 1, &control);
  auto top = [&] {
    RECT window{};
    control.GetWindowRect(&window);
    POINT corner{window.left, window.top};
    ::ScreenToClient(list_.m_hWnd, &corner);
    return corner.y;
  };
  // Setting the control is enough to place it; no call to RepositionCellControls is needed first.
  EXPECT_EQ(top(), Row(3).top);
  list_.MoveToCell(1, 1);
  ASSERT_TRUE(list_.IsEditing());
  // The user steps the scroll bar down one line.
  QScrollBar* bar = pl::WidgetOf(list_.m_hWnd)->findChild<QTreeView*>()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  PumpRoutedUntilIdle();
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(list_.GetTopIndex(), 1);
  EXPECT_FALSE(list_.IsEditing());
  // Unlike Escape, which leaves the focus with the list, closing a cell by scrolling gives it to
  // the owner.
  EXPECT_EQ(::GetFocus(), owner_.m_hWnd);
  // Row(3) is measured again after the scroll, so this compares the control with the row's new
  // place, not with the one checked above.
  EXPECT_EQ(top(), Row(3).top) << "the control moved with its row";
}

}  // namespace
