/*
 * Checks when a toolbar's items are refreshed and which document the toolbar tracks. Each counted
 * item has an enabled script that records the item's name, so its entries in Recorded() tell how
 * often it was asked. Selection moves, edits and notifications are raised by the test, and
 * IdleQueue::Run then carries out the refreshes left to idle time. Tests either clear Recorded()
 * after the setup or count on from the first showing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "script/menus/toolbars/toolbar_windows_test_support.h"

namespace {

using menus_test::Recorded;
using toolbar_windows_test::IdleQueue;
using toolbar_windows_test::ToolbarWindowsTest;

// A button whose refresh is recorded under its name.
std::string Counted(const std::string& id, const std::string& update) {
  // The comma expression records the id and then yields true, so counting never disables the
  // button. The id goes between single quotes in the script and must hold none.
  return "<BUTTON id=\"" + id + "\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\" update=\"" + update +
         "\" enabled=\"record('" + id + "'), true\"/>";
}

// Counts since the last Recorded().clear() and over all toolbars together, so items of the same
// name in two frames add up.
int Count(const std::string& name) { return static_cast<int>(std::count(Recorded().begin(), Recorded().end(), name)); }

class ToolbarWindowUpdatesTest : public ToolbarWindowsTest {
 protected:
  // A document frame with a view of the document and its toolbars.
  CorvelFrame* DocumentFrame(CorvelDoc& document, int x) {
    CorvelFrame* frame = NewFrame<CorvelFrame>(x, 40, 700, 400);
    // One view and one list are added per call, so views_[i] and lists_[i] belong to the same
    // frame as long as a test makes its frames only here.
    views_.push_back(NewView(frame, document));
    JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
    list.ApplyInitialLayout();
    return frame;
  }

  std::vector<CView*> views_;
};

TEST_F(ToolbarWindowUpdatesTest, ServerModelItemsRefreshOnlyWhenShownAttachedOrAsked) {
  LoadToolbars("<TOOLBAR id=\"t\" label=\"T\" container=\"document\">" + Counted("server", "onServerModelChange") +
               Counted("sel", "onSelChange") + "</TOOLBAR>");
  CorvelDoc document;
  CorvelFrame* frame = DocumentFrame(document, 40);
  JSToolbarWndList& list = *lists_.back();
  JSToolbarWnd* toolbar = list.FindToolbar(u"t");
  ASSERT_TRUE(toolbar && toolbar->IsWindowVisible());
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("server"), 1) << "shown";
  EXPECT_EQ(Count("sel"), 1);

  // Select and Reselect bring sel from 1 to 3, while server moves only with the first, which
  // attaches the toolbar to the view's document.
  Select(views_[0]);
  IdleQueue::Get().Run();
  EXPECT_EQ(toolbar->TrackedDocument(), &document);
  EXPECT_EQ(Count("server"), 2) << "attached to the selection's document";

  Reselect();
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("server"), 2) << "a selection change is not its event";
  EXPECT_EQ(Count("sel"), 3);
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("sel"), 3) << "idle time alone refreshes nothing";

  // UpdateAll refreshes at once, so the count is read without an idle turn.
  list.UpdateAll();
  EXPECT_EQ(Count("server"), 3) << "refreshed explicitly";

  list.ShowToolbar(u"t", false, false, false);
  EXPECT_FALSE(IdleQueue::Get().Has(toolbar)) << "a hidden toolbar leaves idle time alone";
  list.ShowToolbar(u"t", true, false, false);
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("server"), 4) << "shown again";

  // The frame and document are the ones it already had; attaching still counts as the event.
  toolbar->AttachToFrame(frame, &document);
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("server"), 5) << "attached again";
}

TEST_F(ToolbarWindowUpdatesTest, AnInactiveFramesToolbarIsDisabledUntilTheSelectionComesBack) {
  LoadToolbars("<TOOLBAR id=\"t\" label=\"T\" container=\"document\">" + Counted("sel", "onSelChange") + "</TOOLBAR>");
  CorvelDoc first, second;
  DocumentFrame(first, 40);
  DocumentFrame(second, 200);
  JSToolbarWnd* one = lists_[0]->FindToolbar(u"t");
  JSToolbarWnd* two = lists_[1]->FindToolbar(u"t");
  auto enabled = [](JSToolbarWnd* toolbar) {
    return toolbar->FindItemWnd(u"sel")->GetWnd()->IsWindowEnabled() != FALSE;
  };
  IdleQueue::Get().Run();
  // The refreshes of the first showing have run and are dropped, so the counts below start at
  // zero.
  Recorded().clear();

  Select(views_[0]);
  // The other toolbar is disabled as the selection moves; no idle turn has run yet.
  EXPECT_TRUE(two->InOtherFrame());
  EXPECT_FALSE(enabled(two)) << "every item of the other frame's toolbar is disabled";
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("sel"), 1) << "only the toolbar of the selection's frame refreshes";
  EXPECT_TRUE(enabled(one));

  Reselect();
  IdleQueue::Get().Run();
  EXPECT_EQ(Count("sel"), 2);
  EXPECT_FALSE(enabled(two));

  Select(views_[1]);
  EXPECT_FALSE(two->InOtherFrame());
  // No idle turn runs before this count, so the third refresh came from Select itself.
  EXPECT_EQ(Count("sel"), 3) << "coming back refreshes the whole toolbar at once";
  EXPECT_TRUE(enabled(two));
  EXPECT_EQ(two->TrackedDocument(), &second);
  EXPECT_TRUE(one->InOtherFrame());
  EXPECT_FALSE(enabled(one));
}

TEST_F(ToolbarWindowUpdatesTest, AMainWindowToolbarInOneWindowFollowsTheActiveDocumentFrame) {
  LoadToolbars("<TOOLBAR id=\"main\" label=\"M\">" + Counted("sel", "onSelChange") + "</TOOLBAR>");
  // Static because the slots are plain function pointers, which take only lambdas without
  // captures. The values outlive the test, hence the reset at its end.
  static CFrameWnd* active = nullptr;
  static bool oneWindow = true;
  GetToolbarHostServices().singleWindowMode = [] { return oneWindow; };
  GetToolbarHostServices().activeDocumentFrame = [] { return active; };
  CFrameWnd* main = NewFrame(0, 0, 900, 300);
  JSToolbarWndList& list = MakeFrameToolbars(main, kToolbarInMainWindow);
  list.ApplyInitialLayout();
  JSToolbarWnd* toolbar = list.FindToolbar(u"main");
  CorvelDoc first, second;
  CorvelFrame* firstFrame = NewFrame<CorvelFrame>(0, 300, 400, 200);
  views_.push_back(NewView(firstFrame, first));
  CorvelFrame* secondFrame = NewFrame<CorvelFrame>(400, 300, 400, 200);
  views_.push_back(NewView(secondFrame, second));

  // Set before Select, so that the answer is already right when the toolbar hears of the
  // selection.
  active = firstFrame;
  Select(views_[0]);
  EXPECT_FALSE(toolbar->InOtherFrame()) << "the main window's toolbar serves every document frame";
  EXPECT_EQ(toolbar->TrackedDocument(), &first);
  active = secondFrame;
  Select(views_[1]);
  EXPECT_EQ(toolbar->TrackedDocument(), &second);
  IdleQueue::Get().Run();
  EXPECT_TRUE(toolbar->FindItemWnd(u"sel")->GetWnd()->IsWindowEnabled());

  // The selection's kind changing, as its provider announces it, lets the
  // document go.
  selection_.NotifyChanged(providerEntry_, kSelectionKindChanged);
  EXPECT_EQ(toolbar->TrackedDocument(), nullptr);

  // In separate windows the same toolbar belongs to its own frame only.
  oneWindow = false;
  Select(views_[0]);
  EXPECT_TRUE(toolbar->InOtherFrame());
  oneWindow = true;
  active = nullptr;
}

TEST_F(ToolbarWindowUpdatesTest, ABatchAnswersRepeatedScriptsOnce) {
  // Both buttons get the very same script text, since a batch shares an answer by document and
  // script.
  const std::string shared = "enabled=\"record('asked'), true\"/>";
  LoadToolbars(
      "<TOOLBAR id=\"t\" label=\"T\" container=\"document\">"
      "<BUTTON id=\"a\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\" " +
      shared + "<BUTTON id=\"b\" toolTip=\"t\" image=\"Toolbars/pic.png\" command=\"1\" " + shared + "</TOOLBAR>");
  CorvelDoc document;
  DocumentFrame(document, 40);
  JSToolbarWnd* toolbar = lists_.back()->FindToolbar(u"t");
  Recorded().clear();
  lists_.back()->UpdateAll();
  EXPECT_EQ(Count("asked"), 1) << "one (document, script) pair, one answer";

  Recorded().clear();
  // With two items the first call handles one and returns true, and the second handles the other
  // and returns false as none is left.
  EXPECT_TRUE(toolbar->UpdateItems(true, true)) << "one at a time, the second item still waits";
  EXPECT_FALSE(toolbar->UpdateItems(false, true));
  EXPECT_EQ(Count("asked"), 2) << "outside a batch each item asks";
}

TEST_F(ToolbarWindowUpdatesTest, EditsOfTheTrackedDocumentRefreshTheEditItems) {
  LoadToolbars("<TOOLBAR id=\"t\" label=\"T\" container=\"document\">" + Counted("edit", "onEdit") +
               Counted("sel", "onSelChange") + "</TOOLBAR>");
  CorvelDoc* page = OpenPage("edited.htm", "<html><body><p>one</p></body></html>");
  CorvelDoc other;
  DocumentFrame(*page, 40);
  JSToolbarWnd* toolbar = lists_.back()->FindToolbar(u"t");
  Select(views_[0]);
  IdleQueue::Get().Run();
  ASSERT_EQ(toolbar->TrackedDocument(), page);
  Recorded().clear();

  Evaluate(page, u"document.body.childNodes[0].title = 'new'");
  IdleQueue::Get().Run();
  // The whole record is compared, so this also shows that sel was left alone and edit asked only
  // once.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"edit"}));

  // Attached to another document, the first one's edits are not heard.
  toolbar->AttachToFrame(nullptr, &other);
  // Attaching can refresh items too; those entries are run and cleared, so that only the edit
  // below could fill the record.
  IdleQueue::Get().Run();
  Recorded().clear();
  // The title gets another value than before, so the document does change again.
  Evaluate(page, u"document.body.childNodes[0].title = 'again'");
  IdleQueue::Get().Run();
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(ToolbarWindowUpdatesTest, BrowserAndWorkspaceNotificationsBecomeTheirEvents) {
  LoadToolbars("<TOOLBAR id=\"t\" label=\"T\" container=\"document\">" + Counted("busy", "onBrowserPageBusyChange") +
               Counted("nav", "onBrowserNavChange") + Counted("view", "onViewChange") +
               Counted("work", "onWorkspaceStateChange") + "</TOOLBAR>");
  struct Browser : FrameBrowser {
    bool IsBusy() const override { return false; }
    void Stop() override {}
  };
  // Static so that the lambda can return it without a capture.
  static Browser browser;
  GetToolbarHostServices().frameBrowser = [](CFrameWnd*) -> FrameBrowser* { return &browser; };
  FrameWorkspace workspace;
  CorvelDoc document;
  CorvelFrame* frame = NewFrame<CorvelFrame>();
  // The workspace is found by the frame's window handle and is in place before the toolbars are
  // made.
  RegisterWorkspaceManager(frame->m_hWnd, &workspace);
  views_.push_back(NewView(frame, document));
  JSToolbarWndList& list = MakeFrameToolbars(frame, kToolbarInDocumentFrames);
  list.ApplyInitialLayout();
  Select(views_[0]);
  IdleQueue::Get().Run();
  Recorded().clear();

  // Each code goes with the one item that has to refresh; code 3 belongs to none of the four and
  // must refresh nothing.
  const struct {
    long code;
    const char* refreshed;
  } cases[] = {{1, "busy"}, {5, "nav"}, {7, "view"}, {3, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Recorded().clear();
    browser.Notifications().Broadcast(&browser, c.code);
    IdleQueue::Get().Run();
    if (c.refreshed)
      EXPECT_EQ(Recorded(), (std::vector<std::string>{c.refreshed}));
    else
      EXPECT_TRUE(Recorded().empty());
  }
  Recorded().clear();
  workspace.AnnounceState(StateChangeMsg{kWorkspaceEdit, u"page.html", false});
  IdleQueue::Get().Run();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"work"}));
  // The workspace is a local while the frame lives on until TearDown, so the registration must end
  // here.
  UnregisterWorkspaceManager(frame->m_hWnd);
}

}  // namespace
