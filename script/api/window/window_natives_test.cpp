// The Window functions of the window itself, on real documents: boxes
// answered through the platform's scripted boxes, timers of a form view on a
// real window fired by the virtual clock, and the panel and dialog a form
// view sits in.
#include <gtest/gtest.h>

#include "platform/afx/view.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "platform/dlg/afx_dialog.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/res/dialog_template.h"
#include "platform/win/system/message_box.h"
#include "platform/win/windows/window.h"
#include "script/api/form_view_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/window/script_timers.h"
#include "script/api/window/window_natives.h"
#include "script/runtime/script_messages.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/panels/dock/floater_dock.h"
#include "shell/controls/panels/dock/floater_mini_frame.h"

namespace api_test {
namespace {

class WindowNativesTest : public FormViewPageTest {
 protected:
  // As the fixture's evaluation, with boxes allowed.
  std::string EvaluateWithBoxes(const char16_t* script, bool expectOk = true) {
    // The page is made the current document first, as the evaluation below runs in it.
    SetJSCurrentDocument(page_);
    CString result;
    const int code = JSEvaluateInDocument(nullptr, page_, script, u"test.js", CString(), 1, u"test", &result, 0, true,
                                          true, true, true, 0, false);
    // Code 0 means success. After an expected failure the returned string carries the error text,
    // which the tests search.
    EXPECT_EQ(code == 0, expectOk) << Utf8(result);
    return Utf8(result);
  }

  // Advancing the virtual clock only makes timers due. Their messages must still be taken from the
  // queue and dispatched before a script runs.
  static void RunDueTimers() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(WindowNativesTest, BoxesAnswerAndReportMissingArguments) {
  pl::ScriptedMessageBoxes boxes;
  // Answers are used up in order, one per box: the alert takes the first OK, the first confirm
  // gets Cancel and the second gets OK.
  boxes.Answer(IDOK);
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDOK);
  EvaluateWithBoxes(u"alert('hello')");
  EXPECT_EQ(EvaluateWithBoxes(u"confirm('sure?')"), "false");
  EXPECT_EQ(EvaluateWithBoxes(u"confirm('sure?')"), "true");
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, u"hello");
  // The low four bits of the type hold the button set; the mask drops the icon and other flags.
  EXPECT_EQ(boxes.Shown()[0].type & 0xF, static_cast<UINT>(MB_OK));
  EXPECT_EQ(boxes.Shown()[1].type & 0xF, static_cast<UINT>(MB_OKCANCEL));

  // No argument: 3058 without a name, and the script stops there.
  const std::string missing = Utf8(FormatScriptMessage(kMsgWrongArgumentCount, CString()));
  // The text after alert() would be the result if the script went on, so finding the error instead
  // shows that it stopped.
  for (const char16_t* script : {u"alert(); 'went on'", u"confirm()", u"prompt()", u"escape()", u"unescape()"}) {
    EXPECT_NE(EvaluateWithBoxes(script, false).find(missing), std::string::npos) << Utf8(CString(script));
  }
  // The failures' own boxes.
  const size_t shown = boxes.Shown().size();

  // An evaluation that forbids boxes shows nothing and goes on.
  EXPECT_EQ(Evaluate(page_, u"alert('quiet'); alert(); 'went on'"), "went on");
  EXPECT_EQ(boxes.Shown().size(), shown);
}

TEST_F(WindowNativesTest, PromptGivesTheTextOrNull) {
  static CString answer;
  static bool ok = false;
  static CString asked, preset;
  GetScriptApiNeighbours().promptForText = [](CWnd*, const CString& message, CString& value) {
    asked = message;
    // The preset must be read before the next line overwrites value with the answer.
    preset = value;
    value = answer;
    return ok;
  };
  ok = false;
  EXPECT_EQ(Evaluate(page_, u"String(prompt('Name?', 'x'))"), "null");
  EXPECT_EQ(Utf8(asked), "Name?");
  EXPECT_EQ(Utf8(preset), "x");
  ok = true;
  answer = CString();
  // typeof is included because an empty answer accepted with OK must come back as a string, not as
  // null.
  EXPECT_EQ(Evaluate(page_, u"var r = prompt('Name?'); typeof r + ':' + r"), "string:");
  EXPECT_EQ(Utf8(preset), "");
  answer = u"Ann";
  // The throwing toString spoils only the preset: the prompt is still asked, with an empty one,
  // and its answer is returned.
  EXPECT_EQ(Evaluate(page_, u"prompt('Name?', {toString: function() { throw 1; }})"), "Ann");
  EXPECT_EQ(Utf8(preset), "");
}

TEST_F(WindowNativesTest, EscapingAndTheBusyCursor) {
  // The space and "<" are escaped, while "/", "?" and "=" stay as they are, so a whole address
  // keeps its structure.
  EXPECT_EQ(Evaluate(page_, u"escape('a b<c/d?e=f')"), "a%20b%3Cc/d?e=f");
  // unescape decodes numeric character references as well as percent codes: &#65; becomes A.
  EXPECT_EQ(Evaluate(page_, u"unescape('a%20b%3Cc&#65;')"), "a b<cA");
  EXPECT_EQ(Evaluate(page_, u"escape('\\u00e9')"), "%C3%A9");

  CorvelApp* app = GetCorvelApp();
  // Taken as a baseline, since the checks below are about the change in depth and not its absolute
  // value.
  const int depth = app ? app->WaitCursorDepth() : 0;
  Evaluate(page_, u"setBusyCursor(); setBusyCursor()");
  EXPECT_EQ(GetScriptBusyCursorLevel(), 1);
  if (app) {
    EXPECT_EQ(app->WaitCursorDepth(), depth + 1);
  }
  Evaluate(page_, u"restoreCursor()");
  EXPECT_EQ(GetScriptBusyCursorLevel(), 0);
  if (app) {
    EXPECT_EQ(app->WaitCursorDepth(), depth);
  }
  // One restore too many must leave both the level and the application's depth where they were.
  Evaluate(page_, u"restoreCursor()");
  EXPECT_EQ(GetScriptBusyCursorLevel(), 0);
  if (app) {
    EXPECT_EQ(app->WaitCursorDepth(), depth);
  }
}

TEST_F(WindowNativesTest, TimersOfTheFormView) {
  pl::VirtualClock clock;
  // Without a form view nothing is set.
  EXPECT_EQ(Evaluate(page_, u"typeof setTimeout('x', 10)"), "undefined");
  ShowInFormView();
  Evaluate(
      page_,
      u"var log = []; var t = setTimeout('log.push(\"once\")', 50);"
      u"var i = setInterval('log.push(\"again\")', 20); var f = setTimeout(function() { log.push('called') }, 5);");
  // Five characters are three one-digit ids and two commas, as in "1,2,3", so the program-wide
  // counter must still be below ten here.
  EXPECT_EQ(Evaluate(page_, u"[t, i, f].join(',')").size(), 5u);
  EXPECT_EQ(Evaluate(page_, u"i == t + 1 && f == i + 1"), "true");
  // At 20 ms the function set for 5 ms and the first interval tick are due, but not the timeout of
  // 50 ms.
  pl::VirtualClock::AdvanceTime(20);
  RunDueTimers();
  // The function ran, not merely its declaration.
  EXPECT_EQ(Evaluate(page_, u"log.join()"), "called,again");
  // The clock now stands at 50 ms, where the timeout is due too.
  pl::VirtualClock::AdvanceTime(30);
  RunDueTimers();
  // The missed period of the interval folds into one.
  EXPECT_EQ(Evaluate(page_, u"log.join()"), "called,again,again,once");
  // Both one-shot timers have removed themselves, which leaves the interval.
  EXPECT_EQ(view_->timers.Count(), 1);
  // clearTimeout stops an interval too; an unknown id does nothing.
  Evaluate(page_, u"clearTimeout(i); clearInterval(12345)");
  EXPECT_EQ(view_->timers.Count(), 0);
  pl::VirtualClock::AdvanceTime(100);
  RunDueTimers();
  // Still the four entries from before: the cleared interval added nothing in the further 100 ms.
  EXPECT_EQ(Evaluate(page_, u"log.length"), "4");

  // A fractional delay is refused as a wrong second argument, not rounded.
  const std::string wrong = Evaluate(page_, u"setTimeout('x', 1.5)", false);
  EXPECT_NE(wrong.find(Utf8(FormatScriptMessage(kMsgWrongArgumentType, "setTimeout", 2))), std::string::npos);
  // Each clearing function reports under its own name.
  const std::string clearing = Evaluate(page_, u"clearInterval(0.5)", false);
  EXPECT_NE(clearing.find(Utf8(FormatScriptMessage(kMsgWrongArgumentType, "clearInterval", 1))), std::string::npos)
      << clearing;
}

TEST_F(WindowNativesTest, AFailingIntervalKeepsRunning) {
  pl::VirtualClock clock;
  ShowInFormView();
  // Emptied so that the count below covers only the errors of this interval.
  Messages().clear();
  // n++ comes before the failing expression, so n counts the runs even though each one ends in an
  // error.
  Evaluate(page_, u"var n = 0; var i = setInterval('n++; undefinedName.x', 10)");
  for (int round = 0; round < 3; ++round) {
    pl::VirtualClock::AdvanceTime(10);
    RunDueTimers();
  }
  EXPECT_EQ(Evaluate(page_, u"n"), "3");
  EXPECT_EQ(Messages().size(), 3u);
  Evaluate(page_, u"clearInterval(i)");
}

TEST_F(WindowNativesTest, ResizingAndClosingTheWindowAroundTheView) {
  // A view floating in a panel's own frame: the frame is sized so that the
  // view's client area gets the size asked for.
  CFloaterDock dock;
  auto* frame = new CFloaterMiniFrameWin(&dock);
  ASSERT_TRUE(frame->CreateFrame(nullptr, RECT{100, 100, 340, 400}));
  view_ = new FormViewDouble(page_);
  ASSERT_TRUE(view_->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 150, 90}, frame, 1));
  page_->AddView(view_);
  RECT before{}, client{};
  frame->GetWindowRect(&before);
  view_->GetClientRect(&client);
  Evaluate(page_, u"resizeTo(300, 200)");
  RECT after{};
  frame->GetWindowRect(&after);
  // The frame's border and caption keep their size. With a frame 240 wide around a client area 150
  // wide, asking for 300 gives 240 - 150 + 300 = 390.
  EXPECT_EQ(after.right - after.left, before.right - before.left - client.right + 300);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top - client.bottom + 200);
  EXPECT_EQ(after.left, before.left);
  EXPECT_NE(Evaluate(page_, u"resizeTo(300)", false).find("resizeTo"), std::string::npos);
  // The view leaves the document before its window is destroyed. The natives act on the document's
  // first view, so the one created for the dialog below has to take that place.
  page_->RemoveView(view_);
  view_->DestroyWindow();
  view_ = nullptr;
  frame->DestroyWindow();

  // Elsewhere nothing is sized; close cancels the dialog the view is in.
  pl::RegisterDialogClasses();
  pl::DialogTemplate form;
  form.style = WS_POPUP | WS_CAPTION;
  form.cx = 200;
  form.cy = 120;
  CDialog dialog;
  ASSERT_TRUE(dialog.CreateIndirect(&form, nullptr));
  view_ = new FormViewDouble(page_);
  ASSERT_TRUE(view_->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 150, 90}, &dialog, 1));
  page_->AddView(view_);
  RECT dialogBefore{}, dialogAfter{};
  dialog.GetWindowRect(&dialogBefore);
  // The dialog is not a floating panel frame, so resizeTo succeeds without effect.
  Evaluate(page_, u"resizeTo(400, 400); close()");
  dialog.GetWindowRect(&dialogAfter);
  EXPECT_EQ(dialogAfter.right - dialogAfter.left, dialogBefore.right - dialogBefore.left);
  MSG msg;
  // close posts its command, so the message is still waiting in the queue and the dialog has not
  // yet acted on it.
  ASSERT_TRUE(PeekMessage(&msg, dialog.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(IDCANCEL));
  page_->RemoveView(view_);
  view_->DestroyWindow();
  view_ = nullptr;
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace api_test
