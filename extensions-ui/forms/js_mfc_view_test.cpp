// The form view over real toolkit controls in the form dialog: what the
// page's own scripts see of typing, choosing and clicking, the focus walk
// and the document's timers.
#include "extensions-ui/forms/js_mfc_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QThread>
#include <functional>
#include <string>
#include <vector>

#include "extensions-ui/forms/form_dialog_test_fixture.h"
#include "script/api/window/script_timers.h"

namespace {

// Fixture for the tests below: each starts with an ordinary page open as the current document,
// then shows its own form in a dialog. The forms' handlers push words to a log, and the order of
// those words is what most tests check.
class JSMfcViewTest : public form_test::FormDialogTest {
 protected:
  void SetUp() override {
    FormDialogTest::SetUp();
    current_ = OpenPage("page.htm", "<html><body><p>page</p></body></html>");
  }
  // The click goes to the middle of the widget that takes the control's keys. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  static void Click(HWND control, HWND dialog) {
    QWidget* widget = dlgtest::KeyTarget(control);
    ASSERT_NE(widget, nullptr);
    ClickAt(widget, widget->rect().center(), dialog);
  }
  static void ClickRow(HWND list, int row, HWND dialog) {
    QWidget* host = pl::WidgetOf(list);
    // The list view may be a child of the control's widget or that widget itself, so both are
    // tried. ComboOf does the same for a combo box.
    auto* view = host ? host->findChild<QListView*>() : nullptr;
    if (!view) view = qobject_cast<QListView*>(host);
    ASSERT_NE(view, nullptr);
    ClickAt(view->viewport(), view->visualRect(view->model()->index(row, 0)).center(), dialog);
  }
  static QComboBox* ComboOf(HWND combo) {
    QWidget* host = pl::WidgetOf(combo);
    auto* box = host ? host->findChild<QComboBox*>() : nullptr;
    return box ? box : qobject_cast<QComboBox*>(host);
  }
  static void KeyOnPopup(QComboBox* box, int vk, HWND dialog) {
    // While the list is open its keys go to the popup's view, not to the combo box.
    dlgtest::SendKey(box->view(), QEvent::KeyPress, vk);
    dlgtest::SendKey(box->view(), QEvent::KeyRelease, vk);
    Pump(dialog);
  }
  static int Count(const std::string& text, const std::string& word) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  // Pumps until the document's log answers true to the test, or a while
  // has gone by.
  bool WaitForLog(JSMfcDoc* doc, HWND dialog, const std::function<bool(const std::string&)>& done) {
    // Up to 2000 rounds with 5 ms of sleep each, so at least ten seconds go by before it gives up.
    // The check after the loop covers what the last round pumped.
    for (int round = 0; round < 2000; ++round) {
      if (done(Log(doc))) return true;
      Pump(dialog);
      QThread::msleep(5);
    }
    return done(Log(doc));
  }
};

// Tab away from the first field must copy the typed text into the DOM, then run onBlur, then the
// next field's onFocus. Both handlers read the value from the DOM, so "hi" in both entries shows
// that the copy came first.
TEST_F(JSMfcViewTest, TypedTextIsTheValueBeforeOnBlurAndTheNextOnFocus) {
  JSMfcDoc* doc = Form("",
                       "<form><input type=\"text\" name=\"a\" onBlur=\"log.push('blur ' + this.value)\">"
                       "<input type=\"text\" name=\"b\" onFocus=\"log.push('focus ' + document.forms[0].a.value)\">"
                       "</form>");
  std::string log;
  RunDialog(doc, 0, [&](HWND dialog) {
    HWND a = ControlNamed(dialog, u"a");
    // The first field has the focus as soon as the dialog is up; the typing and the Tab below rely
    // on it.
    ASSERT_EQ(::GetFocus(), a);
    dlgtest::Type(a, u"hi", dialog);
    Press(dialog, VK_TAB);
    EXPECT_EQ(::GetFocus(), ControlNamed(dialog, u"b"));
    log = Log(doc);
  });
  EXPECT_EQ(log, "load,blur hi,focus hi");
}

// Medium, index 1, is selected at the start. Down and Escape go to 2 and back to 1, leaving only
// "load" in the log; Down and Return then settle on 2 and add a single "change 2".
TEST_F(JSMfcViewTest, ADropDownClosedWithEscapeKeepsItsChoiceAndANewChoiceFiresOnChangeOnce) {
  JSMfcDoc* doc = Form("",
                       "<form><select name=\"size\" onChange=\"log.push('change ' + this.selectedIndex)\">"
                       "<option>Small<option selected>Medium<option>Large</select></form>");
  std::vector<std::string> logs;
  // No item has index -1, so a dialog body that stops early cannot pass for a result.
  int afterEscape = -1;
  int afterChoice = -1;
  RunDialog(doc, 0, [&](HWND dialog) {
    HWND size = ControlNamed(dialog, u"size");
    QComboBox* box = ComboOf(size);
    ASSERT_NE(box, nullptr);
    ::SetFocus(size);
    Pump(dialog);
    box->showPopup();
    Pump(dialog);
    KeyOnPopup(box, VK_DOWN, dialog);
    KeyOnPopup(box, VK_ESCAPE, dialog);
    afterEscape = box->currentIndex();
    logs.push_back(Log(doc));
    box->showPopup();
    Pump(dialog);
    KeyOnPopup(box, VK_DOWN, dialog);
    KeyOnPopup(box, VK_RETURN, dialog);
    afterChoice = box->currentIndex();
    logs.push_back(Log(doc));
  });
  EXPECT_EQ(afterEscape, 1);
  EXPECT_EQ(afterChoice, 2);
  EXPECT_EQ(logs, (std::vector<std::string>{"load", "load,change 2"}));
}

// A size of 3 makes the select a list box. The first click changes the kept selection to {1} and
// fires; the second finds {1} again, so the log holds one change.
TEST_F(JSMfcViewTest, ClickingTheSameListItemTwiceFiresOnChangeOnce) {
  JSMfcDoc* doc = Form("",
                       "<form><select name=\"pick\" size=\"3\" onChange=\"log.push('change ' + this.selectedIndex)\">"
                       "<option>One<option>Two<option>Three</select></form>");
  std::string log;
  RunDialog(doc, 0, [&](HWND dialog) {
    HWND pick = ControlNamed(dialog, u"pick");
    ASSERT_NE(pick, nullptr);
    ClickRow(pick, 1, dialog);
    ClickRow(pick, 1, dialog);
    log = Log(doc);
  });
  EXPECT_EQ(log, "load,change 1");
}

// The walk goes from the first field to the checked radio button and on to the last field, passing
// over the one that is off. The click on that one must log true, since its state is copied before
// onClick.
TEST_F(JSMfcViewTest, OnlyTheCheckedRadioIsATabStopAndAClickChecksItBeforeOnClick) {
  JSMfcDoc* doc = Form("",
                       "<form><input type=\"text\" name=\"first\">"
                       "<input type=\"radio\" name=\"size\" id=\"small\" checked>"
                       "<input type=\"radio\" name=\"size\" id=\"large\" onClick=\"log.push('click ' + this.checked)\">"
                       "<input type=\"text\" name=\"last\"></form>");
  std::vector<HWND> seen;
  std::vector<HWND> expected;
  std::string log;
  RunDialog(doc, 0, [&](HWND dialog) {
    JSMfcView* view = View(dialog);
    ASSERT_NE(view, nullptr);
    std::vector<HWND> controls;
    for (::Run* element : view->FormElements()) controls.push_back(view->ControlOf(element));
    // Guards the fixed indices below: 0 is the first field, 1 the checked radio button, 2 the one
    // that is off and 3 the last field.
    ASSERT_EQ(controls.size(), 4u);
    expected = {controls[0], controls[1], controls[3]};
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB);
    seen.push_back(::GetFocus());
    Press(dialog, VK_TAB);
    seen.push_back(::GetFocus());
    Click(controls[2], dialog);
    log = Log(doc);
  });
  EXPECT_EQ(seen, expected) << "the radio button that is off is passed over";
  EXPECT_EQ(log, "load,click true");
}

// Each case puts something between two text fields that Tab must skip: a colour button, a field in
// an invisible block, a field in a block that is not displayed. One Tab from a must land on b.
TEST_F(JSMfcViewTest, TabPassesOverColourButtonsAndFieldsOfHiddenParts) {
  const struct {
    const char* between;
  } cases[] = {
      {"<input type=\"qvcolorbutton\" name=\"colour\" value=\"#FF0000\">"},
      {"<div style=\"position: absolute; visibility: hidden\"><input type=\"text\" name=\"hidden\"></div>"},
      {"<div style=\"display: none\"><input type=\"text\" name=\"hidden\"></div>"},
  };
  for (const auto& c : cases) {
    JSMfcDoc* doc = Form("", std::string("<form><input type=\"text\" name=\"a\">") + c.between +
                                 "<input type=\"text\" name=\"b\"></form>");
    HWND reached = nullptr;
    HWND b = nullptr;
    RunDialog(doc, 0, [&](HWND dialog) {
      b = ControlNamed(dialog, u"b");
      Press(dialog, VK_TAB);
      reached = ::GetFocus();
    });
    // Without this check a missing b and a lost focus, both null, would compare as equal.
    EXPECT_NE(b, nullptr) << c.between;
    EXPECT_EQ(reached, b) << c.between;
  }
}

// The interval clears itself on its third tick, so three ticks and one "once" are expected and no
// timer is left. The two timers that keepGoing sets are still pending when the dialog closes, and
// neither may run afterwards.
TEST_F(JSMfcViewTest, TimersFireAsAskedAndStopWithTheView) {
  JSMfcDoc* doc = Form(
      "var ticks = 0, interval = 0;\n"
      "function start() {\n"
      "  setTimeout(\"log.push('once')\", 1);\n"
      "  interval = setInterval(\"log.push('tick'); if (++ticks == 3) clearInterval(interval)\", 1);\n"
      "}\n"
      "function keepGoing() { setInterval(\"log.push('late')\", 1); setTimeout(\"log.push('late')\", 1); }",
      "<form><input type=\"button\" name=\"go\" onClick=\"start()\"></form>");
  // Starts at -1 so that the check for 0 fails if the dialog body stops before counting.
  int pendingAfter = -1;
  std::string log;
  RunDialog(doc, 0, [&](HWND dialog) {
    JSMfcView* view = View(dialog);
    ASSERT_NE(view, nullptr);
    Click(ControlNamed(dialog, u"go"), dialog);
    EXPECT_TRUE(WaitForLog(doc, dialog, [](const std::string& l) {
      return l.find("once") != std::string::npos && l.find("tick,tick,tick") != std::string::npos;
    }));
    // One more round of every timer that could still be set.
    Pump(dialog);
    pendingAfter = view->Timers().Count();
    log = Log(doc);
    // Set as the body's last act, with no pumping after it, so both timers are still waiting when
    // the view goes.
    Evaluate(doc, u"keepGoing()");
    EXPECT_EQ(view->Timers().Count(), 2);
  });
  EXPECT_EQ(pendingAfter, 0) << "the once timer and the cleared interval are gone";
  EXPECT_EQ(Count(log, "tick"), 3) << log;
  EXPECT_EQ(Count(log, "once"), 1) << log;
  // The dialog's view is gone with its timers: a timer of another window
  // that fires later finds none of the page's having run.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
  // This timer serves as the clock: 20 ms is well beyond the 1 ms asked for by the page's timers,
  // so a survivor would have had its chance to run first.
  other.SetTimer(1, 20, nullptr);
  MSG msg;
  bool fired = false;
  // The bound keeps the test from hanging if the timer never comes: 4000 rounds with 2 ms of sleep
  // are at least eight seconds.
  for (int round = 0; round < 4000 && !fired; ++round) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!fired && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_TIMER && msg.hwnd == other.m_hWnd) fired = true;
      ::DispatchMessageW(&msg);
    }
    if (!fired) QThread::msleep(2);
  }
  other.DestroyWindow();
  EXPECT_TRUE(fired);
  // The document outlives its dialog, so its log can still be read here.
  EXPECT_EQ(Log(doc).find("late"), std::string::npos) << Log(doc);
}

}  // namespace
