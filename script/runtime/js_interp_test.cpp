/*
 * Drives the interpreter state both through real scripts and by calling its functions directly,
 * then checks what reached the host. Natives defined on a test document let scripts query
 * permissions, start inner evaluations and request reloads. The order of entries in host.events
 * and in a document's own events shows when deferred work ran, so tests clear those lists between
 * phases.
 */
#include "script/runtime/js_interp.h"

#include <optional>

#include "script/runtime/js_strings.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;
using script_test::TestDocument;

// The natives are lambdas without captures, as the engine takes plain function pointers, so they
// reach the test's document through this global.
TestDocument* g_doc = nullptr;

bool ReturnBool(JS::Value* vp, unsigned argc, bool value) {
  JS::CallArgsFromVp(argc, vp).rval().setBoolean(value);
  // True tells the engine that the call succeeded; the answer itself travels in rval.
  return true;
}

class InterpTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    g_doc = doc = NewDocument();
    DefineNative(doc, "canAlert",
                 [](JSContext*, unsigned argc, JS::Value* vp) { return ReturnBool(vp, argc, JSMayAlert()); });
    DefineNative(doc, "canEdit", [](JSContext*, unsigned argc, JS::Value* vp) {
      return ReturnBool(vp, argc, JSMayEditCurrentDocument());
    });
    // Runs its argument as an inner evaluation that asks for every
    // permission; returns the inner result.
    DefineNative(doc, "inner", [](JSContext* cx, unsigned argc, JS::Value* vp) {
      JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
      CString script, result;
      // False tells the engine that the native failed, here because the argument could not be
      // converted to text.
      if (!JSValueToCString(cx, args.get(0), script)) return false;
      JSEvaluateInDocument(nullptr, g_doc->Doc(), script, u"inner.js", CString(), 1, u"inner", &result, 0, true, true,
                           true, true, 0, false);
      args.rval().setString(JS_NewUCStringCopyZ(cx, result.GetString()));
      return true;
    });
    DefineNative(doc, "reload", [](JSContext* cx, unsigned argc, JS::Value* vp) {
      JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
      int32_t kind = 0;
      if (!JS::ToInt32(cx, args.get(0), &kind)) return false;
      RequestJSReload(kind);
      args.rval().setUndefined();
      return true;
    });
  }
  TestDocument* doc = nullptr;
};

TEST_F(InterpTest, InnerEvaluationCannotGainAPermissionOfTheOuterOne) {
  EXPECT_EQ(EvaluateToText(doc, u"inner('canAlert()')"), u"true");
  CString result;
  SetJSCurrentDocument(doc->Doc());
  // The outer evaluation may edit but not alert. The inner ones ask for both, so alerting stays
  // refused and editing is allowed, which gives "false,false,true".
  ASSERT_EQ(JSEvaluateInDocument(nullptr, doc->Doc(), u"[inner('canAlert()'), canAlert(), inner('canEdit()')].join()",
                                 u"outer.js", CString(), 1, u"outer", &result, 0, true, false, false, true, 0, false),
            0);
  EXPECT_EQ(result, u"false,false,true");
  // The narrowing applies to nested evaluations only.
  EXPECT_EQ(EvaluateToText(doc, u"canAlert()"), u"true");
  // The outermost End puts back the values from before any evaluation, which are false.
  EXPECT_FALSE(JSMayAlert()) << "outside evaluations the permissions are off again";
}

TEST_F(InterpTest, ReloadsWaitForTheOutermostEvaluationAndDeferralAndRunOnce) {
  // Holds the deferral count at 1, so the end of the evaluation below brings it back to 1 and not
  // to 0, and nothing reloads yet.
  BeginJSDeferral();  // a menu command
  EXPECT_EQ(EvaluateToText(doc, u"reload(1); inner('reload(2); reload(1)'); reload(2); 'done'"), u"done");
  EXPECT_TRUE(host.events.empty());
  EndJSDeferral();
  // Four requests of two kinds give one reload of each. The order is that of PerformJSReloads, not
  // that of the requests.
  EXPECT_EQ(host.events, (std::vector<std::string>{"reload menus", "reload toolbars", "rebuild objects"}));
  host.events.clear();
  RequestJSReload(kReloadMenus);  // no deferral: at once
  EXPECT_EQ(host.events, (std::vector<std::string>{"reload menus", "reload toolbars"}));
}

TEST_F(InterpTest, ReloadsStayPendingWhileACommandDialogShows) {
  host.commandDialogShowing = true;
  // Without an insert bar the extension reload reports failure, which must leave its request
  // pending.
  host.insertBarExists = false;
  RequestJSReload(kReloadExtensions);
  RequestJSReload(kReloadObjects);
  EXPECT_TRUE(host.events.empty());
  host.commandDialogShowing = false;
  PerformJSReloads();
  // The objects are rebuilt and their flag is cleared, while the extensions' flag survives. The
  // next call therefore reloads the extensions alone.
  EXPECT_EQ(host.events, (std::vector<std::string>{"rebuild objects"}));
  host.insertBarExists = true;
  host.events.clear();
  PerformJSReloads();
  EXPECT_EQ(host.events, (std::vector<std::string>{"reload extensions"})) << "kept until the insert bar exists";
}

TEST_F(InterpTest, NestedEvaluationsOnOneDocumentPushOneEntryAndANullOne) {
  DefineNative(doc, "locks", [](JSContext* cx, unsigned argc, JS::Value* vp) {
    CString text;
    for (const LockState& s : GetJSInterp()->lockStates) {
      text.AppendFormat(u"%s%u;", s.document ? u"doc:" : u"null:", s.lockState);
    }
    g_doc->lockState = 99;  // a script changes the lock state
    JS::CallArgsFromVp(argc, vp).rval().setString(JS_NewUCStringCopyZ(cx, text.GetString()));
    return true;
  });
  doc->lockState = 5;
  // The outer evaluation saved 5 for the document; the inner one found it on the stack already and
  // pushed a null entry.
  EXPECT_EQ(EvaluateToText(doc, u"inner('locks()')"), u"doc:5;null:0;");
  // The inner pop leaves the 99 alone, since its entry names no document; the outer pop sets 5.
  EXPECT_EQ(doc->lockState, 5u) << "restored when the entry is popped";
  EXPECT_TRUE(GetJSInterp()->lockStates.empty());
}

TEST_F(InterpTest, CommandDocumentAskedToCloseTwiceWhileScriptsRunClosesOnce) {
  auto* command = NewDocument(u"C:\\config\\commands\\cmd.htm");
  command->command = true;
  // Static so that the lambda without captures can use it.
  static TestDocument* s_command;
  s_command = command;
  DefineNative(doc, "closeCommand", [](JSContext*, unsigned argc, JS::Value* vp) {
    DeferCommandDocumentClose(s_command->Doc());
    // Checked from within the running script: the request must only be queued at this point.
    EXPECT_EQ(s_command->commandCloses, 0);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
  });
  // The outer and the inner script both ask, but the queue takes a document once, so the count
  // ends at 1.
  EvaluateToText(doc, u"closeCommand(); inner('closeCommand()'); 1");
  EXPECT_EQ(command->commandCloses, 1);
  // At depth 0 there is no queueing, so this request closes the document immediately and the count
  // goes from 1 to 2.
  DeferCommandDocumentClose(command->Doc());
  EXPECT_EQ(command->commandCloses, 2) << "outside scripts it closes at once";
}

TEST_F(InterpTest, FrameCloseAndQuitWaitUntilNestingEnds) {
  // The interp only stores the pointer and hands it to the host, so an invented address will do as
  // a frame.
  auto* frame = reinterpret_cast<CFrameWnd*>(0x1000);
  EnterJSEvaluation();
  EnterJSEvaluation();
  RequestFrameCloseAfterScripts(frame);
  // Nesting falls from 2 to 1, so the frame stays open; the second leave brings it to 0 and closes
  // it.
  LeaveJSEvaluation();
  EXPECT_TRUE(host.events.empty());
  LeaveJSEvaluation();
  EXPECT_EQ(host.events, (std::vector<std::string>{"frame command 30280", "close frame"}));
  host.events.clear();
  EnterJSEvaluation();
  RequestFrameCloseAfterScripts(frame);
  RequestQuitAfterScripts();
  LeaveJSEvaluation();
  // 57665 is kIdAppExit. The frame recorded before it gets neither its command nor its close.
  EXPECT_EQ(host.events, (std::vector<std::string>{"main command 57665"}));
  EXPECT_EQ(GetJSInterp()->frameToClose, nullptr);
  EXPECT_EQ(GetJSInterp()->quitRequested, 0);
}

TEST_F(InterpTest, ScriptCloseOfAFrameWaitsForTheScriptsUsingItsDocument) {
  auto* frame = reinterpret_cast<CFrameWnd*>(0x1000);
  TestDocument* page = NewDocument();
  EXPECT_FALSE(JSScriptUsesDocument(page->Doc()));
  // With no script using the document the frame closes directly, without the frame command that
  // precedes a deferred close.
  CloseFrameForScript(frame, page->Doc(), false);
  EXPECT_EQ(host.events, (std::vector<std::string>{"close frame"}));
  host.events.clear();
  // This raises the evaluation depth but not nestingCount, so EndJSEvaluationState has to carry
  // out the close itself.
  BeginJSEvaluationState(true, true, true, true, false);
  {
    const JSRunningDocumentScope running(page->Doc());
    EXPECT_TRUE(JSScriptUsesDocument(page->Doc()));
    CloseFrameForScript(frame, page->Doc(), true);
    EXPECT_TRUE(host.events.empty()) << "the document's own script still runs";
  }
  EndJSEvaluationState();
  EXPECT_EQ(host.events, (std::vector<std::string>{"frame command 30280", "close frame"}));
}

// Closing all pages from a page's own menu script would free the page under
// the script: the command waits, and goes after a frame the script closed.
TEST_F(InterpTest, ACommandClosingPagesWaitsForTheScripts) {
  SendClosingCommandAfterScripts(30244);
  EXPECT_EQ(host.events, (std::vector<std::string>{"main command 30244"})) << "no script runs";
  host.events.clear();
  auto* frame = reinterpret_cast<CFrameWnd*>(0x1000);
  TestDocument* page = NewDocument();
  BeginJSEvaluationState(true, true, true, true, false);
  {
    const JSRunningDocumentScope running(page->Doc());
    CloseFrameForScript(frame, page->Doc(), true);
    SendClosingCommandAfterScripts(30244);
    EXPECT_TRUE(host.events.empty());
  }
  EndJSEvaluationState();
  EXPECT_EQ(host.events, (std::vector<std::string>{"frame command 30280", "close frame", "main command 30244"}));
  host.events.clear();
  // Here only nestingCount is above zero and the evaluation depth is 0; that alone must make the
  // command wait.
  EnterJSEvaluation();
  SendClosingCommandAfterScripts(30243);
  RequestQuitAfterScripts();
  LeaveJSEvaluation();
  EXPECT_EQ(host.events, (std::vector<std::string>{"main command 57665"})) << "quitting closes every page anyway";
}

TEST_F(InterpTest, ChangeScopeDetachesTheDocumentAndPutsItBack) {
  SetJSCurrentDocument(doc->Doc());
  doc->lockState = 7;
  doc->editGroupState = 2;
  // Saves 7 on the lock-state stack. The 8 set afterwards stands for a change made by the script.
  BeginJSEvaluationState(true, true, true, true, true);
  ASSERT_EQ(GetJSInterp()->lockStates.size(), 1u);
  doc->lockState = 8;
  {
    JSDocChangeScope scope;
    EXPECT_EQ(doc->lockState, 7u) << "the saved value while the document is changed";
    EXPECT_EQ(GetJSInterp()->lockStates[0].document, nullptr);
    EXPECT_EQ(doc->editGroupState, 0) << "groups closed for the change";
    // A value that must not survive: the scope's end sets 8, the state it found, and the end of
    // the evaluation then sets 7.
    doc->lockState = 1;
  }
  EXPECT_EQ(doc->lockState, 8u);
  EXPECT_EQ(doc->editGroupState, 2);
  EXPECT_EQ(GetJSInterp()->lockStates[0].document, doc->Doc());
  // A single close shows that the selection update at the scope's end found the groups closed and
  // did not close them again.
  EXPECT_EQ(doc->events, (std::vector<std::string>{"close groups", "reopen groups 42"}));
  EndJSEvaluationState();
  EXPECT_EQ(doc->lockState, 7u);
}

TEST_F(InterpTest, ADocumentThatGoesStopsBeingTheCurrentOneBeforeItsChangeScopeEnds) {
  TestDocument* other = NewDocument();
  SetJSCurrentDocument(doc->Doc());
  doc->editGroupState = 2;
  {
    JSDocChangeScope scope;
    EXPECT_EQ(doc->events, std::vector<std::string>{"close groups"});
    ForgetJSRunningDocument(other->Doc());
    EXPECT_EQ(GetJSCurrentDocument(), doc->Doc()) << "another document's going changes nothing";
    // Clears both the current document and the one the open scope remembers.
    ForgetJSRunningDocument(doc->Doc());
    EXPECT_EQ(GetJSCurrentDocument(), nullptr);
    // Leaves only what the scope's destructor does to be seen in the list.
    doc->events.clear();
  }
  EXPECT_TRUE(doc->events.empty()) << "the scope's end reopens no groups of the gone document";
}

TEST_F(InterpTest, ADocumentThatGoesMidEvaluationHasNothingRestoredOnIt) {
  // In the first pass the saved entry is still on the stack when the document goes; in the second
  // the change scope has taken it off and holds it, so it must be dropped from there.
  for (const bool inChangeScope : {false, true}) {
    SCOPED_TRACE(inChangeScope ? "closed within a change scope" : "closed by the script");
    TestDocument* other = NewDocument();
    SetJSCurrentDocument(doc->Doc());
    doc->lockState = 5;
    BeginJSEvaluationState(true, true, true, true, true);
    ASSERT_EQ(GetJSInterp()->lockStates.size(), 1u);
    {
      // The optional opens the scope in one pass only, and still ends it at the closing brace,
      // before the evaluation ends.
      std::optional<JSDocChangeScope> scope;
      if (inChangeScope) scope.emplace();
      ForgetJSRunningDocument(doc->Doc());
      // The page opened in its place becomes the current one.
      SetJSCurrentDocument(other->Doc());
      // Differs from the saved 5, so any restoring on the gone document would show.
      doc->lockState = 1;
    }
    EXPECT_EQ(GetJSInterp()->lockStates[0].document, nullptr);
    EndJSEvaluationState();
    EXPECT_EQ(doc->lockState, 1u) << "the gone document is not reached";
  }
}

TEST_F(InterpTest, ForgettingADocumentEndsItsGroupsAndDetachesItsLockStates) {
  SetJSCurrentDocument(doc->Doc());
  doc->lockState = 3;
  BeginJSEvaluationState(true, true, true, true, true);
  doc->lockState = 4;
  int groups = 3;
  static int* s_groups;
  s_groups = &groups;
  doc->editGroupState = 2;
  // Reports open groups while the counter is above zero, so ForgetDocumentLockStates has to end
  // exactly three.
  GetScriptHostServices().editGroupState = [](CorvelDoc*) { return *s_groups > 0 ? 2 : 0; };
  GetScriptHostServices().endEditGroup = [](CorvelDoc*) { --*s_groups; };
  ForgetDocumentLockStates(doc->Doc());
  EXPECT_EQ(groups, 0);
  // Detaching put back the 3 saved at the beginning in place of the script's 4.
  EXPECT_EQ(doc->lockState, 3u);
  EXPECT_EQ(GetJSInterp()->lockStates[0].document, nullptr);
  doc->lockState = 9;
  EndJSEvaluationState();
  EXPECT_EQ(doc->lockState, 9u) << "a detached entry restores nothing";
}

TEST_F(InterpTest, CancelledCommandCloseIsNotCarriedOut) {
  auto* command = NewDocument(u"C:\\config\\commands\\cmd.htm");
  // The evaluation is needed for the request to be queued; outside one it would close the document
  // before it could be cancelled.
  BeginJSEvaluationState(false, false, false, false, false);
  DeferCommandDocumentClose(command->Doc());
  CancelCommandDocumentClose(command->Doc());
  EndJSEvaluationState();
  EXPECT_EQ(command->commandCloses, 0);
}

TEST_F(InterpTest, CurrentDocumentFollowsTheSelection) {
  auto* other = NewDocument(u"C:\\site\\other.htm");
  SetJSCurrentDocument(doc->Doc());
  // With documentKnown false the document passed is ignored.
  GetJSInterp()->OnSelectionChange(false, other->Doc());
  EXPECT_EQ(GetJSCurrentDocument(), doc->Doc());
  GetJSInterp()->OnSelectionChange(true, other->Doc());
  EXPECT_EQ(GetJSCurrentDocument(), other->Doc());
  // A null document counts when it is known: the selection is in no document, so none is current.
  GetJSInterp()->OnSelectionChange(true, nullptr);
  EXPECT_EQ(GetJSCurrentDocument(), nullptr);
}

}  // namespace
