/*
 * Drives the script class FileStateManager with small scripts against one real manager, whose page
 * belongs to no defined site. The fixture puts the manager's object into a document's scope as
 * "m"; the tests run snippets there and compare the answers as text. Registrations are also
 * counted from outside, through the glue lists. Those lists are reached by free functions and not
 * through the manager, so teardown has to empty them itself.
 */
#include "workflow/script/page_state_script_class.h"

#include <gtest/gtest.h>

#include <memory>

#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/page_conditions.h"
#include "SiteManager/states/page_state_handlers.h"
#include "SiteManager/states/page_state_tables.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/script_test_fixture.h"
#include "workflow/script/page_state_glue.h"

namespace {

// Every check passes and every effect succeeds.
class PassingHandlers final : public PageStateHandlers {
 public:
  // For both methods 0 is the good answer.
  int Check(FileStateManager&, int) override { return 0; }
  int Effect(FileStateManager&, int) override { return 0; }
};

class PageStateScriptTest : public script_test::ScriptTest {
 protected:
  // The class has to be installed before the scope opens: without a registered class the manager
  // gets no script object, and OpenScope stops at its null check.
  void SetUp() override {
    ScriptTest::SetUp();
    FileStateManager::RegisterStatics();
    InstallPageStateScriptClass();
    page_ = NewDocument();
    machine_ = std::make_unique<FileStateManager>(CString(u"http://nosite.test/page.htm"));
    OpenScope(page_);
  }
  // The document's scope, with "m" naming the manager's object, which
  // outlives every scope.
  void OpenScope(script_test::TestDocument* document) {
    CString ignored;
    ASSERT_EQ(EnsureDocumentJSScope(document->Doc(), ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject scope(cx, GetDocumentScope(document->Doc()));
    JSAutoRealm realm(cx, scope);
    // The manager hands out the address of a heap slot and not the object, hence the double
    // dereference below.
    auto* slot = static_cast<JS::Heap<JSObject*>*>(machine_->GetScriptObject(cx));
    ASSERT_NE(slot, nullptr);
    JS::RootedValue object(cx, JS::ObjectValue(**slot));
    // The object may come from another compartment than this scope, and a scope may hold such an
    // object only through a wrapper.
    ASSERT_TRUE(JS_WrapValue(cx, &object));
    ASSERT_TRUE(JS_DefineProperty(cx, scope, "m", object, 0));
  }
  // The glues go while the manager still exists, then the manager while its class is still
  // installed, and the engine fixture last.
  void TearDown() override {
    ClearPageStateGlues();
    machine_.reset();
    RemovePageStateScriptClass();
    ScriptTest::TearDown();
  }
  CString Run(const char16_t* script) { return EvaluateToText(page_, script); }
  // For scripts expected to fail: a nonzero result of Evaluate is the failure, and the text is
  // dropped.
  bool Fails(const char16_t* script) {
    CString result;
    return Evaluate(page_, script, &result) != 0;
  }

  script_test::TestDocument* page_ = nullptr;
  std::unique_ptr<FileStateManager> machine_;
};

TEST_F(PageStateScriptTest, PrecheckAnswersNullWhenAllPassAndTrueWhenOneRefuses) {
  // The answers read the other way round from a yes: null lets the event go on, true means that
  // something refuses it.
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"null");
  Run(u"var no = {receive: function(m, e) { return false; }}; m.registerCondition(no, true, 'create')");
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"true");
  EXPECT_EQ(Run(u"String(m.precheckConditions('publish now'))"), u"true") << "an unknown event is refused";
  Run(u"m.removeCondition(no, true, 'create')");
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"null");
}

TEST_F(PageStateScriptTest, AnEventTimeConditionIsAskedOnlyWhenTheEventRuns) {
  // The second argument false makes this an event-time condition; the test above passes true for a
  // precheck.
  Run(u"var asked = []; var late = {receive: function(m, e) { asked.push(e); return false; }};"
      u"m.registerCondition(late, false, 'create')");
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"null");
  EXPECT_EQ(Run(u"asked.join()"), u"");
  EXPECT_EQ(Run(u"String(m.processEvent('create'))"), u"true") << "it refused";
  EXPECT_EQ(Run(u"asked.join()"), u"create");
}

TEST_F(PageStateScriptTest, OneRemovalTakesAListenerOffEveryEventAndARepeatIsOneRegistration) {
  Run(u"var runs = 0; var effect = {receive: function(m, e) { ++runs; return true; }};"
      u"m.registerEffect(effect, 'create'); m.registerEffect(effect, 'create'); m.registerEffect(effect, 'close');");
  // Three calls over two events leave one glue, since glues are counted by listener object.
  EXPECT_EQ(PageEventGlues().Count(), 1u) << "one glue for the object";
  Run(u"m.processEvent('create')");
  EXPECT_EQ(Run(u"String(runs)"), u"1") << "registered twice, heard once";
  // The call names 'create' alone, yet 'close' is given up too, so the runs below leave the
  // counter at 1.
  Run(u"m.removeEffect(effect, false, 'create')");
  EXPECT_EQ(PageEventGlues().Count(), 0u);
  Run(u"m.processEvent('create'); m.processEvent('close')");
  EXPECT_EQ(Run(u"String(runs)"), u"1") << "off both lists";
}

// A command's scope is released after each run: a later run finds the
// listener of an earlier one where that run kept it, and removes it by that
// object; an object that only looks the same is another listener.
TEST_F(PageStateScriptTest, ALaterRunRemovesAConditionByTheObjectAnEarlierRunKept) {
  script_test::TestDocument* command = NewDocument(u"C:\\Configuration\\Commands\\Check.htm");
  OpenScope(command);
  // The property on m is what keeps the object within reach of a later run; the variable refuse
  // goes with the scope.
  EvaluateToText(command,
                 u"var refuse = {receive: function(m, e) { return false; }};"
                 u"m.registerCondition(refuse, true, 'create'); m.keptCondition = refuse;");
  ASSERT_EQ(ReleaseDocumentJSObjects(command->Doc()), 1);
  // Collecting now shows that the condition lives by its registration and not by garbage still
  // lying about.
  JS_GC(GetJSContext());
  OpenScope(command);
  EXPECT_EQ(EvaluateToText(command, u"typeof refuse"), u"undefined") << "a new scope";
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"true") << "the condition outlives its run";
  EvaluateToText(command, u"m.removeCondition({receive: function(m, e) { return false; }}, true, 'create')");
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"true") << "a look-alike removes nothing";
  // Called on the prototype, which has no manager: the listener object alone is enough to find the
  // registration.
  EvaluateToText(command, u"FileStateManager.removeCondition(m.keptCondition, true, 'create')");
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"null");
  EXPECT_EQ(PageEventGlues().Count(), 0u);
}

TEST_F(PageStateScriptTest, AnUnknownEventNameRegistersNothing) {
  EXPECT_EQ(Run(u"String(m.registerCondition({receive: function() { return false; }}, true, 'Publish'))"),
            u"undefined");
  EXPECT_EQ(PageEventGlues().Count(), 0u);
  EXPECT_EQ(Run(u"String(m.precheckConditions('create'))"), u"null");
}

TEST_F(PageStateScriptTest, AStateListenerHearsBothNoticesOfOneEvent) {
  PassingHandlers handlers;
  PageStateHandlers* former = SetPageStateHandlers(&handlers);
  Run(u"var heard = []; var listener = {receive: function(m, state, starting, old) { heard.push(starting); "
      u"return true; }}; m.listenToStateChanges(listener, false)");
  EXPECT_EQ(Run(u"String(m.processEvent('create'))"), u"null") << "carried out";
  EXPECT_EQ(Run(u"heard.join()"), u"true,false");
  // The second argument true ends the listening; the further event then leaves the two entries as
  // they were.
  Run(u"m.listenToStateChanges(listener, true); m.processEvent('create')");
  EXPECT_EQ(Run(u"heard.length"), u"2") << "stopped";
  EXPECT_EQ(StateChangeGlues().Count(), 0u);
  SetPageStateHandlers(former);
}

TEST_F(PageStateScriptTest, ThePrototypeHasNoManager) {
  // A native that needs a manager fails on the prototype, while the two debug natives below answer
  // without one.
  EXPECT_TRUE(Fails(u"FileStateManager.getCurrentStateURL()"));
  EXPECT_EQ(Run(u"m.getCurrentStateURL()"), u"http://nosite.test/page.htm");
  EXPECT_TRUE(Fails(u"FileStateManager.listenToFileChanges({}, false)"));
  EXPECT_EQ(Run(u"FileStateManager.debugOnlyGetReviewerPrivateSiteRoot()"), u"Not used anymore");
  EXPECT_EQ(Run(u"String(FileStateManager.debugOnlySetQuilloristName('Ann'))"), u"undefined")
      << "no debug site: nothing is touched";
}

}  // namespace
