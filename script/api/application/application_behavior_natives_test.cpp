// The behavior, action and site natives of the application object, the
// behavior panel and templates stood in for by recording slots.
#include <string>
#include <vector>

#include "script/api/api_test_fixture.h"
#include "script/api/application/application_behavior_natives.h"
#include "script/runtime/js_document_scope.h"
#include "script/runtime/script_host.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// The slots are plain function pointers, so the lambdas put into them can't capture the fixture.
// They reach the current test's list through this pointer instead.
std::vector<std::string>* g_calls = nullptr;

// Records each slot call as a line of text, such as "update 32", so that a test can compare both
// the calls and their order.
class ApplicationBehaviorNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_calls = &calls_;
    BehaviorNeighbours& n = GetBehaviorNeighbours();
    n.runAction = [](const CString& action, const CString& callText) {
      g_calls->push_back("action " + api_test::Utf8(action) + " " + api_test::Utf8(callText));
      return CString(u"done()");
    };
    n.updatePages = [](const CString&, int mask) { g_calls->push_back("update " + std::to_string(mask)); };
    // Catches the command that quitting sends, so the test can count it.
    GetScriptHostServices().sendMainWindowCommand = [](UINT id) {
      g_calls->push_back("command " + std::to_string(id));
    };
    page_ = OpenPage("behaviors.htm", "<html><body><p>x</p></body></html>");
  }

  // The command slot, the dialog permission and the behavior context outlive a single test, so
  // they are put back here for the next one.
  void TearDown() override {
    GetScriptHostServices().sendMainWindowCommand = nullptr;
    SetActionDialogAllowed(false);
    SetBehaviorContext(CString(), CString(), nullptr);
    g_calls = nullptr;
    ScriptApiTest::TearDown();
  }

  std::vector<std::string> calls_;
  CorvelDoc* page_ = nullptr;
};

TEST_F(ApplicationBehaviorNativesTest, ActionsRunOnlyInsideTheBehaviorPanelsContext) {
  // Permission has not been granted yet, so this call must fail without reaching the runAction
  // slot.
  const std::string outside = Evaluate(page_, u"tl.popupAction('x/Popup.htm')", false);
  EXPECT_NE(outside.find(api_test::Utf8(FormatScriptMessage(kMsgScriptNotPermitted))), std::string::npos);
  SetBehaviorContext(u"A", u"onClick", nullptr);
  SetActionDialogAllowed(true);
  EXPECT_EQ(Evaluate(page_, u"tl.popupAction('actions/Popup.htm', 'open()')"), "done()");
  EXPECT_EQ(Evaluate(page_, u"tl.getBehaviorTag() + ',' + tl.getBehaviorEvent() + ',' + tl.getBehaviorElement()"),
            "A,onClick,null");
  // The fixture leaves panelReapplying empty, which gives undefined rather than false.
  EXPECT_EQ(Evaluate(page_, u"typeof tl.isReapplyingBehaviors()"), "undefined");
  const std::string noFile = Evaluate(page_, u"tl.popupAction()", false);
  EXPECT_NE(noFile.find(api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentCount, "popupAction"))), std::string::npos);
  // One entry proves that neither the refused call nor the one without arguments reached the slot.
  // The folder and extension are gone from the action's name.
  EXPECT_EQ(calls_, std::vector<std::string>{"action Popup open()"});
}

TEST_F(ApplicationBehaviorNativesTest, PagesUpdatedImagesMeasuredAndQuittingAfterTheScript) {
  Evaluate(page_, u"tl.updatePages('template'); tl.updatePages('library'); tl.updatePages()");
  // Without an argument both masks are combined: 8 | 32 = 40.
  EXPECT_EQ(calls_, (std::vector<std::string>{"update 32", "update 8", "update 40"}));
  EXPECT_NE(ErrorWithoutRunningPage(page_, u"tl.updatePages('template')")
                .find(api_test::Utf8(FormatScriptMessage(kMsgNoRunningDocument, "updatePages", 1))),
            std::string::npos);
  // Still three entries: the call without a running page failed before it reached the slot.
  EXPECT_EQ(calls_.size(), 3u);
  EXPECT_EQ(Evaluate(page_, u"tl.getNaturalSize('http://nowhere.test/unknown.gif')"), "null");
  calls_.clear();
  // The quit goes out once, when the script has ended.
  EXPECT_EQ(Evaluate(page_, u"tl.quitApplication(); tl.getBehaviorTag().length"), "0");
  ASSERT_EQ(calls_.size(), 1u);
  // Only the prefix is compared, so the test does not depend on the command's number.
  EXPECT_EQ(calls_[0].rfind("command ", 0), 0u);
}

}  // namespace
