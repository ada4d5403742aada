// The form dialog on real windows over UI documents with scripts, driven by
// key presses: command buttons in a column and in a bottom row, the sizes a
// document asks for, Tab, access keys and page tabs, and the test hook.
#include "extensions-ui/forms/js_mfc_dialog.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/forms/form_item_tree.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/services/view_services_double.h"
#include "engine/view/view/paint/view_links.h"
#include "extensions-ui/forms/form_dialog_test_fixture.h"
#include "extensions-ui/forms/js_mfc_view.h"
#include "extensions-ui/forms/run_modal_js_dialog.h"
#include "extensions-ui/js_mfc_doc.h"
#include "foundation/neighbours/app_neighbours.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/win/input/cursor.h"
#include "script/api/api_test_fixture.h"
#include "script/runtime/js_interp.h"
#include "shell/controls/trees/js_tree_control_view.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

using api_test::Utf8;

// Adds a label clicker to the base form fixture; the tests take Form, RunDialog, Press,
// ControlNamed and Log from there. Log returns the entries the scripts pushed, joined by commas,
// with "load" first once onLoad has run.
class JSMfcDialogTest : public form_test::FormDialogTest {
 protected:
  // A press and release on the text of the LABEL with that id.
  static bool ClickLabel(JSMfcView* view, const char16_t* id) {
    // The label is found by probing the client area every 2 pixels, row by row, so the click lands
    // on the topmost matching text. A label that is not on screen makes the method return false,
    // which callers must check.
    RECT client;
    view->GetClientRect(&client);
    for (int y = client.top; y < client.bottom; y += 2) {
      for (int x = client.left; x < client.right; x += 2) {
        ::Run* run = RunAtClientPoint(*view, POINT{x, y});
        ::Run* label = run ? run->FindAncestorWithTag(TAG_LABEL) : nullptr;
        // Text outside any LABEL and text of a label with another id are both passed over; the id
        // comparison is case-sensitive.
        if (!label || CString(label->GetAttribute(ATTR_ID, u"", false)) != id) continue;
        // Down and up go to the same point. The up message has no MK_LBUTTON because the button no
        // longer counts as held by then.
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return true;
      }
    }
    return false;
  }
};

// The buttons get consecutive control ids from 4444 in the order shown, so First is 4444 and
// Second is 4445.
TEST_F(JSMfcDialogTest, TwoPairsMakeAColumnAndEnterRunsTheFirstScript) {
  // commandButtons returns one flat array in which labels and scripts alternate: four entries make
  // two buttons.
  JSMfcDoc* doc = Form(
      "function commandButtons() { return ['First', \"log.push('first')\", 'Second', "
      "\"log.push('second')\"]; }",
      "<form><input type=\"text\" name=\"field\" value=\"x\"></form>");
  // The rectangles are copied out of the callback because the dialog's windows are gone once
  // RunDialog returns.
  RECT first{};
  RECT second{};
  HWND focusAtStart = nullptr;
  RunDialog(doc, 1, [&](HWND dialog) {
    first = ClientRectOf(dialog, 4444);
    second = ClientRectOf(dialog, 4445);
    EXPECT_EQ(Text(dialog, 4444), u"First");
    EXPECT_EQ(Text(dialog, 4445), u"Second");
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDOK)));
    focusAtStart = ::GetFocus();
    // The form's first field has the focus at the start, not a button, so the Enter below is
    // pressed while the text field is focused.
    EXPECT_EQ(focusAtStart, ControlNamed(dialog, u"field"));
    // No button has the default look: Enter still takes the first.
    for (int id : {4444, 4445}) ::SendMessageW(::GetDlgItem(dialog, id), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The script only writes to the log, so running it must leave the dialog open.
    Press(dialog, VK_RETURN);
    EXPECT_FALSE(pl::DialogEnded(dialog));
    EXPECT_EQ(Log(doc), "load,first");
  });
  // A column means equal left edges with the second button further down.
  EXPECT_EQ(first.left, second.left);
  EXPECT_GT(second.top, first.top);
}

// With the bottom-row marker as first entry, the rest of the array comes in threes: modifier,
// label, script. Seven entries here are the marker and two buttons.
TEST_F(JSMfcDialogTest, BottomRowPutsOkBeforeCancelAndCancelCancels) {
  JSMfcDoc* doc = Form(
      "function commandButtons() { return ['PutButtonsOnBottom', 'CancelButton', 'Cancel', '', "
      "'OkButton,defaultButton', 'OK', \"log.push('ok')\"]; }",
      "<p>Bottom row</p>");
  RECT ok{};
  RECT cancel{};
  LONG okStyle = 0;
  const INT_PTR result = RunDialog(doc, 1, [&](HWND dialog) {
    // Ids follow the order on screen, not the order in the array: OK is listed second, yet it gets
    // 4444.
    ASSERT_EQ(Text(dialog, 4444), u"OK");
    ASSERT_EQ(Text(dialog, 4445), u"Cancel");
    ok = ClientRectOf(dialog, 4444);
    cancel = ClientRectOf(dialog, 4445);
    // Read before the focus moves to Cancel, since a focused push button can take over the default
    // look.
    okStyle = static_cast<LONG>(::GetWindowLongPtrW(::GetDlgItem(dialog, 4444), GWL_STYLE));
    ::SetFocus(::GetDlgItem(dialog, 4445));
    // Cancel has an empty script, so pressing it just ends the dialog. The log staying at "load"
    // shows that OK's script did not run.
    Press(dialog, VK_SPACE);
    EXPECT_TRUE(pl::DialogEnded(dialog));
    EXPECT_EQ(Log(doc), "load");
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_LT(ok.right, cancel.left);
  EXPECT_EQ(ok.top, cancel.top);
  // The low four bits of a button's style hold its type; the other bits are ordinary window styles
  // and would spoil the comparison.
  EXPECT_EQ(okStyle & 0xF, static_cast<LONG>(BS_DEFPUSHBUTTON));
}

// Works on the layout functions directly, without a window, so each position can be computed by
// hand from 50 by 20 buttons.
TEST_F(JSMfcDialogTest, BottomRowPlacesRightButtonsInOrderAndLeftOnesReversed) {
  auto spec = [](const char16_t* label, const char16_t* modifier) {
    CommandButtonSpec s;
    s.label = label;
    s.modifier = modifier;
    s.rect = RECT{0, 0, 50, 20};
    return s;
  };
  std::vector<CommandButtonSpec> specs = {spec(u"A", u"PutButtonOnLeft"), spec(u"B", u"PutButtonOnLeft"),
                                          spec(u"C", u""), spec(u"D", u"PutButtonOnRight")};
  // In a client area 400 wide, B takes 7 to 57 and A 64 to 114 on the left, while D takes 343 to
  // 393 and C 286 to 336 on the right. An empty modifier counts as right.
  JSMfcDialog::LayoutBottomButtons(specs, RECT{0, 0, 400, 100}, 20);
  EXPECT_EQ(specs[1].rect.left, 7) << "the last listed left button is leftmost";
  EXPECT_EQ(specs[0].rect.left, 7 + 50 + 7);
  EXPECT_EQ(specs[3].rect.right, 400 - 7) << "the last listed right button is at the right edge";
  EXPECT_EQ(specs[2].rect.right, 400 - 7 - 50 - 7);
  EXPECT_EQ(specs[0].rect.top, 100 - 20 - 5);
  // Each button adds 57, its width of 50 plus a gap of 7, so four buttons give 37 + 228 = 265.
  EXPECT_EQ(JSMfcDialog::BottomRowWidth(specs), 37 + 4 * 57);

  // Each case lists modifiers as a document gives them and the order expected afterwards: OK,
  // Cancel, Apply. A button with no role stays in front of them in the last case.
  struct Case {
    std::vector<const char16_t*> modifiers;
    std::vector<const char16_t*> order;
  } cases[] = {
      {{u"CancelButton", u"OkButton"}, {u"OkButton", u"CancelButton"}},
      {{u"ApplyButton", u"CancelButton", u"OkButton,defaultButton"},
       {u"OkButton,defaultButton", u"CancelButton", u"ApplyButton"}},
      {{u"", u"ApplyButton", u"CancelButton"}, {u"", u"CancelButton", u"ApplyButton"}},
  };
  // The modifier is compared whole, so "OkButton,defaultButton" must be recognised as the OK
  // button without losing its second part.
  for (const Case& c : cases) {
    std::vector<CommandButtonSpec> row;
    for (const char16_t* modifier : c.modifiers) row.push_back(spec(u"x", modifier));
    JSMfcDialog::OrderBottomButtons(row);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i].modifier, CString(c.order[i])) << i;
  }
}

// Eleven buttons get the ids 4444 to 4454, so the tenth is 4453 and the eleventh 4454.
TEST_F(JSMfcDialogTest, TheEleventhButtonShowsButDoesNothing) {
  std::string list;
  // Builds pairs such as 'B1', "log.push(1)", so that each button logs its own number.
  for (int i = 1; i <= 11; ++i)
    list += std::string(i > 1 ? ", " : "") + "'B" + std::to_string(i) + "', \"log.push(" + std::to_string(i) + ")\"";
  JSMfcDoc* doc = Form("function commandButtons() { return [" + list + "]; }", "<p>many</p>");
  RunDialog(doc, 1, [&](HWND dialog) {
    HWND tenth = ::GetDlgItem(dialog, 4453);
    HWND eleventh = ::GetDlgItem(dialog, 4454);
    ASSERT_NE(eleventh, nullptr);
    EXPECT_TRUE(::IsWindowVisible(eleventh));
    EXPECT_EQ(dlgtest::TextOf(eleventh), u"B11");
    ::SetFocus(eleventh);
    // The eleventh is pressed first and the tenth after it. The 10 in the log proves that key
    // presses do reach the buttons, so the missing 11 is the eleventh button's doing and not the
    // test's.
    Press(dialog, VK_SPACE);
    ::SetFocus(tenth);
    Press(dialog, VK_SPACE);
    EXPECT_FALSE(pl::DialogEnded(dialog));
    EXPECT_EQ(Log(doc), "load,10");
  });
}

TEST_F(JSMfcDialogTest, WindowDimensionsSizeTheForm) {
  // "150,20" shows the lower limits, as 150 becomes 200 and 20 becomes 50. The second answer shows
  // that blanks around the numbers are ignored, and the third that an answer without a comma
  // yields 0 by 0.
  struct Case {
    const char* answer;
    LONG width;
    LONG height;
  } cases[] = {{"150,20", 200, 50}, {" 320 , 140 ", 320, 140}, {"320", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    JSMfcDoc* doc =
        Form(std::string("function windowDimensions(platform) { log.push(platform); return '") + c.answer + "'; }",
             "<p>sized</p>");
    // The size is asked before any dialog exists. The log then holds only the platform argument
    // and no "load", so asking does not run onLoad.
    const SIZE given = GetWindowDimensions(doc);
    EXPECT_EQ(given.cx, c.width);
    EXPECT_EQ(given.cy, c.height);
    EXPECT_EQ(Log(doc), "windows");
    // Zero means the document asked for no usable size, so there is nothing to compare the view
    // with.
    if (c.width == 0) continue;
    RECT view{};
    // GetWindowRect gives screen coordinates, so only the differences between edges are compared
    // below, never the position.
    RunDialog(doc, 0, [&](HWND dialog) { ::GetWindowRect(::GetDlgItem(dialog, JSMfcDialog::kFormViewId), &view); });
    EXPECT_EQ(view.right - view.left, c.width);
    EXPECT_EQ(view.bottom - view.top, c.height);
  }
}

// The walk is one, two, go and back to two: Tab passes from the last field to the first command
// button, and Shift+Tab returns to the last field, not the first.
TEST_F(JSMfcDialogTest, TabLeavesTheFormForTheButtonsAndShiftTabComesBack) {
  JSMfcDoc* doc = Form("function commandButtons() { return ['Go', \"log.push('go')\", 'Stop', 'window.close()']; }",
                       "<form><input type=\"text\" name=\"one\"><input type=\"text\" name=\"two\"></form>");
  std::vector<HWND> seen;
  HWND one = nullptr;
  HWND two = nullptr;
  HWND go = nullptr;
  RunDialog(doc, 1, [&](HWND dialog) {
    one = ControlNamed(dialog, u"one");
    two = ControlNamed(dialog, u"two");
    go = ::GetDlgItem(dialog, 4444);
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB);
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB);
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB, Qt::ShiftModifier);
    seen.push_back(::GetFocus());
  });
  // Were the lookups to fail, null handles could compare equal to null focus values, so the
  // handles are checked first.
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(seen, (std::vector<HWND>{one, two, go, two}));
}

// Three controls share one letter in mixed case. Repeated Alt+B goes from the field to first, then
// to second, and the third press leaves the focus on second.
TEST_F(JSMfcDialogTest, AltWithALetterFocusesTheButtonWithThatAccessKey) {
  JSMfcDoc* doc = Form("",
                       "<form><input type=\"text\" name=\"field\" accesskey=\"b\">"
                       "<input type=\"button\" name=\"first\" value=\"Bee\" accesskey=\"b\">"
                       "<input type=\"button\" name=\"second\" value=\"Bat\" accesskey=\"B\"></form>");
  std::vector<HWND> seen;
  HWND field = nullptr;
  RunDialog(doc, 0, [&](HWND dialog) {
    field = ControlNamed(dialog, u"field");
    seen = {::GetFocus()};
    Press(dialog, 'B', Qt::AltModifier);
    seen.push_back(::GetFocus());
    Press(dialog, 'B', Qt::AltModifier);
    seen.push_back(::GetFocus());
    Press(dialog, 'B', Qt::AltModifier);
    seen.push_back(::GetFocus());
    // The handles of the two buttons are appended as entries 4 and 5, so the focus entries 1 to 3
    // can be compared with them after the dialog has closed.
    seen.push_back(ControlNamed(dialog, u"first"));
    seen.push_back(ControlNamed(dialog, u"second"));
  });
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], field);
  EXPECT_EQ(seen[1], seen[4]) << "the first button after the field";
  EXPECT_EQ(seen[2], seen[5]) << "the upper-case key too";
  EXPECT_EQ(seen[3], seen[5]) << "around again the text field is taken, and a text field never gets the focus";
}

// Only the first LABEL whose for names the INPUT's id exactly passes its
// clicks on.
TEST_F(JSMfcDialogTest, ALabelsTextClicksTheInputItNames) {
  // Three labels point at one check box: "upper" differs from its id only in case, while "first"
  // and "second" both match it.
  JSMfcDoc* doc = Form("",
                       "<form><label id=\"upper\" for=\"AGREE\">Upper case</label><br>"
                       "<label id=\"first\" for=\"agree\">Agreed</label><br>"
                       "<label id=\"second\" for=\"agree\">Again</label><br>"
                       "<input type=\"checkbox\" id=\"agree\" name=\"agree\"></form>");
  std::vector<LRESULT> checks;
  RunDialog(doc, 0, [&](HWND dialog) {
    JSMfcView* view = View(dialog);
    const HWND box = ControlNamed(dialog, u"agree");
    ASSERT_TRUE(view && box);
    const auto note = [&] { checks.push_back(::SendMessageW(box, BM_GETCHECK, 0, 0)); };
    // The first click checks the box, the next two change nothing, and the last click on "first"
    // unchecks it. That last step shows the box still responds, so the two idle clicks really were
    // ignored.
    for (const char16_t* label : {u"first", u"upper", u"second", u"first"}) {
      EXPECT_TRUE(ClickLabel(view, label));
      Pump(dialog);
      note();
    }
  });
  EXPECT_EQ(checks, (std::vector<LRESULT>{BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED}));
}

// Alt with a linked label's access key, in either case, acts as a click on
// the label's text: the text field takes the focus, the check box is
// checked; a key an INPUT claims stays the INPUT's, and an unlinked label's
// key does nothing.
TEST_F(JSMfcDialogTest, ALinkedLabelsAccessKeyActsOnItsControl) {
  // The keys cover a lower-case label key, an upper-case one, a key on the button itself, and one
  // on a label without a for attribute.
  JSMfcDoc* doc = Form("",
                       "<form><label for=\"name\" accesskey=\"n\">Name</label> "
                       "<input type=\"text\" id=\"name\" name=\"name\"><br>"
                       "<label for=\"agree\" accesskey=\"A\">Agreed</label> "
                       "<input type=\"checkbox\" id=\"agree\" name=\"agree\"><br>"
                       "<label for=\"go\" accesskey=\"g\">Go</label> "
                       "<input type=\"button\" id=\"go\" name=\"go\" value=\"Go\" accesskey=\"o\">"
                       "<label accesskey=\"u\">Unlinked</label> "
                       "<input type=\"text\" id=\"other\" name=\"other\"></form>");
  std::vector<HWND> focus;
  std::vector<LRESULT> checks;
  HWND name = nullptr, go = nullptr, other = nullptr;
  RunDialog(doc, 0, [&](HWND dialog) {
    name = ControlNamed(dialog, u"name");
    go = ControlNamed(dialog, u"go");
    other = ControlNamed(dialog, u"other");
    const HWND box = ControlNamed(dialog, u"agree");
    ASSERT_TRUE(name && go && other && box);
    ::SetFocus(other);
    // The focus starts on "other", so finding it on "name" after N shows that the key moved it. A
    // then checks the box, U changes neither focus nor check, and O focuses the button.
    for (const int key : {'N', 'A', 'U', 'O'}) {
      Press(dialog, key, Qt::AltModifier);
      Pump(dialog);
      focus.push_back(::GetFocus());
      checks.push_back(::SendMessageW(box, BM_GETCHECK, 0, 0));
    }
  });
  // A failed ASSERT inside the callback leaves only the callback, so the size is checked before
  // the entries are indexed.
  ASSERT_EQ(focus.size(), 4u);
  EXPECT_EQ(focus[0], name) << "the label's lower-case key";
  EXPECT_EQ(checks, (std::vector<LRESULT>{BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED}));
  EXPECT_EQ(focus[2], focus[1]) << "an unlinked label's key does nothing";
  EXPECT_EQ(focus[3], go) << "the button's own access key";
}

TEST_F(JSMfcDialogTest, WhileAScriptHoldsTheInterfaceTheCursorStaysAsItIs) {
  JSMfcDoc* doc = Form("", "<p>Form</p>");
  std::vector<bool> kept;
  RunDialog(doc, 0, [&](HWND dialog) {
    JSMfcView* view = View(dialog);
    ASSERT_NE(view, nullptr);
    const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    // Sets the wait cursor, then sends the message Windows sends when the mouse moves over a
    // client area. A window counts as keeping the cursor only if it reports the message as handled
    // and the cursor is still the same.
    const auto ask = [&](HWND window) {
      ::SetCursor(wait);
      const LRESULT handled =
          ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      kept.push_back(handled && ::GetCursor() == wait);
    };
    // The count is raised by hand in place of a running script. It must come back down here, as
    // the last question needs it released and it outlives this dialog.
    ++ScriptHoldCount();
    ask(dialog);
    ask(view->m_hWnd);
    --ScriptHoldCount();
    ask(view->m_hWnd);
  });
  EXPECT_EQ(kept, (std::vector<bool>{true, true, false}));
}

// F1 and a request for the dialog's help both reach the program's help, at
// its contents.
TEST_F(JSMfcDialogTest, HelpRequestsGoToTheProgramsHelp) {
  JSMfcDoc* doc = Form("", "<form><input type=\"text\" name=\"field\"></form>");
  std::vector<std::pair<DWORD, UINT>> asked;
  size_t helpedByKey = 0;
  // The handler refers to a local vector and is installed program-wide, so it has to be removed
  // before the test returns.
  SetDialogHelpHandler([&](DWORD data, UINT command) { asked.emplace_back(data, command); });
  RunDialog(doc, 0, [&](HWND dialog) {
    Press(dialog, VK_F1);
    helpedByKey = asked.size();
    ::SendMessageW(dialog, kCommandHelpMessage, 0, 0);
  });
  SetDialogHelpHandler(nullptr);
  // The count taken right after F1 is 1 and the final total is 2, so each of the two ways asked
  // for help exactly once.
  EXPECT_EQ(helpedByKey, 1u);
  EXPECT_EQ(asked, (std::vector<std::pair<DWORD, UINT>>(2, {0, kHelpContentsCommand})));
}

// Image inputs whose onClick calls showPageNum act as the page tabs. From the last of three,
// Ctrl+Tab wraps to the first, and Ctrl+Shift+Tab wraps back to the last.
TEST_F(JSMfcDialogTest, CtrlTabWrapsThroughThePageTabs) {
  JSMfcDoc* doc = Form("function showPageNum(n) { log.push('page' + n); }",
                       "<form><input type=\"image\" name=\"p0\" src=\"a.gif\" onClick=\"showPageNum(0)\">"
                       "<input type=\"image\" name=\"p1\" src=\"a.gif\" onClick=\"showPageNum(1)\">"
                       "<input type=\"image\" name=\"p2\" src=\"a.gif\" onClick=\"showPageNum(2)\"></form>");
  std::vector<HWND> seen;
  std::vector<HWND> pages;
  RunDialog(doc, 0, [&](HWND dialog) {
    pages = {ControlNamed(dialog, u"p0"), ControlNamed(dialog, u"p1"), ControlNamed(dialog, u"p2")};
    ::SetFocus(pages[2]);
    Press(dialog, VK_TAB, Qt::ControlModifier);
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB, Qt::ControlModifier | Qt::ShiftModifier);
    seen.push_back(::GetFocus());
    // Moving to a tab also runs its onClick, which is where page0 and page2 come from.
    EXPECT_EQ(Log(doc), "load,page0,page2");
  });
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(seen, (std::vector<HWND>{pages[0], pages[2]}));
}

// A hook that returns true ends the dialog with IDOK, one that returns false with IDCANCEL, and
// both without the dialog waiting. With no hook the dialog does wait.
TEST_F(JSMfcDialogTest, TheTestHookClosesAsOkOrCancelRightAfterOnLoad) {
  struct Case {
    const char* hook;
    INT_PTR result;
    bool waited;
  } cases[] = {{"function QV_testScript() { log.push('hook'); return true; }", IDOK, false},
               {"function QV_testScript() { log.push('hook'); return false; }", IDCANCEL, false},
               {"", IDCANCEL, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    JSMfcDoc* doc = Form(c.hook, "<p>hook</p>");
    // The fixture gathers these strings across dialogs, so leftovers from the previous case would
    // spoil the checks.
    loaded_.clear();
    accepted_.clear();
    EXPECT_EQ(RunDialog(doc, 0, nullptr), c.result);
    EXPECT_EQ(waited_, c.waited);
    EXPECT_EQ(loaded_, "load") << "onLoad ran before the callback";
    // The accepted log is filled only when the dialog ends with OK, and it then shows that the
    // hook ran after onLoad.
    EXPECT_EQ(accepted_, c.result == IDOK ? "load,hook" : "");
  }
}

TEST_F(JSMfcDialogTest, ATreeClickedFiresOnChangeWithTheNodeSelectedAndTabLeavesIt) {
  // The maker must be in place before the dialog builds the form, since the tree control gets its
  // inner view from it. It is program-wide and is taken out again after the dialog.
  SetFormTreeViewMaker(MakeJSTreeControlView);
  // Home is expanded, so the visible rows are 0 Home, 1 About and 2 News. Home starts out
  // selected, which lets the test see that selection go away.
  JSMfcDoc* doc = Form(
      "function picked(tree) { var n = tree.selectedNodes; log.push(n.length ? n[0].getAttribute('value') : 'none'); }",
      "<form><QV:TREECONTROL name=\"pages\" size=\"4\" onChange=\"picked(this)\">"
      "<QV:TREECOLUMN value=\"Page\" width=\"120\"></QV:TREECOLUMN><QV:TREECOLUMN value=\"Kind\" width=\"60\">"
      "</QV:TREECOLUMN><QV:TREENODE value=\"Home|page\" state=\"expanded\" selected=\"selected\">"
      "<QV:TREENODE value=\"About|page\"></QV:TREENODE></QV:TREENODE><QV:TREENODE value=\"News|folder\">"
      "</QV:TREENODE></QV:TREECONTROL><input type=\"text\" name=\"after\"></form>");
  HWND treeWindow = nullptr, focusAfterTab = nullptr, after = nullptr;
  int columns = 0;
  std::string log, firstSelected;
  RunDialog(doc, 1, [&](HWND dialog) {
    // The control's window is mapped back to its C++ object; the cast gives null if the control is
    // some other kind.
    auto* tree = dynamic_cast<FormItemTree*>(CWnd::FromHandlePermanent(ControlNamed(dialog, u"pages")));
    ASSERT_TRUE(tree && tree->TreeView());
    treeWindow = tree->TreeView()->TreeWindow();
    columns = static_cast<int>(::SendMessageW(treeWindow, kTreeKitColumns, 0, 0));
    RECT row{};
    ::SendMessageW(treeWindow, kTreeKitGetRowRect, 1, reinterpret_cast<LPARAM>(&row));
    // Row 1 is About. The point is 50 pixels in and 4 below the row's top edge, inside the first
    // column, which is 120 wide.
    ClickAt(pl::WidgetOf(treeWindow), QPoint(50, row.top + 4), dialog);
    // onChange logs the node it finds selected, so "About|page" shows that the selection had
    // reached the document before the handler ran.
    log = Log(doc);
    // A removed attribute reads as null in script, and the fallback turns that into an empty
    // string for the comparison below.
    firstSelected =
        Evaluate(doc, u"String(document.getElementsByTagName('QV:TREENODE')[0].getAttribute('selected') || '')");
    Press(dialog, VK_TAB);
    focusAfterTab = ::GetFocus();
    after = ControlNamed(dialog, u"after");
  });
  SetFormTreeViewMaker(nullptr);
  // Still null if an ASSERT in the callback gave up early; the checks below would then only report
  // follow-on failures.
  ASSERT_NE(treeWindow, nullptr);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(log, "load,About|page");
  EXPECT_EQ(firstSelected, "");
  EXPECT_EQ(focusAfterTab, after);
}

}  // namespace
