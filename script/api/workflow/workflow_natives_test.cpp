// The workflow natives over a workspace that records what it is asked.
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/view/drop/drop_services.h"
#include "engine/view/selection/view_gesture_services.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/editing/drop_rules.h"
#include "script/api/roles/role_settings.h"
#include "script/api/workflow/script_workspace.h"

namespace {

using api_test::ScriptApiTest;

// Appends the operations asked of it to calls or processed in the order they come, and answers
// questions from public fields that a test sets beforehand.
class RecordingWorkspace final : public IScriptWorkspace {
 public:
  int State() const override { return state; }
  // Only events the test has listed are possible, so an empty set refuses everything.
  bool CanProcessEvent(int event) override { return enabled.count(event) > 0; }
  // Does not look at enabled, so a test can check which event an action chooses apart from whether
  // the action is available.
  bool ProcessEvent(int event) override {
    processed.push_back(event);
    // Sampled in the middle of the event, because the window is enabled again by the time the
    // script call returns.
    if (watched) windowEnabledMeanwhile = ::IsWindowEnabled(watched);
    return outcome;
  }
  // Ends in page.htm, which the fixture's hasDraftTracking looks for, so this page counts as
  // tracked.
  CString CurrentPageURL() const override { return u"http://www.example.test/site/page.htm"; }
  // Follows state, so it agrees with the inbox check that the natives make through State().
  bool IsInbox() override { return state == kWorkspaceInBox; }
  void GoToDraftsPage() override { calls.push_back("drafts"); }
  void ActivateEditorView() override { calls.push_back("editor forward"); }
  void FinishLater() override { calls.push_back("finish later"); }
  // Modes 0 and 1 both answer with the editable field.
  bool IsCurrentPageEditable(int mode) override { return editable && mode >= 0; }
  void EditSourceExternal() override { calls.push_back("edit source"); }
  void PublishFromLocal(int forReview) override { calls.push_back(forReview ? "send local" : "publish local"); }
  bool ShowPageInfo() override {
    calls.push_back("page info");
    return true;
  }
  void RetryConnection() override {
    calls.push_back("retry");
    // Thrown after the call is recorded, so the list shows the attempt even when it fails.
    if (retryThrows) throw std::runtime_error("connection refused");
  }
  void PreviewPageCommand(PageCommand command, const CString& draftURL) override {
    // The command is written as its enum number, so print preview with an empty address reads
    // "preview 2 no draft".
    calls.push_back("preview " + std::to_string(static_cast<int>(command)) + " " +
                    (draftURL.IsEmpty() ? "no draft" : "a draft"));
  }
  void BrowserPageCommand(PageCommand command) override {
    calls.push_back("browser " + std::to_string(static_cast<int>(command)));
  }
  bool BrowserShowsPage() override { return browsedPage; }
  // Succeeds whatever outcome says; that field governs ProcessEvent alone.
  bool ProcessEventForURL(int event, const CString& address, int flags) override {
    calls.push_back("event " + std::to_string(event) + " " + api_test::Utf8(address) + " " + std::to_string(flags));
    return true;
  }
  void OpenInImageEditor(const CString& fileURL) override {
    calls.push_back("image editor " + api_test::Utf8(fileURL));
  }
  CString LastImageAddress() const override { return lastImage; }
  void SetLastImageAddress(const CString& address) override { lastImage = address; }
  void GoToURL(const CString& address, int history, int activate, int flags) override {
    // The three switches are run together as digits: history 0, activate 1 and flags 0 read "010".
    calls.push_back("go " + api_test::Utf8(address) + " " + std::to_string(history) + std::to_string(activate) +
                    std::to_string(flags));
  }

  int state = kWorkspaceBrowse;
  std::set<int> enabled;
  bool outcome = true;
  bool editable = true;
  bool browsedPage = true;
  std::vector<int> processed;
  // Tests compare the whole list, so an extra call or a changed order fails them.
  std::vector<std::string> calls;
  // While null, ProcessEvent leaves windowEnabledMeanwhile alone.
  HWND watched = nullptr;
  bool retryThrows = false;
  // The first browsing for an image starts here; each pick then replaces it.
  CString lastImage = u"http://www.example.test/site/";
  // Starts as TRUE, so the check for a disabled window passes only if ProcessEvent really sampled
  // one.
  BOOL windowEnabledMeanwhile = TRUE;
};

// A global, because the slots of WorkflowNeighbours are plain function pointers and a lambda that
// captures the fixture would not convert to one.
RecordingWorkspace* g_workspace = nullptr;
bool g_pageWorkflow = false;

// Fills the process-wide callback table with answers a test can steer, and empties it again
// afterwards. The administration, tutorial and image browser slots stay empty until a test sets
// them.
class WorkflowNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_workspace = &workspace_;
    // Reset for each test because the global outlives it; ActionsFollowTheWorkspaceState leaves it
    // true.
    g_pageWorkflow = false;
    WorkflowNeighbours& n = GetWorkflowNeighbours();
    n.activeWorkspace = []() -> IScriptWorkspace* { return g_workspace; };
    n.siteUsesPageWorkflow = [] { return g_pageWorkflow; };
    n.hasDraftTracking = [](const CString& url) { return url.Find(u"page.htm") >= 0; };
    n.roleAllowsOutsideSourceEditing = [] { return true; };
    page_ = OpenPage("workflow.htm", "<html><body></body></html>");
  }

  void TearDown() override {
    // Replaces the whole table, so slots that a single test filled for itself are emptied too.
    GetWorkflowNeighbours() = WorkflowNeighbours{};
    g_workspace = nullptr;
    ScriptApiTest::TearDown();
  }

  std::string Run(const char16_t* script, bool ok = true) { return Evaluate(page_, script, ok); }
  // Purging outside the inbox, or without a workspace, fails with no error reported, so its result
  // is the measure for other silent failures. In the inbox the purge would run instead.
  std::string SilentFailure() { return Evaluate(page_, u"tl.doPurgeActionMenuItem()", false); }

  RecordingWorkspace workspace_;
  CorvelDoc* page_ = nullptr;
};

// Checks the three sources the drop rules draw on in turn: the workspace's state, the list of
// sites and the settings of the role.
TEST_F(WorkflowNativesTest, ADropAsksTheWorkspaceTheSiteOfThePageAndTheRole) {
  InstallDropRules();
  workspace_.state = kWorkspaceBrowse;
  EXPECT_TRUE(DropWorkspaceBrowsing(nullptr)) << "a browsing window takes no drop";
  workspace_.state = kWorkspaceEdit;
  EXPECT_FALSE(DropWorkspaceBrowsing(nullptr));
  g_workspace = nullptr;
  EXPECT_FALSE(DropWorkspaceBrowsing(nullptr));

  // The list of sites is shared, so it is emptied before the two sites are added and again once
  // they have been asked about.
  CSites::Get().RemoveAll();
  for (const auto& [name, root, direct] :
       {std::tuple{u"shop", u"http://shop.test/", false}, std::tuple{u"single", u"http://single.test/", true}}) {
    CSiteInfo site;
    site.m_SiteName = name;
    site.m_RootURL = root;
    site.m_LocalDirectory = CString(u"/tmp/drop-rules/") + name + u"\\";
    // The flag that sets the two sites apart: shop without it is of kind 1, single with it of kind
    // 2, and a page in neither site is of kind 0.
    site.m_IsTemporary = direct;
    CSites::Get().Add(std::move(site));
  }
  EXPECT_EQ(DropSiteKindOfPage(u"http://shop.test/a.htm"), 1);
  EXPECT_EQ(DropSiteKindOfPage(u"http://single.test/a.htm"), 2);
  EXPECT_EQ(DropSiteKindOfPage(u"http://elsewhere.test/a.htm"), 0);
  CSites::Get().RemoveAll();

  EXPECT_FALSE(DropRoleRestrictsInsertion()) << "no role limits anything";
  // Static, so that the lambda below can return its address without a capture.
  static RoleSettings role;
  GetRoleSettingsNeighbours().currentGroupSettings = [] { return &role; };
  // Settings that restrict nothing give the same answer as no settings at all.
  EXPECT_FALSE(DropRoleRestrictsInsertion());
  EXPECT_FALSE(GestureRoleLimitedToText()) << "the view's double clicks follow the same role";
  role.editTextOnlyInNonTemplates = true;
  EXPECT_TRUE(DropRoleRestrictsInsertion());
  EXPECT_TRUE(GestureRoleLimitedToText());
  // The fixture's own TearDown empties only the workflow table, so the role table is put back
  // here.
  GetRoleSettingsNeighbours() = RoleSettingsNeighbours{};
  RemoveDropRules();
  EXPECT_FALSE(DropWorkspaceBrowsing(nullptr));
  EXPECT_EQ(GetViewGestureServices().roleLimitedToText, nullptr) << "removed with the drop rules";
}

// Each row sets the state and the possible events, runs one script, and checks both its answer and
// the events processed. Rows that only ask must process nothing.
TEST_F(WorkflowNativesTest, ActionsFollowTheWorkspaceState) {
  const struct {
    const char* name;
    int state;
    // Left empty in rows whose action picks its event by state alone; the cancel rows need it, as
    // CancelEvent asks what is possible.
    std::set<int> enabled;
    const char16_t* script;
    const char* answer;
    std::vector<int> processed;
  } cases[] = {
      {"browse, openDraft",
       kWorkspaceBrowse,
       {kWorkspaceEventOpenDraft},
       u"tl.isEditActionMenuItemEnabled()",
       "true",
       {}},
      {"browse, nothing", kWorkspaceBrowse, {}, u"tl.isEditActionMenuItemEnabled()", "false", {}},
      {"inbox, edit only", kWorkspaceInBox, {kWorkspaceEventEdit}, u"tl.isEditActionMenuItemEnabled()", "false", {}},
      {"inbox, editWIP", kWorkspaceInBox, {kWorkspaceEventEditWIP}, u"tl.isEditActionMenuItemEnabled()", "true", {}},
      {"edit in the inbox", kWorkspaceInBox, {}, u"tl.doEditActionMenuItem()", "true", {kWorkspaceEventEditWIP}},
      {"edit while browsing", kWorkspaceBrowse, {}, u"tl.doEditActionMenuItem()", "true", {kWorkspaceEventEdit}},
      {"publish in the inbox",
       kWorkspaceInBox,
       {},
       u"tl.doPublishActionMenuItem()",
       "true",
       {kWorkspaceEventPublishWIP}},
      {"send with workflow off",
       kWorkspaceInBox,
       {},
       u"tl.doSendActionMenuItem()",
       "true",
       {kWorkspaceEventEmailReview}},
      {"cancel, revert first", kWorkspaceEdit, {5, 7}, u"tl.doCancelActionMenuItem()", "true", {kWorkspaceEventRevert}},
      {"cancel, delete",
       kWorkspaceEdit,
       {kWorkspaceEventDelete},
       u"tl.doCancelActionMenuItem()",
       "true",
       {kWorkspaceEventDelete}},
      {"take back", kWorkspaceBrowse, {}, u"tl.doUndoSend()", "true", {kWorkspaceEventTakeBackWIP}},
      {"purge in the inbox", kWorkspaceInBox, {}, u"tl.doPurgeActionMenuItem()", "true", {kWorkspaceEventCancelWIP}},
      {"tracking", kWorkspaceBrowse, {}, u"tl.isShowTrackingActionMenuItemEnabled()", "true", {}},
      {"take back test", kWorkspaceBrowse, {kWorkspaceEventTakeBackWIP}, u"tl.canUserUndoSend()", "true", {}},
  };
  for (const auto& c : cases) {
    workspace_.state = c.state;
    workspace_.enabled = c.enabled;
    // The same workspace serves all rows, so the events of the row before have to go first.
    workspace_.processed.clear();
    // String() turns boolean answers into text, so one comparison serves every row.
    EXPECT_EQ(Run((std::u16string(u"String(") + c.script + u")").c_str()), c.answer) << c.name;
    EXPECT_EQ(workspace_.processed, c.processed) << c.name;
  }
  g_pageWorkflow = true;
  // With page workflow on, the state picks the send event; the table above covers it off, where
  // even the inbox gives kWorkspaceEventEmailReview.
  for (const auto& [state, event] :
       {std::pair{kWorkspaceInBox, kWorkspaceEventSendWIP}, {kWorkspaceBrowse, kWorkspaceEventSend}}) {
    workspace_.state = state;
    workspace_.processed.clear();
    Run(u"tl.doSendActionMenuItem()");
    EXPECT_EQ(workspace_.processed, std::vector<int>{event});
  }
  // The outcome of the event is the answer.
  workspace_.outcome = false;
  // The call itself succeeds; only its answer is false.
  EXPECT_EQ(Run(u"String(tl.doEditActionMenuItem())"), "false");
}

TEST_F(WorkflowNativesTest, ActionsWithNothingToRunFailWithoutAMessage) {
  // Any state but the inbox makes PurgeEvent choose -1, which SilentFailure relies on.
  workspace_.state = kWorkspaceEdit;
  const std::string silent = SilentFailure();
  EXPECT_TRUE(workspace_.processed.empty());
  workspace_.enabled.clear();
  // With neither Revert nor Delete possible, CancelEvent gives -1 and must fail in the same way as
  // the purge.
  EXPECT_EQ(Run(u"tl.doCancelActionMenuItem()", false), silent);
  EXPECT_TRUE(workspace_.processed.empty());
}

TEST_F(WorkflowNativesTest, WithoutAWorkspace) {
  g_workspace = nullptr;
  const std::string silent = SilentFailure();
  // Takes in natives built on ActionEnabled and RunAction as well as those that check for the
  // workspace themselves; all must fail alike.
  for (const char16_t* script :
       {u"tl.isEditActionMenuItemEnabled()", u"tl.doEditActionMenuItem()", u"tl.doSendActionMenuItem()",
        u"tl.isInbox()", u"tl.gotoDraftsPage()", u"tl.canUserUndoSend()"}) {
    EXPECT_EQ(Run(script, false), silent) << api_test::Utf8(script);
  }
  // These succeed without a workspace. typeof is needed because join() writes undefined as an
  // empty string; the last two answer false and can be joined as they are.
  EXPECT_EQ(Run(u"[typeof tl.finishCurrentDocLater(), typeof tl.saveCurrentDocument(), typeof tl.editSourceExternal(),"
                u" typeof tl.publishFileFromMyLocalComputer(), typeof tl.sendFileFromMyLocalComputerForReview(),"
                u" typeof tl.retryConnection(), typeof tl.showCZPageInfo(), tl.canSaveDocument(document),"
                u" tl.canEditSourceExternal()].join()"),
            "undefined,undefined,undefined,undefined,undefined,undefined,undefined,false,false");
}

TEST_F(WorkflowNativesTest, WorkspaceOperationsOnThePageShown) {
  workspace_.state = kWorkspaceEdit;
  Run(u"tl.finishCurrentDocLater(); tl.saveCurrentDocument(); tl.editSourceExternal();"
      u" tl.publishFileFromMyLocalComputer(); tl.sendFileFromMyLocalComputerForReview(); tl.retryConnection();"
      u" tl.gotoDraftsPage()");
  // The three "editor forward" entries come from finishing later, saving and editing the source,
  // in that order; saving leaves no other entry.
  EXPECT_EQ(workspace_.calls,
            (std::vector<std::string>{"editor forward", "finish later", "editor forward", "editor forward",
                                      "edit source", "publish local", "send local", "retry", "drafts"}));
  // The source may be edited outside because the fixture's role allows it and the page, being
  // edited, answers editable.
  EXPECT_EQ(Run(u"[tl.showCZPageInfo(), tl.isInbox(), tl.canEditSourceExternal()].join()"), "true,false,true");
  workspace_.editable = false;
  EXPECT_EQ(Run(u"String(tl.canEditSourceExternal())"), "false");
  // A failed retry has told the user; the script goes on.
  workspace_.retryThrows = true;
  // The script yields 'on' only if the exception stopped inside the native and the next statement
  // ran.
  EXPECT_EQ(Run(u"tl.retryConnection(); 'on'"), "on");
}

TEST_F(WorkflowNativesTest, PrintingNewPagesAdministrationAndTheTutorial) {
  // Static, so that the lambdas reach it without a capture. It points at the workspace's own list,
  // which puts neighbour and workspace calls in one sequence.
  static std::vector<std::string>* calls = nullptr;
  calls = &workspace_.calls;
  WorkflowNeighbours& n = GetWorkflowNeighbours();
  n.administerSite = [](int index) { calls->push_back("administer " + std::to_string(index)); };
  n.ensureTutorialSite = [] { calls->push_back("tutorial site"); };
  n.tutorialStartPage = [] { return CString(u"http://tutorial.test/"); };
  workspace_.state = kWorkspaceBrowse;
  // While browsing, both commands go to the browser: 0 is page setup and 1 is printing.
  Run(u"tl.pageSetup(); tl.printCurrentDocument()");
  workspace_.state = kWorkspaceEdit;
  Run(u"tl.printPreviewCurrentDocument(); tl.adminCZ(); tl.openCZTutorialSite()");
  // The page shown is in no site, so it has no draft address.
  EXPECT_EQ(workspace_.calls,
            (std::vector<std::string>{"browser 0", "browser 1", "editor forward", "preview 2 no draft", "administer -1",
                                      "tutorial site", "go http://tutorial.test/ 010"}));
  // A new page: the create event, then the running page's document.
  workspace_.processed.clear();
  EXPECT_EQ(Run(u"String(tl.newCZDocument() === document)"), "true");
  EXPECT_EQ(workspace_.processed, std::vector<int>{kWorkspaceEventCreate});
  workspace_.outcome = false;
  // A create event that fails gives undefined without an error, and no document is fetched.
  EXPECT_EQ(Run(u"typeof tl.newCZDocument()"), "undefined");
  // The list belongs to the fixture and goes away with it, while this pointer lives on.
  calls = nullptr;
}

// The print items are offered for a browsed page only where the window
// browses and its browser shows one; without a workspace, for none.
TEST_F(WorkflowNativesTest, ThePrintItemsAskWhetherABrowsedPageIsShown) {
  // The inbox counts as browsing here, while editing answers false even though the browser shows a
  // page.
  const struct {
    int state;
    bool browsedPage;
    const char* expected;
  } cases[] = {
      {kWorkspaceBrowse, true, "true"},
      {kWorkspaceInBox, true, "true"},
      {kWorkspaceBrowse, false, "false"},
      {kWorkspaceEdit, true, "false"},
  };
  for (const auto& c : cases) {
    workspace_.state = c.state;
    workspace_.browsedPage = c.browsedPage;
    EXPECT_EQ(Run(u"String(tl.canPrintBrowsedPage())"), c.expected) << c.state << c.browsedPage;
  }
  g_workspace = nullptr;
  // Without a workspace this native answers false, where the action tests fail.
  EXPECT_EQ(Run(u"String(tl.canPrintBrowsedPage())"), "false");
}

TEST_F(WorkflowNativesTest, ImagesPickedAndEdited) {
  // Static for the lambda's sake: start leads to the local that notes where browsing began, and
  // pick is what the next browsing returns.
  static CString* start = nullptr;
  static CString pick;
  CString asked;
  start = &asked;
  GetWorkflowNeighbours().browseRemoteImage = [](const CString& from, CString& picked) {
    *start = from;
    picked = pick;
    // An empty pick stands for a browser closed without a choice.
    return !pick.IsEmpty();
  };
  pick = u"http://www.example.test/site/images/a.gif";
  // Relative only to a page a document window shows in its site; this
  // workspace has no such window.
  EXPECT_EQ(Run(u"tl.browseForImage()"), "http://www.example.test/site/images/a.gif");
  EXPECT_EQ(api_test::Utf8(asked), "http://www.example.test/site/");
  // The workspace keeps the full address of the pick for the next browsing.
  EXPECT_EQ(api_test::Utf8(workspace_.lastImage), "http://www.example.test/site/images/a.gif");
  pick = u"http://elsewhere.test/b.gif";
  EXPECT_EQ(Run(u"tl.browseForImage()"), "http://elsewhere.test/b.gif");
  pick = CString();
  // The brackets make the empty string visible and tell it apart from undefined, which would read
  // [undefined].
  EXPECT_EQ(Run(u"'[' + tl.browseForImage() + ']'"), "[]");
  start = nullptr;
  // Without a selected image only the draft comes forward.
  workspace_.calls.clear();
  Run(u"tl.editImage()");
  EXPECT_EQ(workspace_.calls, std::vector<std::string>{"editor forward"});
}

// Runs an action with a second top-level window open and looks at that window twice: during the
// event and after the call.
TEST_F(WorkflowNativesTest, OtherWindowsAreDisabledWhileTheWorkspaceWorks) {
  gdi::EnsureGuiApplication();
  auto* other = new CFrameWnd;
  ASSERT_TRUE(other->Create(nullptr, u"other", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}));
  // Makes the workspace look at this window while it processes the edit event.
  workspace_.watched = other->m_hWnd;
  Run(u"tl.doEditActionMenuItem()");
  EXPECT_FALSE(workspace_.windowEnabledMeanwhile);
  // Enabled again because RunWorkspaceEvent leaves the modal state before the script call returns.
  EXPECT_TRUE(::IsWindowEnabled(other->m_hWnd));
  // As usual for MFC frame windows, the object deletes itself once its window is destroyed, so no
  // delete follows.
  other->DestroyWindow();
  CWnd::DeleteTempMap();
}

}  // namespace
