/*
 * Checks JSFocusRestorer against a fake main window, following its cycle of SaveFocus,
 * ActivateScriptDocument and RestoreFocus. The fixture fills the restorer's service table with
 * hooks that take their answers from FakeWindows or write what they were asked to do into its
 * event list. A test sets the window's state, runs the cycle and compares that list, so the order
 * of the calls is checked as well. The hooks capture nothing and reach the running test through
 * g_windows, which is set only between SetUp and TearDown.
 */
#include "script/commands/js_focus_restorer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/lazy_ptr_array.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/js_interp.h"

namespace {

// The main window as far as focus restoring sees it.
struct FakeWindows {
  CString focusName = u"html";
  LazyPtrArray frameWatchers;
  bool sourceOnly = false;
  bool hasView = true;
  std::vector<std::string> events;
};
FakeWindows* g_windows = nullptr;

// Made-up addresses that serve as identities: the hooks hand them out or ignore them, and there is
// no object behind them to read.
CFrameWnd* const kFrame = reinterpret_cast<CFrameWnd*>(0x1000);
CWnd* const kView = reinterpret_cast<CWnd*>(0x2000);
CorvelDoc* const kDocument = reinterpret_cast<CorvelDoc*>(0x3000);

class FocusRestorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_windows = &windows;
    FocusRestorerServices& s = GetFocusRestorerServices();
    s.focusAreaName = [] { return g_windows->focusName; };
    s.activeDocumentFrame = [] { return kFrame; };
    s.frameWatchers = [](CFrameWnd*) { return &g_windows->frameWatchers; };
    s.activeFrameDocument = [] { return kDocument; };
    s.isSourceOnly = [](CorvelDoc*) { return g_windows->sourceOnly; };
    s.firstEditingView = [](CorvelDoc*) { return g_windows->hasView ? kView : nullptr; };
    s.focusView = [](CWnd*) { g_windows->events.push_back("focus view"); };
    s.activateViewInFrame = [](CFrameWnd*, CWnd*) { g_windows->events.push_back("activate view"); };
    s.focusFrame = [](CFrameWnd*) { g_windows->events.push_back("focus frame"); };
    s.lockPanelUpdates = [](bool lock) { g_windows->events.push_back(lock ? "lock" : "unlock"); };
    // The two numbers are joined without a separator: disabled 1 with reason 0 is recorded as
    // "panels 10".
    s.setPanelsDisabled = [](int disabled, int reason) {
      g_windows->events.push_back("panels " + std::to_string(disabled) + std::to_string(reason));
    };
    CreateJSInterp();
    SetJSCurrentDocument(kDocument);
  }
  void TearDown() override {
    // The interpreter goes while the hooks still have a window to answer from; then the table is
    // emptied, so that no hook is left that would read a null g_windows.
    DestroyJSInterp();
    GetFocusRestorerServices() = FocusRestorerServices{};
    g_windows = nullptr;
  }
  FakeWindows windows;
};

TEST_F(FocusRestorerTest, ActivatedViewGivesTheFocusBackToItsFrame) {
  {
    // The inner block ends the restorer's life before the last checks, so that LiveCount can be
    // seen going from 1 back to 0.
    JSFocusRestorer restorer;
    EXPECT_EQ(JSFocusRestorer::LiveCount(), 1);
    restorer.SaveFocus();
    restorer.ActivateScriptDocument(true);
    EXPECT_TRUE(restorer.WasActivated());
    EXPECT_TRUE(restorer.WasActivatedOnRequest());
    restorer.RestoreFocus();
    EXPECT_FALSE(restorer.WasActivated());
  }
  EXPECT_EQ(JSFocusRestorer::LiveCount(), 0);
  EXPECT_EQ(windows.events, (std::vector<std::string>{"lock", "focus view", "activate view", "focus frame", "unlock"}));
}

TEST_F(FocusRestorerTest, NothingIsActivatedOutsideTheEditingViewsOrForSourceOnlyDocuments) {
  // Each case has one obstacle and is otherwise fit for activation, so a failure points at the
  // condition that was missed.
  const struct {
    const char16_t* focus;
    bool sourceOnly;
    bool hasView;
  } cases[] = {{u"Properties", false, true}, {u"html", true, true}, {u"html", false, false}};
  for (const auto& c : cases) {
    windows.events.clear();
    windows.focusName = c.focus;
    windows.sourceOnly = c.sourceOnly;
    windows.hasView = c.hasView;
    JSFocusRestorer restorer;
    restorer.SaveFocus();
    restorer.ActivateScriptDocument(false);
    EXPECT_FALSE(restorer.WasActivated());
    restorer.RestoreFocus();
    EXPECT_TRUE(windows.events.empty()) << pl::ToUtf8(CString(c.focus).View());
  }
}

TEST_F(FocusRestorerTest, SourceViewKeepsItsFocusAndPanelsFollowTheSourceOnlyState) {
  windows.focusName = u"textView";
  JSFocusRestorer restorer;
  restorer.SaveFocus();
  restorer.ActivateScriptDocument(false);
  restorer.RestoreFocus();
  // With the focus in "textView" there is no "focus frame" event, unlike the "html" case above.
  EXPECT_EQ(windows.events, (std::vector<std::string>{"lock", "focus view", "activate view", "unlock", "panels 00"}));
  windows.events.clear();
  restorer.SaveFocus();
  windows.sourceOnly = true;  // the script switched the document
  restorer.RestoreFocus();
  // Nothing was activated in this second round, so no lock or focus events appear; only the
  // panels' new state is reported.
  EXPECT_EQ(windows.events, std::vector<std::string>{"panels 10"});
}

// The watcher list is freed between saving and activating, so the restorer has to notice that its
// saved frame is gone instead of using the old pointer.
TEST_F(FocusRestorerTest, DestroyedFrameUnlinksItself) {
  JSFocusRestorer restorer;
  restorer.SaveFocus();
  windows.frameWatchers.Free();  // the frame goes away
  restorer.ActivateScriptDocument(false);
  EXPECT_FALSE(restorer.WasActivated());
}

}  // namespace
