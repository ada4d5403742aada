// Every editor window's workspace in the running program: one per window,
// the start page chosen at the first idle pass, states applied in idle time
// with the window's toolbars and message bar, and a loopback site browsed
// through the browse bar's script object, with its history and the drafts
// page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/page_notes.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/services/view_services.h"
#include "foundation/support/listener.h"
#include "media/browser/browse_pane.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/reg/registry.h"
#include "platform/win/input/window_input.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "testing/workspace_program.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/testing/in_place_document.h"
#include "workflow/workspace/workspace_event_neighbours.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

namespace {

// The begin (true) and end (false) of each toolbar switch, in order.
class ToolbarSwitchRecorder final : public Listener<WorkspaceManager*, bool> {
 public:
  // Appends the flag instead of counting, so a test can tell a complete switch, {true, false},
  // from a lone or reversed call. The test clears heard just before the step it measures.
  int ListenToMessage(WorkspaceManager*, bool begin) override {
    heard.push_back(begin);
    return 0;
  }
  std::vector<bool> heard;
};

// How often the panels that follow the selection are told of it.
class SelectionCounter final : public ICorvelSelectionListener {
 public:
  // Both arguments are ignored: a test sets heard back to 0 and then looks only at whether calls
  // arrived.
  void SelectionChanged(DWORD, ICorvelSelection*) override { ++heard; }
  int heard = 0;
};

// Adds to the running program's fixture the steps the tests below share: listing a site, going
// from a frame to its workspace, reading the browser's own address and running a script against a
// page.
class WorkspaceProgramTest : public WorkspaceRunningProgramTest {
 protected:
  // A site of the list served by the address, with its local folder.
  void AddSite(const char16_t* name, const CString& root) {
    // The folder's name is the site's name under scratch_/sites. The browsing test relies on this
    // when it writes report.doc straight into "sites/Test loopback".
    const std::filesystem::path local =
        std::filesystem::path(scratch_ / "sites") / pl::ToUtf8(std::u16string_view(name));
    std::filesystem::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = root;
    // The path ends in the site's name and so has no separator of its own; the backslash makes it
    // a folder prefix.
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_UseMetafile = false;
    // The list takes ownership, so site is empty after this call. Tests count on a new site
    // landing at the end of the list: they find it at GetCount() - 1, or at GetCount() - 2 once
    // another has followed.
    CSites::Get().AddSite(std::move(site));
  }

  // Gives null both for a null frame and for a frame whose workspace is of another type, so
  // callers can pass an unchecked cast result and assert once on what comes back.
  static WorkspaceManager* WorkspaceOf(CZCorvelFrame* frame) {
    return frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  }

  // Reads the address from the browser itself, which can differ from the workspace's CurrentURL()
  // while a page loads or when a placeholder is shown. Without a browser the result is empty, so a
  // polling condition may call this early.
  static CString BrowserURL(WorkspaceManager& workspace) {
    CString url;
    if (TLBrowser* browser = workspace.Browser()) browser->GetURL(url);
    return url;
  }

  // Makes the page the scripts' current document before running the text, because the script's tl
  // natives work without being handed a document. A failed run is recorded with its result text
  // and the caller goes on: ASSERT cannot be used in a function that returns a value.
  std::string Evaluate(CorvelDoc* page, const char16_t* script) {
    SetJSCurrentDocument(page);
    CString result;
    EXPECT_EQ(JSEvaluateInDocument(nullptr, page, script, u"workspace.js", CString(), 1, u"test", &result, 0, true,
                                   true, true, true, 0, false),
              0)
        << pl::ToUtf8(result.View());
    return pl::ToUtf8(result.View());
  }
};

TEST_F(WorkspaceProgramTest, EveryWindowHasOneWorkspaceFoundByItsWindow) {
  CZCorvelFrame* frame = OpenPage("one.html", "<html><body><p>one</p></body></html>");
  ASSERT_NE(frame, nullptr);
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr) << "the program gives every editor window its workspace";
  EXPECT_EQ(WorkspaceManager::FromWindow(frame), workspace);
  EXPECT_EQ(WorkspaceManager::FromWindow(frame->GetDocumentView()), workspace) << "a window inside the frame";
  // The constructor refuses by throwing a string literal, narrow for a second workspace and wide
  // for a window without a file state manager. The catch types must match these exactly, as a
  // char16_t literal is not caught as const char*.
  try {
    WorkspaceManager second(frame);
    ADD_FAILURE() << "a second workspace was made";
  } catch (const char* refusal) {
    EXPECT_STREQ(refusal, "Attempt to create second manager in the same window.");
  }
  // The refused constructor must leave the registration as it was: neither replaced by the
  // half-made object nor removed when that was abandoned.
  EXPECT_EQ(FindWorkspaceManager(frame->m_hWnd), workspace) << "the first stays registered";
  try {
    WorkspaceManager outside(app_->m_pMainWnd);
    ADD_FAILURE() << "the main window got a workspace";
  } catch (const char16_t* refusal) {
    EXPECT_EQ(std::u16string(refusal), u"WorkspaceManager: Couldn't find associated FileStateManager");
  }
}

// One row of the start page choice: three conditions and the page they lead to. The text in
// expected is turned into an address inside the test, since the server's port is known only once
// it runs.
struct StartCase {
  bool online;
  bool showWelcome;
  bool tutorialFirst;
  const char* expected;  // "offline", "welcome", "second site", "first site"
};

class WorkspaceStartTest : public WorkspaceProgramTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WorkspaceStartTest, TheFirstIdlePassChoosesTheStartPage) {
  const StartCase& c = GetParam();
  // The body carries the requested path as its title, so the four possible start pages differ
  // although one handler serves them all.
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>" + request.target + "</title></head><body>page</body></html>";
    return response;
  });
  const CString first(pl::FromUtf8(server.Url("/first/")));
  const CString second(pl::FromUtf8(server.Url("/second/")));
  AddSite(u"Test tutorial", first);
  AddSite(u"Test shop", second);
  // With only the two sites added here in the list, 7 is the index of neither, so the remembered
  // site cannot decide the result. The choice falls to the list's order and to which site is the
  // tutorial.
  pl::AppProfile().WriteProfileInt(u"Settings", u"LastCZSite", 7);
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", c.showWelcome);
  // Static, so that the hooks below can read them without a capture and they outlive this test's
  // body. They are assigned separately because a static is initialised once, while each row runs
  // its own server with its own addresses.
  static CString offline;
  static CString welcome;
  offline = CString(pl::FromUtf8(server.Url("/offline.htm")));
  welcome = CString(pl::FromUtf8(server.Url("/welcome.htm")));
  WorkspaceNeighbours& neighbours = GetWorkspaceNeighbours();
  neighbours.offlinePageURL = [] { return offline; };
  neighbours.buildWelcomePage = [](WorkspaceManager&) { return welcome; };
  // Two sites were just appended, so GetCount() - 2 is the first of them. Marking it as the
  // tutorial makes the start skip it and open the second; without the mark the first is opened.
  if (c.tutorialFirst) neighbours.tutorialSite = [] { return CSites::Get().GetAt(CSites::Get().GetCount() - 2); };
  SetWorkingOnline(c.online);

  // A window whose page was not opened by the user: made unseen.
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->OpenDocument(CString(), u"HTML", true, false));
  WorkspaceManager* workspace = WorkspaceOf(frame);
  // The start page is chosen in idle time, so the hooks, the settings and the online state all had
  // to be in place before the window was made.
  ASSERT_NE(workspace, nullptr);
  const std::string expected = c.expected;
  // Any text other than the three named here means the first site.
  const CString start = expected == "offline"       ? offline
                        : expected == "welcome"     ? welcome
                        : expected == "second site" ? second
                                                    : first;
  // The workspace's address is waited for first and the browser's apart from it below, because the
  // page loads after the workspace has settled on it.
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), start); }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View());
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
  EXPECT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), start); }, settling_)) << "the browser shows it";
  EXPECT_EQ(frame->GetViewMode(), kBrowseViewMode);
  EXPECT_FALSE(workspace->IsQueuedForIdle()) << "nothing is left to do";
}

// Each row changes a single flag of the row before, which shows the order of precedence: being
// offline wins over the welcome page, the welcome page wins over the sites, and among the sites
// the tutorial gives way to another.
INSTANTIATE_TEST_SUITE_P(Starts, WorkspaceStartTest,
                         ::testing::Values(StartCase{false, true, true, "offline"},
                                           StartCase{true, true, true, "welcome"},
                                           StartCase{true, false, true, "second site"},
                                           StartCase{true, false, false, "first site"}));

// The blank page the program makes as it starts gives way to the site's
// start page; a new page the user asks for later stays in the editor.
TEST_F(WorkspaceProgramTest, ANewPageTheUserAsksForIsEditedWhileTheStartBlankPageGivesWay) {
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Shop home</title></head><body>home</body></html>";
    return response;
  });
  const CString home(pl::FromUtf8(server.Url("/shop/")));
  AddSite(u"Test shop", home);
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", false);
  // The site just added is last in the list, so its index is the count less one; for a single site
  // that is 0.
  pl::AppProfile().WriteProfileInt(u"Settings", u"LastCZSite", CSites::Get().GetCount() - 1);
  // The blank page under test is the one made at program start, so the program is started again
  // with the site and both settings already stored. Window pointers must be fetched after this.
  StopProgram();
  StartProgram();
  ASSERT_GT(CSites::Get().GetCount(), 0) << "the site is kept";
  auto* first = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  WorkspaceManager* workspace = WorkspaceOf(first);
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), home); }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View());
  EXPECT_EQ(first->GetViewMode(), kBrowseViewMode);

  // File > New.
  app_->OnFileNew();
  // The new page becomes the active frame. The check that it differs from the first matters, as
  // the same frame would still be browsing the site's start page.
  auto* page = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page, first);
  // Idle passes run here, giving the workspace the chance to move to a start page; the checks that
  // follow show it did not.
  Settle();
  workspace = WorkspaceOf(page);
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit);
  EXPECT_EQ(page->GetViewMode(), kEditViewMode);
  // The title shows that the window holds a new unsaved page. Find gives -1 when the text is
  // absent.
  CString title;
  page->GetWindowText(title);
  EXPECT_NE(title.Find(u"Untitled-"), -1) << pl::ToUtf8(title.View());
}

TEST_F(WorkspaceProgramTest, StatesAreAppliedAtTheNextIdlePassOnlyAsLastRequested) {
  CZCorvelFrame* frame = OpenPage("states.html", "<html><body><p>states</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  EXPECT_FALSE(workspace->IsQueuedForIdle()) << "a pass with nothing pending leaves the idle queue";
  // Asks for nothing at all, yet the workspace still joins the idle queue once and leaves it after
  // the pass.
  workspace->ScheduleRefresh(false, false, false, false);
  EXPECT_TRUE(workspace->IsQueuedForIdle());
  Settle();
  EXPECT_FALSE(workspace->IsQueuedForIdle());

  std::vector<int> announced;
  // A local struct cannot use the test's variables directly, so it is handed a pointer to the
  // vector, which must be set before it starts listening.
  struct Ear : Listener<FrameWorkspace*, const StateChangeMsg*> {
    std::vector<int>* states = nullptr;
    int ListenToMessage(FrameWorkspace*, const StateChangeMsg* message) override {
      states->push_back(message->state);
      return 0;
    }
  } ear;
  ear.states = &announced;
  ear.ListenTo(&workspace->StateChanges());
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit) << "the page opened in the window is edited";
  EXPECT_EQ(frame->GetViewMode(), kEditViewMode);
  // Leaving the edit state takes effect in two steps. The request at once disables the other
  // windows and counts one switch in progress; the state itself changes at the idle pass, which
  // also undoes both.
  workspace->RequestState(kWorkspaceBrowse, false);
  EXPECT_TRUE(workspace->WindowsDisabled()) << "the other windows wait while the edit state is left";
  EXPECT_EQ(WorkspaceSwitchesInProgress(), 1);
  // Replaces the browse request still waiting. The pass then goes from edit straight to the
  // in-box, and the windows disabled by the first request are still enabled again.
  workspace->RequestState(kWorkspaceInBox, false);
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit) << "nothing changes before the pass";
  Settle();
  // Without this check an empty list would pass the next one, as zero matches equal zero entries.
  ASSERT_FALSE(announced.empty());
  // The number of in-box entries equals the number of all entries, so no other state was
  // announced. The cast gives both sides a signed type.
  EXPECT_EQ(std::count(announced.begin(), announced.end(), kWorkspaceInBox), static_cast<long>(announced.size()))
      << "the browse state requested first never shows";
  EXPECT_FALSE(workspace->WindowsDisabled());
  EXPECT_EQ(WorkspaceSwitchesInProgress(), 0);
  EXPECT_TRUE(frame->IsToolbarVisible(u"InBox_Toolbar")) << "online the in-box bar shows";
  EXPECT_FALSE(frame->IsToolbarVisible(kBrowserToolbarId));
  EXPECT_FALSE(frame->IsToolbarVisible(kBrowserAddressToolbarId));

  // Suspension holds back the pass but not the request: the browse state asked for meanwhile is
  // remembered.
  workspace->SetIdleSuspended(true);
  workspace->RequestState(kWorkspaceBrowse, false);
  Settle();
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceInBox) << "a suspended workspace waits";
  workspace->SetIdleSuspended(false);
  // Queues a pass after the suspension is lifted. No state is requested again, so the browse state
  // reached below comes from the request made while suspended.
  workspace->ScheduleRefresh(true, false, false, false);
  Settle();
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
}

TEST_F(WorkspaceProgramTest, AStateSwitchBringsEveryWindowsTitleUpToDate) {
  CZCorvelFrame* other = OpenPage("other.html", "<html><body><p>other</p></body></html>");
  CZCorvelFrame* frame = OpenPage("switched.html", "<html><body><p>switched</p></body></html>");
  ASSERT_NE(other, nullptr);
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  CString title;
  other->GetWindowText(title);
  ASSERT_NE(title.Find(u"other.html"), -1) << pl::ToUtf8(title.View());
  // Spoils the title of the window that is not switched. Only a refresh that reaches beyond the
  // switched window can bring it back, since the state is applied to the other frame.
  other->SetWindowText(u"stale");
  workspace->ApplyStateToFrame(kWorkspaceBrowse);
  CString now;
  other->GetWindowText(now);
  EXPECT_EQ(now, title) << "the other window's title is its own again";
}

TEST_F(WorkspaceProgramTest, TheWindowsToolbarsAndMessageBarFollowTheState) {
  CZCorvelFrame* frame = OpenPage("bars.html", "<html><body><p>bars</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  struct Case {
    bool online;
    int state;
    bool browserBar, addressBar, inBoxBar;
  };
  // Being offline takes away the address bar in the browse state, and in the in-box state it puts
  // the browser bar in place of the in-box bar.
  const Case cases[] = {
      {true, kWorkspaceBrowse, true, true, false},
      {false, kWorkspaceBrowse, true, false, false},
      {true, kWorkspaceInBox, false, false, true},
      {false, kWorkspaceInBox, true, false, false},
  };
  ToolbarSwitchRecorder switches;
  switches.ListenTo(&workspace->ToolbarSwitches());
  const std::vector<bool> beginThenEnd{true, false};
  for (const Case& c : cases) {
    SetWorkingOnline(c.online);
    // Every case starts from the editing state, so bars left up by the case before cannot satisfy
    // its checks.
    workspace->ApplyStateToFrame(kWorkspaceEdit);
    EXPECT_FALSE(frame->IsToolbarVisible(kBrowserToolbarId)) << "editing shows no browser bars";
    EXPECT_EQ(frame->GetViewMode(), kEditViewMode);
    switches.heard.clear();
    // Applying the state already in force must not switch toolbars: heard was just cleared and has
    // to stay empty. The change to c.state that follows must then add exactly one begin and one
    // end.
    workspace->ApplyStateToFrame(kWorkspaceEdit);
    EXPECT_TRUE(switches.heard.empty()) << "the editing rows are up already";
    workspace->ApplyStateToFrame(c.state);
    EXPECT_EQ(switches.heard, beginThenEnd) << c.online << c.state;
    EXPECT_EQ(frame->IsToolbarVisible(kBrowserToolbarId), c.browserBar) << c.online << c.state;
    EXPECT_EQ(frame->IsToolbarVisible(kBrowserAddressToolbarId), c.addressBar) << c.online << c.state;
    EXPECT_EQ(frame->IsToolbarVisible(u"InBox_Toolbar"), c.inBoxBar) << c.online << c.state;
    EXPECT_EQ(frame->GetViewMode(), kBrowseViewMode);
  }
  // The last case left the program offline; the steps below need the online set of bars.
  SetWorkingOnline(true);

  // An internal address loads no web page: the message bar takes the place of both browser bars
  // although the state is browse. Going to about:blank afterwards must reverse this.
  workspace->GoToURL(u"qvinternal:x", kWorkspaceBrowse, 0, 0);
  Settle();
  EXPECT_EQ(pl::ToUtf8(workspace->CurrentURL().View()), "qvinternal:x");
  EXPECT_TRUE(frame->IsSpecialMessageShown()) << "an internal message shows the message bar";
  EXPECT_TRUE(frame->SpecialMessageBar().IsWindowVisible());
  EXPECT_FALSE(frame->IsToolbarVisible(kBrowserToolbarId));
  EXPECT_FALSE(frame->IsToolbarVisible(kBrowserAddressToolbarId));
  workspace->GoToURL(u"about:blank", kWorkspaceBrowse, 0, 0);
  Settle();
  EXPECT_FALSE(frame->IsSpecialMessageShown());
  EXPECT_TRUE(frame->IsToolbarVisible(kBrowserToolbarId));
}

TEST_F(WorkspaceProgramTest, ALoopbackSiteIsBrowsedWithHistoryAndTheDraftsPageShows) {
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    // Served with a type of its own so that the browser has a file it cannot show; the test uses
    // it near the end for the placeholder page.
    if (request.target == "/archive.zip") {
      response.headers = {{"Content-Type", "application/zip"}};
      response.body = "PK";
      return response;
    }
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Page " + request.target + "</title></head><body><a href=\"two.htm\">two</a>" +
                    "<a href=\"qv:runCommand?doc=TemplateParams\">run</a></body></html>";
    return response;
  });
  const CString one(pl::FromUtf8(server.Url("/one.htm")));
  const CString two(pl::FromUtf8(server.Url("/two.htm")));
  AddSite(u"Test loopback", CString(pl::FromUtf8(server.Url("/"))));
  CZCorvelFrame* frame = OpenPage("browse.html", "<html><body><p>browse</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  ASSERT_NE(document, nullptr);
  Settle();

  workspace->GoToURL(one, kWorkspaceBrowse, 1, 0);
  // Waits until the browser is idle as well as at the address, so that the next command does not
  // interrupt a load and lose its history entry.
  ASSERT_TRUE(WaitFor([&] { return BrowserURL(*workspace) == one && !workspace->Browser()->IsBusy(); }, settling_));
  // The browse bar's commands act on the window's browser.
  Evaluate(document, (u"tl.getBrowser().openURL('" + std::u16string(two.View()) + u"')").c_str());
  ASSERT_TRUE(
      WaitFor([&] { return BrowserURL(*workspace) == two && URLsEqual(workspace->CurrentURL(), two); }, settling_));
  EXPECT_EQ(workspace->FileStateAddress(), two) << "the page-state machine follows the browser";
  ASSERT_NE(CZSiteManager::GetInstance().GetSiteForURL(two), nullptr);
  // One entry for each page visited, one.htm and two.htm. The first was reached through the
  // workspace and the second through a script, and both count.
  EXPECT_EQ(workspace->History().Entries().size(), 2u);
  EXPECT_EQ(workspace->LastBrowsedURL(), two);
  EXPECT_EQ(pl::ToUtf8(workspace->BrowseTitle().View()), "Page /two.htm");
  // The window's views brought up to date as the state is applied again
  // keep the browsed page's title on the window.
  workspace->ScheduleRefresh(true, false, false, false);
  Settle();
  CString windowTitle;
  frame->GetWindowText(windowTitle);
  EXPECT_GE(windowTitle.Find(u"Page /two.htm"), 0) << pl::ToUtf8(windowTitle.View());

  // The script moves back from two to one and then forward to two. The step back through the
  // workspace's own history below therefore starts at two and must land on one again.
  Evaluate(document, u"tl.getBrowser().backPage()");
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), one); }, settling_));
  Evaluate(document, u"tl.getBrowser().forwardPage()");
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), two); }, settling_));
  workspace->History().Back();
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), one); }, settling_))
      << "the window's own history too";

  // A page browsed with Ctrl and Shift held down: the finished drafts leave
  // the sent items list, the open ones stay.
  SentPublishedItemsList& sent = GetSentPublishedItemsList();
  sent.AddSentItem(one, u"Open draft", false);
  sent.AddPublishedItem(QVMessageQLNotifyPublish(u"ann", u"bo", u"Finished draft", u"Ann", u"ann@site.test",
                                                 std::time(nullptr), two, CString(), false));
  // Reads the list afresh at each call and returns copies of the titles, so the list before and
  // after the browsing can be compared.
  const auto titles = [&sent] {
    std::vector<std::string> kept;
    for (const SentPublishedItem& item : sent.GetList(false)) kept.push_back(pl::ToUtf8(item.title));
    return kept;
  };
  const std::vector<std::string> before = titles();
  // The finished draft must be listed at first, otherwise its absence later would prove nothing.
  ASSERT_NE(std::find(before.begin(), before.end(), "Finished draft"), before.end());
  BYTE keys[256] = {};
  // The high bit, 0x80, of a key's entry marks it as held down in the table SetKeyboardState
  // takes.
  keys[VK_CONTROL] = keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  workspace->GoToURL(two, kWorkspaceBrowse, 1, 0);
  // The keys stay down until the page has been reached, because the navigation may run after
  // GoToURL returns.
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), two); }, settling_));
  const BYTE released[256] = {};
  // Released so that the navigations below are plain ones and leave the sent items alone.
  SetKeyboardState(released);
  const std::vector<std::string> kept = titles();
  EXPECT_EQ(std::find(kept.begin(), kept.end(), "Finished draft"), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), "Open draft"), kept.end());
  // The links tried next must come from a site page, so the window goes back to one.htm first.
  workspace->GoToURL(one, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), one); }, settling_));

  // A site page's link to the program's commands is refused.
  EXPECT_EQ(workspace->OnBrowseLink(u"qv:welcome"), 0);
  // The answer is 0 for a refused link and for an obeyed one alike, as the drafts page's links
  // below show. The setting and the address are what tell the two apart.
  EXPECT_EQ(workspace->OnBrowseLink(u"qvinternal:dontshow=true"), 0);
  Settle();
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZWelcomePage", true)) << "not from a site page";
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), one)) << "nor does the site page go to the welcome page";

  // File > Drafts: the drafts page, generated into the user's folder.
  Evaluate(document, u"tl.gotoDraftsPage()");
  // Checked by kind of page rather than by address, and again only once the browser is idle, so
  // that the title read below is the finished page's.
  ASSERT_TRUE(
      WaitFor([&] { return IsDraftsPage(BrowserURL(*workspace)) && !workspace->Browser()->IsBusy(); }, settling_));
  EXPECT_TRUE(IsDraftsPage(workspace->CurrentURL()));
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
  CString title;
  workspace->Browser()->GetTitle(title);
  EXPECT_EQ(pl::ToUtf8(title.View()), "My Drafts");
  // Its own links may: the welcome page is turned on again.
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZWelcomePage", false);
  EXPECT_EQ(workspace->OnBrowseLink(u"qvinternal:dontshow=false"), 0);
  // The setting was written as false just before and the default given here is false too, so true
  // can only come from the link: dontshow=false means show.
  EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZWelcomePage", false));
  // The link carries host and path without a scheme; the part after qvbrowse: is opened as an http
  // address.
  EXPECT_EQ(workspace->OnBrowseLink(u"qvbrowse:" + CString(pl::FromUtf8(server.HostAndPath("/one.htm")))), 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), one); }, settling_))
      << "qvbrowse: browses over http";

  // The page information names the site and the sites inside it.
  AddSite(u"Test inner", CString(pl::FromUtf8(server.Url("/inner/"))));
  // Leaves only what the page information itself reports for the searches below.
  messages_.clear();
  EXPECT_TRUE(workspace->ShowPageInfo());
  EXPECT_NE(messages_.find("URL: " + server.Url("/one.htm") + "\n"), std::string::npos) << messages_;
  // The page lies in the site at the root. Test inner is listed as overlapping because its
  // address, /inner/, lies inside that root, although the page shown is not in it.
  EXPECT_NE(messages_.find("Test loopback (" + server.Url("/") + ")\n\nOverlapping sites:\n1. Test inner (" +
                           server.Url("/inner/") + ")"),
            std::string::npos)
      << messages_;

  // A site file the browser cannot show: the placeholder page names it.
  const CString archive(pl::FromUtf8(server.Url("/archive.zip")));
  workspace->GoToURL(archive, kWorkspaceBrowse, 1, 0);
  // The two addresses part here: the browser is at the placeholder page while the workspace goes
  // on reporting the archive, so commands still concern the file that was asked for.
  ASSERT_TRUE(WaitFor(
      [&] { return URLsEqual(BrowserURL(*workspace), GetPlaceholderPageURL()) && !workspace->Browser()->IsBusy(); },
      settling_));
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), archive));
  workspace->Browser()->GetTitle(title);
  EXPECT_EQ(pl::ToUtf8(title.View()), "archive.zip");

  // A link away from a Word document shown in place lets the document go;
  // a link away from another page leaves the pane's document alone.
  auto* pane = dynamic_cast<TLBrowserIEWin*>(workspace->Browser());
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(pane->PageView(), nullptr);
  auto inPlace = std::make_shared<InPlaceDocument>();
  // The window is still at the archive, not at a Word document, so following a link must leave
  // this hosted document in place.
  pane->PageView()->HostOfficeDocument(inPlace, u"doc");
  workspace->OnBrowseLink(two);
  EXPECT_EQ(pane->PageView()->HostedDocument(), inPlace);
  const CString report(pl::FromUtf8(server.Url("/report.doc")));
  pane->Navigate(report, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), report) && !pane->IsBusy(); }, settling_));
  // The weak pointer is taken before the test gives up its own reference in the move below. From
  // then on the pane holds the document, and expired() tells whether it let go.
  std::weak_ptr<HostedOfficeDocument> shown = inPlace;
  pane->PageView()->HostOfficeDocument(std::move(inPlace), u"doc");
  workspace->OnBrowseLink(two);
  EXPECT_TRUE(shown.expired()) << "the pane still holds the Word document it left";

  // What the workspace follows itself and what it leaves to the browser: a
  // site's file of a kind the program neither edits nor shows, and an
  // office file while its program is not installed.
  const std::vector<std::pair<std::string, bool>> tracked = {
      {"/one.htm", true},      {"/archive.zip?part=1", true}, {"/folder/", true},        {"/notes", true},
      {"/archive.zip", false}, {"/report.doc", false},        {"/report.doc#p2", false}, {"/deck.PPT", false},
  };
  // The kind is judged by the address's ending: a query after archive.zip makes it followed, while
  // a fragment as in report.doc#p2 does not. An upper case extension is refused as well, and
  // addresses without an extension are followed.
  for (const auto& [path, follows] : tracked)
    EXPECT_EQ(workspace->IsWorkspacePage(CString(pl::FromUtf8(server.Url(path)))), follows) << path;
  EXPECT_TRUE(workspace->IsWorkspacePage(u"http://elsewhere.test/archive.zip")) << "outside every site";
  // An empty CurVer key is enough for each program to count as installed. The report.doc refused
  // in the table above is followed once the keys exist.
  for (const char16_t* program : {u"Word", u"PowerPoint"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              (u"SOFTWARE\\Classes\\" + std::u16string(program) + u".Application\\CurVer").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  EXPECT_TRUE(workspace->IsWorkspacePage(report)) << "Word shows it in place";

  // New Page (cancelled), Edit Page and Remove Page of the document's draft
  // let it go too, before the window's page changes under it.
  WorkspaceEventNeighbours& events = GetWorkspaceEventNeighbours();
  // Kept so that the real dialog can be put back after the loop; the replacement answers false, as
  // a cancelled dialog does.
  const auto newDocumentDialog = events.showNewDocumentDialog;
  events.showNewDocumentDialog = [](CString&, bool) { return false; };
  std::ofstream(scratch_ / "sites/Test loopback/report.doc") << "draft";
  // The document must be dropped before each event acts, so each round browses to the report again
  // and hosts a new one: the event before may have moved the window elsewhere.
  for (const int event : {ws_event::kCreate, ws_event::kEdit, ws_event::kRemovePage}) {
    // Remove Page is tried on a page whose design note says draft; the other two events run before
    // the note is set.
    if (event == ws_event::kRemovePage) {
      ASSERT_TRUE(SetFileDesignNote(report, CString(note_keys::kCurrentState), u"draft"));
    }
    workspace->GoToURL(report, kWorkspaceBrowse, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), report) && !pane->IsBusy(); }, settling_))
        << "event " << event;
    auto held = std::make_shared<InPlaceDocument>();
    // Watches the document without owning it. After the move below only the pane's side keeps it
    // alive, so it expires as soon as the pane lets it go.
    std::weak_ptr<HostedOfficeDocument> watched = held;
    pane->PageView()->HostOfficeDocument(std::move(held), u"doc");
    // The yes answer holds for this one event and is taken back right after it, so that later
    // messages are not agreed to by accident.
    answer_ = IDYES;
    workspace->ProcessEvent(event);
    answer_ = IDOK;
    EXPECT_TRUE(watched.expired()) << "event " << event << ": " << messages_;
  }
  events.showNewDocumentDialog = newDocumentDialog;

  // A link of a presentation to one of its slides by number shows that
  // slide of the presentation.
  const CString deck(pl::FromUtf8(server.Url("/deck.ppt")));
  workspace->GoToURL(deck, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), deck) && !pane->IsBusy(); }, settling_));
  // From /deck.ppt the link to /12 is read as a slide number and becomes /deck.ppt#12. The
  // comparison is exact, so the fragment has to be there.
  EXPECT_EQ(workspace->OnBrowseLink(CString(pl::FromUtf8(server.Url("/12")))), 0);
  EXPECT_TRUE(WaitFor([&] { return workspace->CurrentURL() == deck + u"#12"; }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View());
  // Removes the whole key of each program, not just CurVer, so that later tests find the programs
  // not installed again.
  for (const char16_t* program : {u"Word", u"PowerPoint"})
    pl::RegDeleteKeyTree(HKEY_LOCAL_MACHINE,
                         (u"SOFTWARE\\Classes\\" + std::u16string(program) + u".Application").c_str());
}

// The script object's natives that start the window somewhere, give the
// browse pane the focus, name program pages and ask about outside editing,
// each run as a command script runs it, on the window's workspace.
TEST_F(WorkspaceProgramTest, TheScriptObjectsNativesActOnTheWindowsWorkspace) {
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Page " + request.target + "</title></head><body>page</body></html>";
    return response;
  });
  const CString one(pl::FromUtf8(server.Url("/one.htm")));
  const CString two(pl::FromUtf8(server.Url("/two.htm")));
  const CString picture(pl::FromUtf8(server.Url("/art.psd")));
  AddSite(u"Test one", CString(pl::FromUtf8(server.Url("/"))));
  AddSite(u"Test two", CString(pl::FromUtf8(server.Url("/two/"))));
  // Added in upper case while the picture's address ends in .psd, so the native must match
  // extensions without regard to case.
  app_->externalEditorExtensions.Add(u"PSD");
  CZCorvelFrame* frame = OpenPage("natives.html", "<html><body><p>natives</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  CorvelDoc* document = frame->DocumentViewDocument();
  ASSERT_NE(document, nullptr);
  Settle();
  // Requires address and state at the same moment, as one can change before the other.
  const auto at = [&](const CString& address, int state) {
    return WaitFor([&] { return URLsEqual(workspace->CurrentURL(), address) && workspace->CurrentState() == state; },
                   settling_);
  };
  workspace->GoToURL(one, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(at(one, kWorkspaceBrowse));

  // The tutorial page is a file in the program's welcome content folder, so the expected address
  // is a file URL and not one of the test server's.
  const CString tutorialPage = CString(pl::PathToFileURL((GetWelcomeContentFolder(true) + u"start.htm").View()));
  struct Case {
    const char* what;
    CString startAddress;
    int startState;
    std::u16string script;
    std::string answer;
    CString endAddress;
    int endState;
  };
  // The rows run in order in one window. GetLastSiteURL() is read here, while the table is built
  // with the window at one.htm, and not when its row runs.
  const std::vector<Case> cases = {
      {"a program page's friendly name", one, kWorkspaceBrowse,
       u"getFriendlyURLForRealURL('" + std::u16string(GetDraftsPageURL(false).View()) + u"')", "about:drafts", one,
       kWorkspaceBrowse},
      {"a site page has none", one, kWorkspaceBrowse,
       u"getFriendlyURLForRealURL('" + std::u16string(two.View()) + u"')", server.Url("/two.htm"), one,
       kWorkspaceBrowse},
      {"a page the program edits", one, kWorkspaceBrowse, u"shouldEditExternal()", "false", one, kWorkspaceBrowse},
      {"a file of an outside editor", picture, kWorkspaceBrowse, u"shouldEditExternal()", "true", picture,
       kWorkspaceBrowse},
      {"the welcome page's start with two sites goes to the last site", two, kWorkspaceBrowse, u"doWelcomePageStart()",
       "undefined", workspace->GetLastSiteURL(), kWorkspaceBrowse},
      {"a tutorial page beside its task", one, kWorkspaceBrowse, u"doTutorialStart('start.htm', '')", "undefined",
       tutorialPage, kWorkspaceBrowse},
      {"the focus to the browse pane leaves the InBox", two, kWorkspaceInBox, u"setFocusToBrowser()", "undefined", one,
       kWorkspaceBrowse},
  };
  for (const Case& test : cases) {
    // The last row needs a page in the browser to come back to. The window browses one.htm first
    // and then enters the in-box with two.htm, so giving the browser the focus must return to
    // one.htm.
    if (test.startState == kWorkspaceInBox) {
      workspace->GoToURL(one, kWorkspaceBrowse, 1, 0);
      ASSERT_TRUE(at(one, kWorkspaceBrowse)) << test.what;
    }
    workspace->GoToURL(test.startAddress, test.startState, 1, 0);
    ASSERT_TRUE(at(test.startAddress, test.startState)) << test.what;
    // The empty string in front turns any answer into text: a native that returns nothing gives
    // "undefined" and a boolean gives "true" or "false".
    EXPECT_EQ(Evaluate(document, (u"'' + CZWorkspaceManager.getManager()." + test.script).c_str()), test.answer)
        << test.what;
    EXPECT_TRUE(at(test.endAddress, test.endState))
        << test.what << ": " << pl::ToUtf8(workspace->CurrentURL().View()) << " " << workspace->CurrentState();
  }
}

// The browse pane may load a page while the user edits: the edited page
// stays the window's page.
TEST_F(WorkspaceProgramTest, ThePageEditedStaysTheWindowsPageWhileItsBrowserLoadsAnother) {
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Elsewhere</title></head><body>elsewhere</body></html>";
    return response;
  });
  const CString elsewhere(pl::FromUtf8(server.Url("/elsewhere.htm")));
  CZCorvelFrame* frame = OpenPage("kept.html", "<html><body><p>kept</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  ASSERT_EQ(workspace->CurrentState(), kWorkspaceEdit);
  const CString edited = workspace->FileStateAddress();
  // An empty address would make the comparison after the load meaningless.
  ASSERT_FALSE(edited.IsEmpty());

  // The browser is driven directly rather than through GoToURL, so the workspace learns of the
  // page only as the browser reports it and must not adopt it while editing.
  workspace->Browser()->Navigate(elsewhere, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(BrowserURL(*workspace), elsewhere) && !workspace->Browser()->IsBusy(); },
                      settling_));
  EXPECT_EQ(workspace->FileStateAddress(), edited);
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit);
}

// While the wizard sets up a new connection, a link into the new site goes
// to the site's start page; once the wizard is gone links go where they
// point.
TEST_F(WorkspaceProgramTest, ALinkIntoASiteBeingSetUpGoesToItsStartPage) {
  pl::LoopbackHttpServer server([](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>" + request.target + "</title></head><body>page</body></html>";
    return response;
  });
  const CString root(pl::FromUtf8(server.Url("/shop/")));
  const CString start = root + u"index.htm";
  const CString about = root + u"about.htm";
  CZCorvelFrame* frame = OpenPage("wizard.html", "<html><body><p>wizard</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();

  // The two values are filled in from inside the dialog. An answer of -1 means that the link was
  // never tried.
  bool wizardShown = false;
  int answer = -1;
  // Runs for each dialog shown and closes it with Cancel, so the command below can return. The
  // link is followed from in here because the site counts as being set up only while the wizard is
  // open; wizardShown keeps that to the first time.
  pl::SetDialogAutomation([&](HWND window) {
    auto* wizard = dynamic_cast<CZSiteWizDialog*>(CWnd::FromHandlePermanent(window));
    if (wizard && !wizardShown && wizard->IsNewConnection() && wizard->Site()) {
      wizardShown = true;
      // The address the user typed into the wizard.
      wizard->Site()->m_RootURL = root;
      // Asks for about.htm, but the browser is expected at index.htm of the same site, the start
      // page.
      answer = workspace->OnBrowseLink(about);
    }
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // Returns after the wizard has closed, so both values are ready on the next lines.
  EXPECT_EQ(workspace->OnFrameCommand(kCreateSiteMessage), 1);
  // The automation refers to this test's locals and must not outlive them.
  pl::SetDialogAutomation(nullptr);
  ASSERT_TRUE(wizardShown) << messages_;
  EXPECT_EQ(answer, 0) << "the workspace took the link";
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(BrowserURL(*workspace), start) && !workspace->Browser()->IsBusy(); }, settling_))
      << pl::ToUtf8(BrowserURL(*workspace).View());
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);

  // The same address as the link in the wizard, now reached itself: closing the wizard ended the
  // redirection.
  workspace->GoToURL(about, kWorkspaceBrowse, 1, 0);
  EXPECT_TRUE(
      WaitFor([&] { return URLsEqual(BrowserURL(*workspace), about) && !workspace->Browser()->IsBusy(); }, settling_))
      << "no site is being set up now";
}

// The editing toolbars the workspace switches by what is selected, as the
// program ships them.
using WorkspaceSelectionTest = WorkspaceProgramTest;

TEST_F(WorkspaceSelectionTest, APictureSelectedInTheEditorBringsTheImageToolbarAndTextTakesItAway) {
  // The picture must lie beside the page before the page is opened, so that its relative source is
  // found.
  std::filesystem::copy_file(pl::SourceDir() + "/samples/site/images/logo.gif", PagePath("pic.gif"));
  CZCorvelFrame* frame = OpenPage("pictures.html",
                                  "<html><body><p>Some text</p><p><img src=\"pic.gif\" width=\"40\" height=\"40\">"
                                  "</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  ASSERT_EQ(workspace->CurrentState(), kWorkspaceEdit);
  // The user clicks into the page.
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  Settle();
  CorvelDoc* page = view->GetCorvelDocument();
  // The text toolbar is up and the image toolbar down before the picture is selected, so the
  // change below is caused by the selection.
  ASSERT_TRUE(frame->IsToolbarVisible(kTextStateToolbarId));
  EXPECT_FALSE(frame->IsToolbarVisible(kImageToolbarId));

  // The picture selected as a click selects it: the element whole.
  Evaluate(page, u"var d = tl.getDocumentDOM(); d.setSelectedNode(d.getElementsByTagName('img')[0]); 1");
  ::Run* picture = view->GetSelectionRange()->start.run;
  ASSERT_NE(picture, nullptr);
  RunRange whole;
  // The script's selection supplies the picture's run. A span that begins and ends with that run
  // covers the picture and none of the text.
  whole.SetRunSpan(picture, picture);
  ASSERT_TRUE(view->SelectRunRange(whole));
  ASSERT_TRUE(WaitFor([&] { return frame->IsToolbarVisible(kImageToolbarId); }, settling_));
  EXPECT_FALSE(frame->IsToolbarVisible(kTextStateToolbarId));
  // Its items work on the selected picture.
  JSToolbarWnd* image = nullptr;
  // The list holds the toolbars of all live windows, so the one belonging to this frame is picked
  // out; image stays null if it has none or the bar is of another type.
  for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live())
    if (toolbars->Frame() == frame) image = dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(kImageToolbarId));
  ASSERT_NE(image, nullptr);
  // The buttons' enabled state is worked out afresh for the new selection before it is read.
  image->UpdateItems(true, false);
  for (const char16_t* item :
       {u"TL_Toolbar_Image_Crop", u"TL_Toolbar_Image_RotateRight", u"TL_Toolbar_Image_OutsideEditor",
        u"TL_Toolbar_Image_PointerHotspot", u"TL_Toolbar_Image_RectangleHotspot"}) {
    JSToolbarItemWnd* button = image->FindItemWnd(item);
    ASSERT_NE(button, nullptr) << pl::ToUtf8(std::u16string_view(item));
    EXPECT_TRUE(button->GetWnd()->IsWindowEnabled()) << pl::ToUtf8(std::u16string_view(item));
  }
  // A hotspot drawing tool, and the pointer that leaves it, as their
  // buttons choose them.
  Evaluate(page, u"tl.getDocumentDOM().insertObject('RectangleHotspot'); 1");
  EXPECT_EQ(ViewTrackingMode(), 5);
  Evaluate(page, u"tl.getDocumentDOM().insertObject('PointerHotspot'); 1");
  EXPECT_EQ(ViewTrackingMode(), 0);
  // A script's refresh of the window's panes tells the panels of the
  // selected picture again, which the state applied afresh alone does not.
  SelectionCounter panels;
  CorvelSelectionManager* selections = ViewSelectionManager();
  ASSERT_NE(selections, nullptr);
  SelectionListenerNode* node = nullptr;
  ASSERT_TRUE(SUCCEEDED(selections->AddListener(&panels, 1, &node, false)));
  Settle();
  // Calls caused by adding the listener or by earlier work have run by now and are not counted.
  panels.heard = 0;
  workspace->ScheduleRefresh(true, true, true, false);
  Settle();
  // A refresh by ScheduleRefresh leaves the panels untold, which makes any call counted after
  // refreshPanes() the script's doing.
  EXPECT_EQ(panels.heard, 0);
  Evaluate(page, u"CZWorkspaceManager.getManager().refreshPanes(); 1");
  Settle();
  EXPECT_GT(panels.heard, 0);
  EXPECT_EQ(view->GetSelectionRange()->start.run, picture) << "the picture stays selected";
  EXPECT_NE(view->GetViewSelection()->GetSelectedObjectItem(), nullptr);
  // The listener lives on the test's stack and has to leave the manager before it goes.
  selections->RemoveListener(node);

  Evaluate(page,
           u"var d = tl.getDocumentDOM(); var at = d.nodeToOffsets(d.getElementsByTagName('p')[0]);"
           u" d.setSelection(at[0] + 3, at[0] + 7); 1");
  // The offsets count source characters: three for the opening p tag, then four more, so the
  // selection covers "Some" in the first paragraph. With text selected the two toolbars trade
  // places again.
  ASSERT_TRUE(WaitFor([&] { return frame->IsToolbarVisible(kTextStateToolbarId); }, settling_));
  EXPECT_FALSE(frame->IsToolbarVisible(kImageToolbarId));
}

}  // namespace
