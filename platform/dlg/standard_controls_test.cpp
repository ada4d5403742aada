/*
 * Drives the standard controls from outside, as a program and its user would, and checks answers,
 * notifications and pixels. The usual path is that an Owner makes a control, messages or input
 * events go in, and the test reads what the owner recorded or a grabbed picture of the widget. The
 * message tables run from top to bottom on the same controls, so a row can depend on the state an
 * earlier one left. The owner's records are cleared before a stretch whose notifications are
 * counted. Procedures put in front of a control's own reach the old one through variables at
 * namespace level.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/dlg/control_styles.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/imm.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/windows/window_automation.h"
#include "platform/win/windows/window_text.h"

namespace {

using dlgtest::Owner;

// Two edits share one owner and are told apart by their IDs, 10 for the single line and 11 for the
// multi-line one.
TEST(StandardControls, EditAnswersItsMessagesAndNotifiesOncePerUserEdit) {
  Owner owner;
  const HWND single = owner.Make(u"Edit", u"start", ES_AUTOHSCROLL, 10);
  const HWND multi = owner.Make(u"Edit", u"", ES_MULTILINE | ES_WANTRETURN, 11);
  ASSERT_TRUE(single && multi);
  EXPECT_EQ(dlgtest::TextOf(single), u"start");

  // The program's text: single-line edits say EN_CHANGE, multi-line ones do not.
  owner.seen.clear();
  SetWindowTextW(single, u"hello");
  SetWindowTextW(multi, u"one\r\ntwo\r\nthree");
  // Pumped before counting, so that a notification still in the queue would show up as one too
  // many.
  PumpUntilIdle();
  EXPECT_EQ(owner.Count(10, EN_CHANGE), 1);
  EXPECT_EQ(owner.Count(11, EN_CHANGE), 0);
  EXPECT_EQ(dlgtest::TextOf(multi), u"one\r\ntwo\r\nthree");

  struct Case {
    HWND edit;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  const Case cases[] = {
      {multi, EM_GETLINECOUNT, 0, 0, 3},
      {multi, EM_LINEINDEX, 1, 0, 5},
      {multi, EM_LINEINDEX, 2, 0, 10},
      {multi, EM_LINEINDEX, 3, 0, -1},
      {multi, EM_LINELENGTH, 5, 0, 3},
      {multi, EM_LINEFROMCHAR, 11, 0, 2},
      {single, EM_GETLINECOUNT, 0, 0, 1},
      {single, EM_SETSEL, 1, 3, 0},
      {single, EM_GETSEL, 0, 0, MAKELRESULT(1, 3)},
      {single, EM_SETSEL, 2, -1, 0},
      {single, EM_GETSEL, 0, 0, MAKELRESULT(2, 5)},
      {multi, EM_SETSEL, 5, 8, 0},
      {multi, EM_GETSEL, 0, 0, MAKELRESULT(5, 8)},
      {single, EM_GETMODIFY, 0, 0, 0},
      {single, EM_SETLIMITTEXT, 4, 0, 0},
      {single, EM_GETLIMITTEXT, 0, 0, 4},
  };
  for (const Case& c : cases) {
    // The rows share one EXPECT, so the trace is what tells which message failed.
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wParam);
    EXPECT_EQ(SendMessageW(c.edit, c.message, c.wParam, c.lParam), c.expected);
  }
  // Zero lifts the limit of 4 set by the table; with it still in force "hello" would take no more
  // letters below.
  SendMessageW(single, EM_SETLIMITTEXT, 0, 0);

  // The selection is replaced; a multi-line selection counts line breaks as two.
  SendMessageW(multi, EM_SETSEL, 5, 8);
  // Characters 5 to 8 are "two", without the break after it.
  SendMessageW(multi, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"2"));
  EXPECT_EQ(dlgtest::TextOf(multi), u"one\r\n2\r\nthree");

  // What the user types arrives as key messages through the queue.
  owner.seen.clear();
  // Puts the caret behind the "o", so that the typed text is added and not inserted.
  SendMessageW(single, EM_SETSEL, 5, 5);
  SetFocus(single);
  dlgtest::Type(single, u"!?");
  EXPECT_EQ(dlgtest::TextOf(single), u"hello!?");
  // One EN_CHANGE and one EN_UPDATE for each of the two typed characters.
  EXPECT_EQ(owner.Count(10, EN_CHANGE), 2);
  EXPECT_EQ(owner.Count(10, EN_UPDATE), 2);
  // The table found the flag at 0 after SetWindowTextW; typing is what sets it.
  EXPECT_EQ(SendMessageW(single, EM_GETMODIFY, 0, 0), 1);
  dlgtest::PressKey(single, VK_BACK);
  EXPECT_EQ(dlgtest::TextOf(single), u"hello!");
  // The record was not cleared since the typing, so Backspace makes the third.
  EXPECT_EQ(owner.Count(10, EN_CHANGE), 3);

  SetFocus(multi);
  SendMessageW(multi, EM_SETSEL, 0, 0);
  dlgtest::Type(multi, u"x");
  EXPECT_EQ(dlgtest::TextOf(multi), u"xone\r\n2\r\nthree");
  // Typing does notify for a multi-line edit, unlike SetWindowTextW. The EM_REPLACESEL above is
  // not in the count, as it came before the record was cleared.
  EXPECT_EQ(owner.Count(11, EN_CHANGE), 1);
  EXPECT_GE(owner.Count(11, EN_SETFOCUS), 1);
  // The single-line edit had the focus until SetFocus(multi) took it away.
  EXPECT_GE(owner.Count(10, EN_KILLFOCUS), 1);
}

// The messages an edit's window heard, through a procedure put in front.
std::vector<UINT>& HeardByEdit() {
  static std::vector<UINT> heard;
  return heard;
}
// The edit's procedure from before the swap. It has to be set before ListeningEditProcedure is
// installed, which calls it for every message.
WNDPROC editProcedure = nullptr;
LRESULT CALLBACK ListeningEditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The start, end and composition messages have consecutive numbers, 0x10D to 0x10F, so the range
  // takes in just these three.
  if (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION) HeardByEdit().push_back(message);
  return CallWindowProcW(editProcedure, hwnd, message, wParam, lParam);
}

TEST(StandardControls, EditCopiesCutsPastesAndTellsItsComposition) {
  Owner owner;
  const HWND plain = owner.Make(u"Edit", u"secret words", ES_AUTOHSCROLL, 20);
  const HWND hidden = owner.Make(u"Edit", u"hunter2", ES_AUTOHSCROLL | ES_PASSWORD, 21);
  const HWND fixed = owner.Make(u"Edit", u"fixed", ES_AUTOHSCROLL | ES_READONLY, 22);
  ASSERT_TRUE(plain && hidden && fixed);
  QClipboard* clipboard = QApplication::clipboard();

  // The first six characters are "secret"; the space stays outside.
  SendMessageW(plain, EM_SETSEL, 0, 6);
  SendMessageW(plain, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard->text(), "secret");
  owner.seen.clear();
  // Copying leaves the selection as it was, so the cut takes the same six letters without a new
  // EM_SETSEL.
  SendMessageW(plain, WM_CUT, 0, 0);
  EXPECT_EQ(dlgtest::TextOf(plain), u" words");
  EXPECT_EQ(owner.Count(20, EN_CHANGE), 1);
  // What is left, " words", is six characters long, so 6 is its end.
  SendMessageW(plain, EM_SETSEL, 6, 6);
  SendMessageW(plain, WM_PASTE, 0, 0);
  EXPECT_EQ(dlgtest::TextOf(plain), u" wordssecret");
  // Selects only the leading space, which WM_CLEAR then removes without the clipboard.
  SendMessageW(plain, EM_SETSEL, 0, 1);
  SendMessageW(plain, WM_CLEAR, 0, 0);
  EXPECT_EQ(dlgtest::TextOf(plain), u"wordssecret");

  // A password edit gives nothing away; a read-only one takes nothing in.
  clipboard->setText("before");
  SendMessageW(hidden, EM_SETSEL, 0, -1);
  SendMessageW(hidden, WM_COPY, 0, 0);
  SendMessageW(hidden, WM_CUT, 0, 0);
  // The clipboard was given a known text first, so finding it unchanged shows that neither the
  // copy nor the cut wrote to it.
  EXPECT_EQ(clipboard->text(), "before");
  EXPECT_EQ(dlgtest::TextOf(hidden), u"hunter2");
  SendMessageW(fixed, EM_SETSEL, 0, -1);
  // The clipboard still holds "before" and the whole text is selected, so a paste that got through
  // would replace "fixed".
  SendMessageW(fixed, WM_PASTE, 0, 0);
  SendMessageW(fixed, WM_CUT, 0, 0);
  EXPECT_EQ(dlgtest::TextOf(fixed), u"fixed");

  // An input method's composition: begun, changed, committed, ended.
  editProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(plain, GWLP_WNDPROC));
  // Swapped in only after the old procedure is stored, because messages may arrive from here on.
  SetWindowLongPtrW(plain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListeningEditProcedure));
  HeardByEdit().clear();
  SetFocus(plain);
  SendMessageW(plain, EM_SETSEL, 0, 0);
  // Composition events go to the inner widget that takes the keys, and it must be a QLineEdit for
  // the events below to act on.
  QWidget* widget = dlgtest::KeyTarget(plain);
  ASSERT_TRUE(qobject_cast<QLineEdit*>(widget));
  {
    // The first event with pre-edit text begins the composition; the second only changes it.
    QInputMethodEvent typing(u"k"_qs, {});
    QApplication::sendEvent(widget, &typing);
    QInputMethodEvent more(u"ka"_qs, {});
    QApplication::sendEvent(widget, &more);
    // No pre-edit text and a commit string: this one event both commits and ends the composition.
    QInputMethodEvent done;
    done.setCommitString(QString(QChar(0x304B)));
    QApplication::sendEvent(widget, &done);
  }
  // One WM_IME_COMPOSITION for each of the three events, between a single start and a single end.
  EXPECT_EQ(HeardByEdit(), (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                              WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
  // The committed character lands at the caret, which EM_SETSEL had put at 0.
  EXPECT_EQ(dlgtest::TextOf(plain), std::u16string(1, u'\u304B') + u"wordssecret");
  // Puts the edit's own procedure back, so that its later messages no longer pass through the
  // listener.
  SetWindowLongPtrW(plain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProcedure));
}

// Goes through the button kinds with the same BM_CLICK and checks that each click notifies once,
// whatever the kind does with its check mark.
TEST(StandardControls, ButtonsCheckAndNotifyAsTheirKindSays) {
  Owner owner;
  const HWND push = owner.Make(u"Button", u"&Push", BS_PUSHBUTTON | WS_TABSTOP, 20);
  const HWND manual = owner.Make(u"Button", u"Manual", BS_CHECKBOX, 21);
  const HWND automatic = owner.Make(u"Button", u"Auto", BS_AUTOCHECKBOX, 22);
  const HWND three = owner.Make(u"Button", u"Three", BS_AUTO3STATE, 23);
  // WS_GROUP begins a group and the next WS_GROUP ends it: 24, 25 and 26 belong together, and 27
  // starts another.
  const HWND radio1 = owner.Make(u"Button", u"One", BS_AUTORADIOBUTTON | WS_GROUP, 24);
  const HWND radio2 = owner.Make(u"Button", u"Two", BS_AUTORADIOBUTTON, 25);
  const HWND radio3 = owner.Make(u"Button", u"Three", BS_AUTORADIOBUTTON, 26);
  const HWND other = owner.Make(u"Button", u"Elsewhere", BS_AUTORADIOBUTTON | WS_GROUP, 27);
  const HWND group = owner.Make(u"Button", u"Group", BS_GROUPBOX, 28);

  struct Case {
    HWND button;
    int clicks;
    LRESULT check;
  };
  // Checked before the clicks, so that the other group's clicks can be shown to leave it alone.
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  // The rows build on each other. The automatic box goes on and then off again; the three-state
  // one passes through checked to indeterminate in two clicks and is cleared by the third.
  // Clicking 26 after 25 sets up the check below that 25 has lost its mark.
  const Case cases[] = {
      {push, 1, BST_UNCHECKED},    {manual, 1, BST_UNCHECKED},  // a plain check box leaves it to its owner
      {automatic, 1, BST_CHECKED}, {automatic, 1, BST_UNCHECKED}, {three, 2, BST_INDETERMINATE},
      {three, 1, BST_UNCHECKED},   {radio2, 1, BST_CHECKED},      {radio3, 1, BST_CHECKED},
  };
  for (const Case& c : cases) {
    // Cleared for each row, as the same button appears in more than one.
    owner.seen.clear();
    for (int i = 0; i < c.clicks; ++i) SendMessageW(c.button, BM_CLICK, 0, 0);
    EXPECT_EQ(owner.Count(GetDlgCtrlID(c.button), BN_CLICKED), c.clicks) << GetDlgCtrlID(c.button);
    EXPECT_EQ(SendMessageW(c.button, BM_GETCHECK, 0, 0), c.check) << GetDlgCtrlID(c.button);
  }
  // Checking one radio button of a group unchecks the others of that group only.
  EXPECT_EQ(SendMessageW(radio2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(radio1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The program's changes send nothing.
  owner.seen.clear();
  // The table left this box unchecked, so the message makes a real change and the empty record
  // means something.
  SendMessageW(automatic, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(automatic, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(owner.seen.empty());
  // The kinds tell the dialog manager what they are.
  EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessageW(radio1, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  // A group box is a button by class but answers as a static.
  EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // A disabled button cannot be clicked.
  EnableWindow(push, FALSE);
  owner.seen.clear();
  SendMessageW(push, BM_CLICK, 0, 0);
  EXPECT_EQ(owner.Count(20, BN_CLICKED), 0);
  // Space on a focused button clicks it, through the queue.
  EnableWindow(push, TRUE);
  // The key goes to the focused window, and the button had to be enabled again before it could
  // take the focus.
  SetFocus(push);
  dlgtest::PressKey(push, VK_SPACE);
  // The record was last cleared while the button was disabled, so the one click counted is the
  // key's.
  EXPECT_EQ(owner.Count(20, BN_CLICKED), 1);
}

TEST(StandardControls, ListBoxKeepsItemsDataAndSelection) {
  Owner owner;
  // Sorting ignores case and gives Apple, banana, fig, pear; the other list keeps the order in
  // which the items were added.
  const HWND sorted = owner.Make(u"ListBox", u"", LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 30);
  const HWND multi = owner.Make(u"ListBox", u"", LBS_NOTIFY | LBS_MULTIPLESEL, 31);
  for (const char16_t* text : {u"pear", u"Apple", u"fig", u"banana"}) {
    SendMessageW(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  EXPECT_EQ(dlgtest::ListText(sorted, LB_GETTEXT, 0), u"Apple");
  EXPECT_EQ(dlgtest::ListText(sorted, LB_GETTEXT, 3), u"pear");
  EXPECT_EQ(dlgtest::ListText(multi, LB_GETTEXT, 1), u"Apple");

  struct Case {
    HWND list;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  // A search starts behind the given item, so -1 begins at the top, while 2 looks at "pear" first
  // and then goes round to "Apple" at 0. LB_SETCURSEL with -1 answers LB_ERR although it does
  // clear the selection, as the next row shows. Deleting answers with the number of items left:
  // five with "zeta", then four. LB_SETSEL takes the item in lParam, where -1 means all of them.
  const Case cases[] = {
      {sorted, LB_GETCOUNT, 0, 0, 4},
      {sorted, LB_GETCURSEL, 0, 0, LB_ERR},
      {sorted, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"BA"), 1},
      {sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG"), 2},
      {sorted, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"fi"), LB_ERR},
      {sorted, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>(u"a"), 0},  // wraps round
      {sorted, LB_SETCURSEL, 2, 0, 2},
      {sorted, LB_GETCURSEL, 0, 0, 2},
      {sorted, LB_SETITEMDATA, 2, 0xBEEF, 0},
      {sorted, LB_GETITEMDATA, 2, 0, 0xBEEF},
      {sorted, LB_GETTEXTLEN, 3, 0, 4},
      {sorted, LB_GETTEXTLEN, 9, 0, LB_ERR},
      {sorted, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pe"), 3},
      {sorted, LB_GETCURSEL, 0, 0, 3},
      {sorted, LB_GETSELCOUNT, 0, 0, LB_ERR},
      {sorted, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, LB_ERR},
      {sorted, LB_GETCURSEL, 0, 0, LB_ERR},
      {sorted, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x"), LB_ERR},
      {sorted, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zeta"), 0},  // where asked, sorted or not
      {sorted, LB_DELETESTRING, 0, 0, 4},
      {multi, LB_SETCURSEL, 1, 0, LB_ERR},
      {multi, LB_SETSEL, TRUE, 1, 0},
      {multi, LB_SETSEL, TRUE, 3, 0},
      {multi, LB_GETSELCOUNT, 0, 0, 2},
      {multi, LB_GETSEL, 3, 0, 1},
      {multi, LB_GETSEL, 2, 0, 0},
      {multi, LB_SETSEL, FALSE, -1, 0},
      {multi, LB_GETSELCOUNT, 0, 0, 0},
  };
  owner.seen.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wParam);
    EXPECT_EQ(SendMessageW(c.list, c.message, c.wParam, c.lParam), c.expected);
  }
  EXPECT_TRUE(owner.seen.empty()) << "the program's changes send nothing";

  // The user's choice sends LBN_SELCHANGE once.
  SendMessageW(sorted, LB_SETCURSEL, 0, 0);
  // The selection was just put on item 0, so Down has to end on item 1.
  SetFocus(sorted);
  dlgtest::PressKey(sorted, VK_DOWN);
  EXPECT_EQ(SendMessageW(sorted, LB_GETCURSEL, 0, 0), 1);
  // Exactly one, so the LB_SETCURSEL before the key added none.
  EXPECT_EQ(owner.Count(30, LBN_SELCHANGE), 1);
  SendMessageW(sorted, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(sorted, LB_GETCOUNT, 0, 0), 0);
}

TEST(StandardControls, OwnerDrawnListBoxDrawsThroughItsOwner) {
  Owner owner;
  // Set before the list box is made, because a fixed-height list asks for its item height while it
  // is being created.
  owner.itemHeight = 12;
  const HWND list = owner.Make(u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_NOTIFY, 40, 120, 80);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(owner.measured, 1);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 12);
  // Without LBS_HASSTRINGS the "string" is the item's data.
  SendMessageW(list, LB_ADDSTRING, 0, static_cast<LPARAM>(RGB(255, 0, 0)));
  SendMessageW(list, LB_ADDSTRING, 0, static_cast<LPARAM>(RGB(0, 0, 255)));
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), static_cast<LRESULT>(RGB(0, 0, 255)));
  // Without strings the search compares the data itself, and the blue value is item 1.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), static_cast<LPARAM>(RGB(0, 0, 255))), 1);
  // Selected before the picture is taken, so that the second item is drawn with its frame.
  SendMessageW(list, LB_SETCURSEL, 1, 0);
  PumpUntilIdle();
  const QImage image = pl::WidgetOf(list)->grab().toImage();
  RECT second{};
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  // With 12 pixels a line, item 1 runs from 12 to 24.
  EXPECT_EQ(second.top, 12);
  EXPECT_EQ(second.bottom, 24);
  // The owner fills each item with its data's colour, inset by one pixel,
  // and frames the selected one in black.
  EXPECT_EQ(QColor(image.pixel(40, 6)), QColor(255, 0, 0));
  // Rows 6 and 18 are the middles of the two lines. The point (0, 12) is the corner of the second,
  // outside the inset fill, where only the frame can have painted it.
  EXPECT_EQ(QColor(image.pixel(40, 18)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(0, 12)), QColor(0, 0, 0));
  ASSERT_FALSE(owner.drawn.empty());
  // A line may be drawn more than once and in different states, so one drawing of item 1 as
  // selected is enough.
  bool sawSelected = false;
  for (const DRAWITEMSTRUCT& item : owner.drawn) {
    EXPECT_EQ(item.CtlType, ODT_LISTBOX);
    EXPECT_EQ(item.CtlID, 40u);
    EXPECT_EQ(item.hwndItem, list);
    if (item.itemID == 1 && (item.itemState & ODS_SELECTED)) sawSelected = true;
  }
  EXPECT_TRUE(sawSelected);
  // The owner hears of every item that goes, so that it can free its data:
  // one deleted, the rest emptied, and those of a list box destroyed.
  SendMessageW(list, LB_ADDSTRING, 0, static_cast<LPARAM>(RGB(0, 255, 0)));
  // Item 0 is the red one; blue and green are left behind it.
  SendMessageW(list, LB_DELETESTRING, 0, 0);
  ASSERT_EQ(owner.deleted.size(), 1u);
  EXPECT_EQ(owner.deleted[0].itemData, static_cast<ULONG_PTR>(RGB(255, 0, 0)));
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  ASSERT_EQ(owner.deleted.size(), 3u);
  // Emptying reports from the last item to the first: green, added last, comes before blue.
  EXPECT_EQ(owner.deleted[1].itemData, static_cast<ULONG_PTR>(RGB(0, 255, 0)));
  EXPECT_EQ(owner.deleted[2].itemData, static_cast<ULONG_PTR>(RGB(0, 0, 255)));
  SendMessageW(list, LB_ADDSTRING, 0, static_cast<LPARAM>(RGB(1, 2, 3)));
  // Destroying the list box reports its one remaining item, and the report still carries the
  // list's handle.
  DestroyWindow(list);
  ASSERT_EQ(owner.deleted.size(), 4u);
  EXPECT_EQ(owner.deleted[3].itemData, static_cast<ULONG_PTR>(RGB(1, 2, 3)));
  EXPECT_EQ(owner.deleted[3].hwndItem, list);
}

// The sorted drop-down list holds Bold, Italic, Normal, while the drop-down with an editor keeps
// Normal, Bold, Italic as added. The same word therefore has a different index in each.
TEST(StandardControls, ComboBoxSelectsAndSendsTheUsersChoice) {
  Owner owner;
  const HWND dropList = owner.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_SORT, 50, 120, 100);
  const HWND dropDown = owner.Make(u"ComboBox", u"", CBS_DROPDOWN, 51, 120, 100);
  for (const char16_t* text : {u"Normal", u"Bold", u"Italic"}) {
    SendMessageW(dropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(dropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  struct Case {
    HWND combo;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  // "Italic" is item 1 in the sorted box and item 2 in the other. CB_SETCURSEL with 5 is past the
  // end: it answers CB_ERR and also drops the selection of item 2, as the row after it shows.
  // CB_SELECTSTRING needs only the beginning of the text, in either case.
  const Case cases[] = {
      {dropList, CB_GETCOUNT, 0, 0, 3},
      {dropList, CB_GETCURSEL, 0, 0, CB_ERR},
      {dropList, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"italic"), 1},
      {dropList, CB_SETCURSEL, 2, 0, 2},
      {dropList, CB_GETCURSEL, 0, 0, 2},
      {dropList, CB_SETITEMDATA, 0, 7, CB_OKAY},
      {dropList, CB_GETITEMDATA, 0, 0, 7},
      {dropList, CB_GETLBTEXTLEN, 1, 0, 6},
      {dropList, CB_SETCURSEL, 5, 0, CB_ERR},
      {dropList, CB_GETCURSEL, 0, 0, CB_ERR},
      {dropDown, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"ita"), 2},
      {dropDown, CB_GETDROPPEDSTATE, 0, 0, FALSE},
  };
  owner.seen.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wParam);
    EXPECT_EQ(SendMessageW(c.combo, c.message, c.wParam, c.lParam), c.expected);
  }
  EXPECT_TRUE(owner.seen.empty()) << "the program's changes send nothing";
  EXPECT_EQ(dlgtest::ListText(dropList, CB_GETLBTEXT, 0), u"Bold");
  // Selecting a line also puts its text into the editor.
  EXPECT_EQ(dlgtest::TextOf(dropDown), u"Italic");

  // The user picks with the keyboard: the choice is made and confirmed.
  SendMessageW(dropList, CB_SETCURSEL, 0, 0);
  SetFocus(dropList);
  // The list stays closed, so this Down changes the choice directly, from "Bold" to "Italic".
  dlgtest::PressKey(dropList, VK_DOWN);
  EXPECT_EQ(SendMessageW(dropList, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(dlgtest::TextOf(dropList), u"Italic");
  EXPECT_EQ(owner.Count(50, CBN_SELCHANGE), 1);
  EXPECT_EQ(owner.Count(50, CBN_SELENDOK), 1);

  // Typing in the drop-down's editor; the focus moving is told too.
  SetFocus(dropDown);
  // One SetFocus tells twice: the box that loses the focus and the one that gets it.
  EXPECT_EQ(owner.Count(50, CBN_KILLFOCUS), 1);
  EXPECT_EQ(owner.Count(51, CBN_SETFOCUS), 1);
  // From 0 to -1 selects all of "Italic", so the typed letter replaces the text and is not added
  // to it.
  SendMessageW(dropDown, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
  dlgtest::Type(dropDown, u"Z");
  EXPECT_EQ(dlgtest::TextOf(dropDown), u"Z");
  EXPECT_EQ(owner.Count(51, CBN_EDITCHANGE), 1);

  SendMessageW(dropDown, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(SendMessageW(dropDown, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  SendMessageW(dropDown, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(SendMessageW(dropDown, CB_GETDROPPEDSTATE, 0, 0), FALSE);
}

// The scroll bar styles of a combo box are meant for its dropped list, so its client area has to
// stay as large as the whole window.
TEST(StandardControls, AComboBoxsScrollBarStylesTakeNoneOfItsRectangle) {
  Owner owner;
  for (const DWORD bars : {DWORD{WS_VSCROLL}, DWORD{WS_VSCROLL | WS_HSCROLL}}) {
    const HWND combo = owner.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | bars, 62, 120, 100);
    RECT window{}, client{};
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    EXPECT_EQ(client.right, window.right - window.left) << std::hex << bars;
    EXPECT_EQ(client.bottom, window.bottom - window.top) << std::hex << bars;
    // Both rounds use ID 62, so the first box goes before the second is made.
    DestroyWindow(combo);
  }
}

TEST(StandardControls, OwnerDrawnComboBoxMeasuresAndDrawsThroughItsOwner) {
  Owner owner;
  // Heights by item ID, where -1 stands for the field of the closed box. They are in place before
  // the box is made, since it asks for the field's height without waiting for a line.
  owner.itemHeights = {{static_cast<UINT>(-1), 20}, {0, 14}, {1, 22}};
  const HWND combo = owner.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE, 60, 120, 100);
  ASSERT_NE(combo, nullptr);
  // Without CBS_HASSTRINGS the "string" is the item's data.
  SendMessageW(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(RGB(255, 0, 0)));
  SendMessageW(combo, CB_ADDSTRING, 0, static_cast<LPARAM>(RGB(0, 0, 255)));
  // One question for the field and one for each of the two lines added.
  ASSERT_EQ(owner.measures.size(), 3u);
  struct Measured {
    UINT itemID;
    ULONG_PTR itemData;
  };
  // The field has no line behind it, so its data is 0; each line already carries its colour when
  // it is measured.
  const Measured measured[] = {{static_cast<UINT>(-1), 0}, {0, RGB(255, 0, 0)}, {1, RGB(0, 0, 255)}};
  for (size_t i = 0; i < std::size(measured); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(owner.measures[i].CtlType, ODT_COMBOBOX);
    EXPECT_EQ(owner.measures[i].CtlID, 60u);
    EXPECT_EQ(owner.measures[i].itemID, measured[i].itemID);
    EXPECT_EQ(owner.measures[i].itemData, measured[i].itemData);
  }
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
  };
  const Case cases[] = {
      {CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0, 20},
      {CB_GETITEMHEIGHT, 0, 0, 14},
      {CB_GETITEMHEIGHT, 1, 0, 22},
      {CB_GETITEMHEIGHT, 2, 0, CB_ERR},
      {CB_SETITEMHEIGHT, 0, 18, CB_OKAY},
      {CB_GETITEMHEIGHT, 0, 0, 18},
      {CB_SETITEMHEIGHT, 1, 256, CB_ERR},
      {CB_GETITEMHEIGHT, 1, 0, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message 0x" << std::hex << c.message << " wParam " << std::dec << c.wParam);
    EXPECT_EQ(SendMessageW(combo, c.message, c.wParam, c.lParam), c.expected);
  }

  // The closed drop-down list shows the selected item as its owner draws it.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  // Cleared after the selection is made, so the drawings looked at below come from the repaint and
  // the grab.
  owner.drawn.clear();
  PumpUntilIdle();
  // The QComboBox may be a child of the window's widget or that widget itself, so both places are
  // tried.
  auto* widget = pl::WidgetOf(combo)->findChild<QComboBox*>();
  if (!widget) widget = qobject_cast<QComboBox*>(pl::WidgetOf(combo));
  ASSERT_NE(widget, nullptr);
  const QImage face = widget->grab().toImage();
  // A point a third of the way across keeps clear of the arrow at the right end.
  EXPECT_EQ(QColor(face.pixel(face.width() / 3, face.height() / 2)), QColor(0, 0, 255));
  bool sawField = false;
  for (const DRAWITEMSTRUCT& item : owner.drawn) {
    EXPECT_EQ(item.hwndItem, combo);
    // ODS_COMBOBOXEDIT tells a drawing of the closed field from that of a line in the list.
    if (item.itemID == 1 && (item.itemState & ODS_COMBOBOXEDIT)) sawField = true;
  }
  EXPECT_TRUE(sawField);

  // The dropped list has each line drawn by the owner at its own height.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  PumpUntilIdle();
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  QAbstractItemView* view = widget->view();
  // visualRect() counts from the viewport's corner, which is why the picture below is taken of the
  // viewport and not of the view.
  const QRect first = view->visualRect(view->model()->index(0, 0));
  const QRect second = view->visualRect(view->model()->index(1, 0));
  // The 18 set by CB_SETITEMHEIGHT, not the 14 the owner first gave.
  EXPECT_EQ(first.height(), 18);
  EXPECT_EQ(second.height(), 22);
  const QImage list = view->viewport()->grab().toImage();
  EXPECT_EQ(QColor(list.pixel(first.center())), QColor(255, 0, 0));
  EXPECT_EQ(QColor(list.pixel(second.center())), QColor(0, 0, 255));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

  // Deleting a line tells the owner; a fixed-height list asks once for all lines.
  SendMessageW(combo, CB_DELETESTRING, 0, 0);
  ASSERT_EQ(owner.deleted.size(), 1u);
  EXPECT_EQ(owner.deleted[0].itemData, static_cast<ULONG_PTR>(RGB(255, 0, 0)));
  EXPECT_EQ(owner.deleted[0].hwndItem, combo);
  owner.measures.clear();
  const HWND fixed = owner.Make(u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 61, 120, 100);
  SendMessageW(fixed, CB_ADDSTRING, 0, static_cast<LPARAM>(RGB(0, 255, 0)));
  ASSERT_EQ(owner.measures.size(), 2u);
  EXPECT_EQ(owner.measures[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(owner.measures[1].itemID, 0u);
  EXPECT_EQ(SendMessageW(fixed, CB_GETITEMHEIGHT, 5, 0), 14);
}

TEST(StandardControls, StaticAndScrollBarControls) {
  Owner owner;
  const HWND label = owner.Make(u"Static", u"&Name && more", SS_LEFT | SS_NOTIFY, 60);
  const HWND bar = owner.Make(u"ScrollBar", u"", SBS_HORZ, 61, 100, 16);
  EXPECT_EQ(dlgtest::TextOf(label), u"&Name && more");
  // A single & marks the shortcut letter and is not shown; a doubled one shows as one.
  EXPECT_EQ(dlgtest::ShownText(label), u"Name & more");
  SetWindowTextW(label, u"Other");
  EXPECT_EQ(dlgtest::ShownText(label), u"Other");
  // The static notifies on the press alone, because it has SS_NOTIFY.
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(owner.Count(60, STN_CLICKED), 1);

  SendMessageW(bar, SBM_SETRANGE, 0, 50);
  // The answer is the position before the change, 0; the 70 is cut to the top of the range, 50.
  EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 70, TRUE), 0);
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 50);
  // Range 0 to 99, page 10, position 20. The last position is then 90, so the 20 is kept as it is.
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 99, 10, 20, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  SCROLLINFO back{sizeof(back), SIF_ALL, 0, 0, 0, 0, 0};
  // Starts from zeros, so the numbers checked below can only have come from the bar.
  GetScrollInfo(bar, SB_CTL, &back);
  EXPECT_EQ(back.nMax, 99);
  EXPECT_EQ(back.nPage, 10u);
  EXPECT_EQ(back.nPos, 20);
  // The user's action reaches the owner; the bar stays where the owner leaves it.
  SetFocus(bar);
  owner.scrolls.clear();
  dlgtest::PressKey(bar, VK_RIGHT);
  ASSERT_FALSE(owner.scrolls.empty());
  // Only the first message is looked at, since SB_ENDSCROLL follows it. SB_LINERIGHT has the same
  // value as SB_LINEDOWN, so the check suits a horizontal bar.
  EXPECT_EQ(LOWORD(owner.scrolls.front()), SB_LINEDOWN);
  // This owner sets no position in answer, so the bar goes back to 20.
  EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 20);
}

// A text laid over a button after it (a pane's line widened across the
// pane) takes no click: the user's press and release reach the button
// beneath, as the toolkit hands them to the window on top. A static that
// tells of clicks keeps them.
TEST(StandardControls, AClickOnAStaticOverAButtonPressesTheButtonUnlessTheStaticTellsOfClicks) {
  Owner owner;
  const HWND button = owner.Make(u"Button", u"Details", BS_PUSHBUTTON, 90, 80, 24);
  RECT place = {};
  GetWindowRect(button, &place);
  POINT corner{place.left, place.top};
  // GetWindowRect answers in screen coordinates, while the static is placed in the owner's client
  // area.
  ScreenToClient(owner.hwnd, &corner);
  // Sends a press and a release straight to the given window's widget, at a screen point turned
  // into the widget's own coordinates. The release reports no button as still held.
  const auto click = [](HWND window, QPoint screen) {
    QWidget* widget = pl::WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, widget->mapFromGlobal(QPointF(screen)), QPointF(screen), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(widget, &event);
    }
    PumpUntilIdle();
  };
  struct Case {
    DWORD style;
    int buttonClicks;
    int staticClicks;
  };
  for (const Case& c : {Case{SS_LEFT, 1, 0}, Case{SS_LEFT | SS_NOTIFY, 0, 1}}) {
    // The static begins 10 pixels below the button's top. The click 15 below the top is therefore
    // 5 pixels into the static and also within the button's 24.
    const HWND line =
        CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | c.style, 0, corner.y + 10, 300, 20, owner.hwnd,
                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(91)), nullptr, nullptr);
    PumpUntilIdle();
    owner.seen.clear();
    click(line, QPoint(place.left + 20, place.top + 15));
    EXPECT_EQ(owner.Count(90, BN_CLICKED), c.buttonClicks) << c.style;
    EXPECT_EQ(owner.Count(91, STN_CLICKED), c.staticClicks) << c.style;
    // Removed so that in the next round only the new static lies over the button.
    DestroyWindow(line);
  }
}

TEST(StandardControls, OwnerColoursReachTheControl) {
  Owner owner;
  // Set before the label is made, so that its first painting already gets this colour.
  owner.staticColor = RGB(200, 10, 10);
  const HWND label = owner.Make(u"Static", u"X", SS_LEFT, 70, 40, 20);
  PumpUntilIdle();
  const QImage image = pl::WidgetOf(label)->grab().toImage();
  // Close to the lower right corner of the 40 by 20 label, away from the "X" at its left.
  EXPECT_EQ(QColor(image.pixel(35, 15)), QColor(200, 10, 10));
  EXPECT_GE(owner.colorRequests, 1);
}

// Leaves every message to DefWindowProcW, so that a static in such a window gets the default
// answer to its colour request.
LRESULT CALLBACK PlainOwnerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A procedure in front of a static's own that paints the control itself,
// as a program's picture control does, or leaves it to the static.
WNDPROC staticProcedure = nullptr;
// Read at each WM_PAINT, so the test can switch between the two ways of painting without changing
// the procedure again.
bool paintsItself = true;
LRESULT CALLBACK PaintingStaticProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || !paintsItself) return CallWindowProcW(staticProcedure, hwnd, message, wParam, lParam);
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint also mark the window as painted; without them WM_PAINT would keep
  // coming.
  const HDC dc = BeginPaint(hwnd, &paint);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 250));
  // Covers only a 10 by 10 square, so that the rest of the control shows whether the static
  // painted as well.
  const RECT inner{5, 5, 15, 15};
  FillRect(dc, &inner, blue);
  DeleteObject(blue);
  EndPaint(hwnd, &paint);
  return 0;
}

TEST(StandardControls, AStaticPaintedByItsOwnProcedureShowsWhatItPainted) {
  Owner owner;
  owner.staticColor = RGB(200, 10, 10);
  const HWND label = owner.Make(u"Static", u"", SS_LEFT, 72, 40, 20);
  staticProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintingStaticProcedure)));
  // The third round goes back to own painting, so that the change is tried in both directions.
  for (const bool own : {true, false, true}) {
    paintsItself = own;
    InvalidateRect(label, nullptr, TRUE);
    PumpUntilIdle();
    const QImage image = pl::WidgetOf(label)->grab().toImage();
    // The point (10, 10) is inside the blue square and (30, 10) beside it. When the static paints,
    // both have the owner's colour; when the procedure does, the second must not, because the
    // static's own painting never ran.
    EXPECT_EQ(QColor(image.pixel(10, 10)), own ? QColor(0, 0, 250) : QColor(200, 10, 10)) << own;
    EXPECT_EQ(QColor(image.pixel(30, 10)) == QColor(200, 10, 10), !own) << "the static's own face";
  }
}

TEST(StandardControls, AStaticGivenTheDefaultColourAnswerPaintsTheButtonFace) {
  // This test makes its windows without the Owner helper, so it sets up the application and the
  // classes itself first.
  gdi::EnsureGuiApplication();
  pl::RegisterDialogClasses();
  // Static, so that running the test again in the same process does not register the class a
  // second time.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PlainOwnerProcedure;
    wc.hbrBackground = CreateSolidBrush(RGB(20, 180, 60));
    wc.lpszClassName = u"PlainStaticOwner";
    return RegisterClassW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  const HWND owner =
      CreateWindowExW(0, u"PlainStaticOwner", u"owner", WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  const HWND label = CreateWindowExW(0, u"Static", u"X", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 60, 20, owner,
                                     nullptr, nullptr, nullptr);
  PumpUntilIdle();
  // Takes the owner's picture and not the label's, so that both backgrounds can be read from one
  // image.
  const QImage image = pl::WidgetOf(owner)->grab().toImage();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(QColor(image.pixel(100, 60)), QColor(20, 180, 60)) << "the owner's own background";
  // The label covers 10 to 70 across and 10 to 30 down, so (60, 25) is inside it near the corner,
  // past the "X". It must be the button face and not the owner's green.
  EXPECT_EQ(QColor(image.pixel(10 + 50, 10 + 15)), QColor(GetRValue(face), GetGValue(face), GetBValue(face)))
      << "beside the label's text";
  DestroyWindow(label);
  DestroyWindow(owner);
}

}  // namespace

// A multi-line edit's and a list box's scroll bars are their toolkit
// widget's: the window keeps no strip of its own for a second set, with or
// without a border around it.
TEST(ScrollBarsLookRoad, ToolkitControlsShowOneSetOfScrollBars) {
  Owner owner;
  struct Case {
    const char16_t* className;
    DWORD style;
    int border;
  };
  // The border column is the width on each side, and it is all that the client area may lose.
  for (const Case& c :
       {Case{u"Edit", ES_MULTILINE | WS_VSCROLL, 0}, Case{u"Edit", ES_MULTILINE | WS_VSCROLL | WS_HSCROLL, 0},
        Case{u"Edit", ES_MULTILINE | WS_VSCROLL | WS_BORDER, 1},
        Case{u"ListBox", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 1}}) {
    const HWND control = owner.Make(c.className, u"", c.style, 70, 120, 100);
    RECT window{}, client{};
    GetWindowRect(control, &window);
    GetClientRect(control, &client);
    // With a border of 1 the client area is 2 pixels smaller in each direction; a strip kept for a
    // second scroll bar would take more.
    EXPECT_EQ(client.right, window.right - window.left - 2 * c.border) << std::hex << c.style;
    EXPECT_EQ(client.bottom, window.bottom - window.top - 2 * c.border) << std::hex << c.style;
    // Only the edits have a QPlainTextEdit inside; for the list box the two size checks are the
    // whole test.
    if (auto* plain = pl::WidgetOf(control)->findChild<QPlainTextEdit*>()) {
      // Forty lines are far more than a control 100 pixels high can show, so the vertical bar is
      // needed.
      plain->setPlainText(QString("line\n").repeated(40));
      // isVisibleTo() asks about the bar relative to the control, so the answer does not depend on
      // the owner being on screen.
      EXPECT_TRUE(plain->verticalScrollBar()->isVisibleTo(pl::WidgetOf(control))) << std::hex << c.style;
    }
    DestroyWindow(control);
  }
}
