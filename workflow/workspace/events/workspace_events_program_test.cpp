// The workspace's page actions in the running program: a page of a site on
// a loopback FTP server, served over loopback HTTP and defined twice, for
// two users. The first edits it as a draft through the Page menu's
// commands (the server lock, the local copy, the editing view), saves it,
// finishes it later and opens it again from the drafts page; the second
// finds Edit greyed because someone else is editing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/newpage/new_document_dialog.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/strings/string_tables.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/validation/site_states.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "shell/dialogs/progress/progress.h"
#include "testing/loopback_ftp_site.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/actionbar/info_bar.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/pages/recent_pages.h"
#include "workflow/workspace/testing/in_place_document.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the program tests share unity batches.
namespace workspace_events_program_test {

namespace fs = std::filesystem;

class WorkspaceEventsProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/page.htm") << "<html><head><title>Shared page</title></head><body><p>live</p>"
                                                 << "</body></html>";
    std::ofstream(ftp_.root() + "/www/old.BAK") << "<html><body>backup</body></html>";
  }

  // The same server folder as a site of one user: its own web address
  // (the loopback host by another name) and its own local folder.
  fs::path AddUserSite(const char16_t* name, const std::string& root, const char16_t* user, const char16_t* email) {
    const fs::path local = fs::path(scratch_ / "sites") / pl::ToUtf8(std::u16string_view(name));
    fs::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = CString(pl::FromUtf8(root));
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_UseMetafile = false;
    site->m_UserAlias = user;
    site->m_FullName = user;
    site->m_EmailAddress = email;
    site->hasSharedSettings = true;
    site->editableFolders = {CString(u"/")};
    UseLoopbackFtp(site->m_RemoteAccess, ftp_.port());
    site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
    CSites::Get().AddSite(std::move(site));
    return local;
  }

  static WorkspaceManager* WorkspaceOf(CZCorvelFrame* frame) {
    return frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  }

  std::string Evaluate(CorvelDoc* page, const std::u16string& script) {
    SetJSCurrentDocument(page);
    CString result;
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"page-menu.js", CString(), 1, u"test", &result, 0, true, true,
                         true, true, 0, false);
    return pl::ToUtf8(result.View());
  }

  // A menu item's enabled script, as the menu asks it.
  std::string MenuItemScript(const char* id, const char* attribute) {
    const std::string menus = pl::ReadFileBytes(pl::SourceDir() + "/config/Menus/czmenus.xml");
    const size_t item = menus.find(std::string("id=\"") + id + "\"");
    EXPECT_NE(item, std::string::npos) << id;
    const size_t start = menus.find(std::string(attribute) + "=\"", item) + std::string(attribute).size() + 2;
    std::string script = menus.substr(start, menus.find('"', start) - start);
    for (size_t at = script.find("&amp;"); at != std::string::npos; at = script.find("&amp;"))
      script.replace(at, 5, "&");
    return script;
  }
  std::string RunMenuItem(CorvelDoc* page, const char* id, const char* attribute) {
    const std::string script = MenuItemScript(id, attribute);
    return Evaluate(page, std::u16string(pl::FromUtf8(script)));
  }

  QVVerIR::testing::FtpTestServer ftp_;
  // Serves the FTP folder, as the site's web server would.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
};

TEST_F(WorkspaceEventsProgramTest, APageIsEditedAsADraftFinishedLaterAndReopenedWhileTheOtherUserWaits) {
  const std::string annRoot = http_.Url("/");
  std::string boRoot = annRoot;
  boRoot.replace(boRoot.find("127.0.0.1"), 9, "localhost");
  const fs::path annLocal = AddUserSite(u"Test Ann", annRoot, u"Ann", u"ann@site.test");
  AddUserSite(u"Test Bo", boRoot, u"Bo", u"bo@site.test");
  const CString annPage(pl::FromUtf8(annRoot + "page.htm"));
  const CString boPage(pl::FromUtf8(boRoot + "page.htm"));

  CZCorvelFrame* annFrame = OpenPage("ann.html", "<html><body><p>ann</p></body></html>");
  WorkspaceManager* ann = WorkspaceOf(annFrame);
  ASSERT_NE(ann, nullptr);
  CorvelDoc* annDocument = annFrame->DocumentViewDocument();
  Settle();
  ann->GoToURL(annPage, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(ann->CurrentURL(), annPage) && !ann->Browser()->IsBusy(); }, settling_));

  // Page > Edit Page: the lock on the server, the local copy, the editor.
  EXPECT_EQ(RunMenuItem(annDocument, "TLMenu_Page_Edit", "enabled"), "true") << messages_;
  EXPECT_EQ(RunMenuItem(annDocument, "TLMenu_Page_FinishLater", "enabled"), "false") << "not while browsing";
  RunMenuItem(annDocument, "TLMenu_Page_Edit", "command");
  ASSERT_TRUE(WaitFor([&] { return ann->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  EXPECT_FALSE(ann->DraftOpened()) << "the editor took the draft: the browse pane has no outside-editing page to show";
  EXPECT_EQ(annFrame->GetViewMode(), kEditViewMode);
  const std::string lock = pl::ReadFileBytes(ftp_.root() + "/www/page.htm.LCK");
  EXPECT_NE(lock.find("Ann"), std::string::npos) << lock;
  EXPECT_NE(lock.find("ann@site.test"), std::string::npos) << lock;
  ASSERT_TRUE(fs::exists(annLocal / "page.htm"));
  EXPECT_EQ(PageFileStateOf(annPage), kStateDraft);

  // A page already on the server keeps its name: no naming dialog.
  CString name = u"untouched";
  EXPECT_TRUE(ann->ChoosePublishName(name, u"", false, true, false));
  EXPECT_EQ(name, u"untouched");

  // Saving the draft writes the local copy only.
  auto* draft = dynamic_cast<CorvelDoc*>(annFrame->GetActiveDocument());
  ASSERT_NE(draft, nullptr);
  EXPECT_EQ(draft->GetPathName().CompareNoCase(CZSiteManager::GetInstance().GetLocalPath(annPage, kLocationLocal)), 0)
      << "the editor shows the draft";
  const auto before = fs::last_write_time(annLocal / "page.htm");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  draft->SetModifiedFlag(TRUE);
  Evaluate(draft, u"tl.saveDocument(tl.getDocumentDOM())");
  EXPECT_GT(fs::last_write_time(annLocal / "page.htm"), before);
  EXPECT_NE(pl::ReadFileBytes(ftp_.root() + "/www/page.htm").find("live"), std::string::npos);

  // Closing the draft asks to save it first; Cancel leaves it as it is.
  draft->SetModifiedFlag(TRUE);
  answer_ = IDCANCEL;
  messages_.clear();
  EXPECT_EQ(ann->ProcessEvent(ws_event::kClose), 0);
  EXPECT_NE(messages_.find("page"), std::string::npos) << "the save prompt names the page: " << messages_;
  EXPECT_EQ(ann->RequestedState(), kWorkspaceEdit);
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/page.htm.LCK"));
  answer_ = IDOK;
  draft->SetModifiedFlag(FALSE);

  // Page > Finish Later: back to browsing, the draft and its lock kept.
  EXPECT_EQ(RunMenuItem(draft, "TLMenu_Page_FinishLater", "enabled"), "true");
  RunMenuItem(draft, "TLMenu_Page_FinishLater", "command");
  ASSERT_TRUE(WaitFor([&] { return ann->CurrentState() == kWorkspaceBrowse; }, settling_));
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/page.htm.LCK"));
  EXPECT_EQ(PageFileStateOf(annPage), kStateDraft);

  // The second user's window: someone else is editing, Edit is greyed.
  CZCorvelFrame* boFrame = OpenPage("bo.html", "<html><body><p>bo</p></body></html>");
  WorkspaceManager* bo = WorkspaceOf(boFrame);
  ASSERT_NE(bo, nullptr);
  Settle();
  bo->GoToURL(boPage, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(bo->CurrentURL(), boPage) && !bo->Browser()->IsBusy(); }, settling_));
  int reason = -1;
  EXPECT_FALSE(bo->CanProcessEvent(ws_event::kEdit, &reason));
  EXPECT_EQ(reason, kBlockSomeoneEditing);
  EXPECT_EQ(RunMenuItem(boFrame->DocumentViewDocument(), "TLMenu_Page_Edit", "enabled"), "false");

  // Removing one of the program's own files asks once more.
  const CString backup(pl::FromUtf8(boRoot + "old.BAK"));
  bo->GoToURL(backup, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(bo->CurrentURL(), backup) && !bo->Browser()->IsBusy(); }, settling_));
  answer_ = IDYES;
  messages_.clear();
  EXPECT_EQ(bo->ProcessEvent(ws_event::kRemovePage), 1) << messages_;
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"delete page/confirmDeleteMessage"))), std::string::npos);
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"delete page/deleteQuilloryFilesMessage"))),
            std::string::npos)
      << messages_;
  answer_ = IDOK;
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/old.BAK")) << "the program's own file goes outright";
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/_baks")) << "with no rollback copy";
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/old.BAK.LCK"));

  // The drafts page lists the draft held on this computer; its link opens
  // it for editing again.
  app_->GetFrameManager()->ActivateFrame(annFrame);
  Evaluate(annDocument, u"tl.gotoDraftsPage()");
  ASSERT_TRUE(WaitFor([&] { return IsDraftsPage(ann->CurrentURL()) && !ann->Browser()->IsBusy(); }, settling_));
  std::string draftsFile;
  ASSERT_EQ(pl::ToNative(pl::FileURLToPath(GetDraftsPageURL(false).View()), pl::PathLookup::kExisting, draftsFile), 0u);
  const std::string draftLink = "<a href=\"" + annRoot + "page.htm\" target=\"_top\">Shared page</a>";
  std::string draftsPage;
  EXPECT_TRUE(WaitFor(
      [&] {
        draftsPage = pl::ReadFileBytes(draftsFile);
        return draftsPage.find(draftLink) != std::string::npos;
      },
      settling_))
      << draftsPage;
  EXPECT_EQ(ann->ProcessEvent(ws_event::kOpenDraft), 0) << "the drafts page is no draft";
  // The link followed as a command script follows it.
  Evaluate(annDocument, u"tl.getBrowser().openURL('" + std::u16string(annPage.View()) + u"')");
  ASSERT_TRUE(WaitFor([&] { return ann->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  EXPECT_TRUE(URLsEqual(ann->CurrentURL(), annPage));

  // Deleting asks first; No keeps the draft and the page.
  answer_ = IDNO;
  messages_.clear();
  EXPECT_EQ(ann->ProcessEvent(ws_event::kDelete), 1);
  EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"workspace/confirm delete"))), std::string::npos)
      << messages_;
  answer_ = IDOK;
  EXPECT_TRUE(fs::exists(annLocal / "page.htm"));
  EXPECT_TRUE(fs::exists(ftp_.root() + "/www/page.htm"));
  EXPECT_EQ(PageFileStateOf(annPage), kStateDraft);
}

// Events that must not run while a site operation shows its progress, and
// the questions asked before an event changes anything.
TEST_F(WorkspaceEventsProgramTest, EventsWaitForProgressAndAskBeforeTheyAct) {
  CZCorvelFrame* frame = OpenPage("events.html", "<html><body><p>events</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZBrowseHint", true);
  // Every new-page dialog that opens is cancelled.
  pl::SetDialogAutomation([](HWND dialog) {
    if (dynamic_cast<NewCZDocumentDialog*>(CWnd::FromHandlePermanent(dialog)))
      SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  });
  {
    QVProgress running(0, 1, u"busy", u"busy", 60);
    PumpProgress();
    EXPECT_EQ(workspace->ProcessEvent(ws_event::kCreate), 0);
    EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZBrowseHint", true)) << "nothing ran";
    workspace->SetProcessDuringProgress();
    EXPECT_EQ(workspace->ProcessEvent(ws_event::kCreate), 0) << "the new-page dialog was cancelled";
    EXPECT_FALSE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZBrowseHint", true)) << "create ran once";
    pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZBrowseHint", true);
    EXPECT_EQ(workspace->ProcessEvent(ws_event::kCreate), 0);
    EXPECT_TRUE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZBrowseHint", true)) << "only one was let through";
  }
  EXPECT_EQ(workspace->ProcessEvent(ws_event::kCreate), 0);
  EXPECT_FALSE(pl::AppProfile().GetProfileBool(u"Settings", u"ShowCZBrowseHint", true))
      << "create hides the hint even when cancelled";
  pl::SetDialogAutomation(nullptr);

  // The script class: an unknown state name fails and changes nothing.
  CorvelDoc* page = frame->DocumentViewDocument();
  const std::string state = Evaluate(page, u"CZWorkspaceManager.getManager().getState()");
  EXPECT_NE(Evaluate(page, u"CZWorkspaceManager.getManager().setState('x'); 'went on'"), "went on")
      << "the failed native ends the script";
  EXPECT_EQ(Evaluate(page, u"CZWorkspaceManager.getManager().getState()"), state);
  EXPECT_EQ(Evaluate(page, u"CZWorkspaceManager.getManager().canGoBackInHistory()"), "false") << "no history yet";
  EXPECT_EQ(Evaluate(page, u"CZWorkspaceManager.getManager().getURL()"), pl::ToUtf8(workspace->CurrentURL().View()))
      << "the foreground window's workspace";
  // The recently published pages for the welcome page: a local file is
  // edited in place, a page of no site and no file browsed first.
  CString recentFile;
  WorkspaceManager::GetRecentPagesFilePath(recentFile);
  RecentPages recent(recentFile, URLsEqual);
  const std::string local = pl::ToUtf8(pl::PathToFileURL(pl::FromUtf8(scratch_.Write("local.htm", "<p>l</p>"))));
  recent.Add(u"Local page", CString(pl::FromUtf8(local)));
  recent.Add(u"Far page", u"http://far.example.test/far.htm");
  EXPECT_EQ(Evaluate(page, u"var p = CZWorkspaceManager.getManager().getRecentlyPublishedPages(); p.length + ':' + p"),
            "4:Far page,http://far.example.test/far.htm#browse,Local page," + local + "#edit");
  EXPECT_NE(Evaluate(page, u"CZWorkspaceManager.getURL(); 'went on'"), "went on")
      << "the prototype itself has no workspace";
}

// The page's file changes in brackets: the state timer runs every half
// second while one is open and every three minutes once the unmodified page
// is left alone. A link to a page that was never published opens it only
// when the user asks.
TEST_F(WorkspaceEventsProgramTest, FileChangesSpeedTheStateTimerAndANewPageOpensOnlyWhenAsked) {
  const fs::path local = AddUserSite(u"Test Ann", http_.Url("/"), u"Ann", u"ann@site.test");
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  CZCorvelFrame* frame = OpenPage("timer.html", "<html><body><p>timer</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  ASSERT_EQ(PageFileStateOf(page), kStateUnmodified);

  FileStateManager* machine = workspace->PageStateMachine();
  ASSERT_TRUE(WaitFor([&] { return !machine->HasPendingCheck(); }, settling_));
  EXPECT_EQ(workspace->RefreshTimerInterval(), 180000u) << "the page's first check is over";
  machine->SendFileChange(page, false, 3);
  machine->SendFileChange(page, false, 3);
  EXPECT_EQ(workspace->RefreshTimerInterval(), 500u);
  machine->SendFileChange(page, false, 5);
  EXPECT_EQ(workspace->RefreshTimerInterval(), 500u) << "one bracket is still open";
  machine->SendFileChange(page, false, 6);
  EXPECT_EQ(workspace->RefreshTimerInterval(), 180000u);
  machine->SendFileChange(page, false, 5);
  EXPECT_EQ(workspace->RefreshTimerInterval(), 180000u) << "a close without an open changes nothing";
  ASSERT_TRUE(WaitFor([&] { return !machine->HasPendingCheck(); }, settling_));
  workspace->SetTimerRefreshSuspended(true);
  workspace->OnRefreshTimer();
  EXPECT_FALSE(machine->HasPendingCheck()) << "suspended";
  workspace->SetTimerRefreshSuspended(false);
  // While an operation over every window runs, the tick waits.
  WorkspaceManager::BeginRunningOperation();
  workspace->OnRefreshTimer();
  EXPECT_FALSE(machine->HasPendingCheck()) << "an operation runs";
  WorkspaceManager::EndRunningOperation();
  EXPECT_EQ(WorkspaceManager::RunningOperationCount(), 0);
  workspace->OnRefreshTimer();
  EXPECT_TRUE(machine->HasPendingCheck()) << "the tick has the page checked again";

  // A page only on this computer: the user is asked before it is edited.
  std::ofstream(local / "fresh.htm") << "<html><head><title>Fresh</title></head><body>new</body></html>";
  std::ofstream(local / "fresh.htm.LCK") << "";
  const CString fresh(pl::FromUtf8(http_.Url("/fresh.htm")));
  ASSERT_TRUE(SetFileDesignNote(fresh, CString(note_keys::kCurrentState), CString(u"new")));
  ASSERT_EQ(PageFileStateOf(fresh), kStateNew);
  answer_ = IDNO;
  messages_.clear();
  EXPECT_EQ(workspace->OnBrowseLink(fresh), 0);
  EXPECT_EQ(messages_, pl::ToUtf8(LookupLocalizedString(u"workspace/link to unpublished")) + "\n");
  Settle();
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), page));
  answer_ = IDYES;
  EXPECT_EQ(workspace->OnBrowseLink(fresh), 0);
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  EXPECT_TRUE(URLsEqual(workspace->CurrentURL(), fresh));
  answer_ = IDOK;
}

// Counts the checks of the page that the machine starts.
class PageChecksStarted final : public FileStateManager::FileChangeListener {
 public:
  explicit PageChecksStarted(FileStateManager* machine) : machine_(machine) {
    ListenTo(&FileStateManager::FileChangeListeners());
  }
  int ListenToMessage(FileStateManager* sender, const FileStateManager::FileChangeMessage& message) override {
    if (sender == machine_ && message.kind == 3 && !message.before) ++count;
    return 0;
  }
  int count = 0;

 private:
  FileStateManager* machine_;
};

// The window's refresh asks the server about its page again, and first
// checks that the page's site may still be used: a site whose folder has
// gone from the server is switched off.
TEST_F(WorkspaceEventsProgramTest, ARefreshAsksAboutThePageAgainAndSwitchesOffASiteWhoseFolderHasGone) {
  AddUserSite(u"Test Ann", http_.Url("/"), u"Ann", u"ann@site.test");
  CSiteInfo* site = CSites::Get().FindSiteByName(CString(u"Test Ann"));
  ASSERT_NE(site, nullptr);
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  CZCorvelFrame* frame = OpenPage("refresh.html", "<html><body><p>refresh</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  FileStateManager* machine = workspace->PageStateMachine();
  ASSERT_TRUE(WaitFor([&] { return !machine->HasPendingCheck() && !workspace->IsQueuedForIdle(); }, settling_));

  PageChecksStarted checks(machine);
  workspace->ScheduleRefresh(true, false, false, false);
  ASSERT_TRUE(WaitFor([&] { return !workspace->IsQueuedForIdle(); }, settling_));
  EXPECT_EQ(checks.count, 1) << "the page is asked about again";
  EXPECT_EQ(site->GetConnectionState(), kSiteEnabled) << messages_;

  fs::rename(ftp_.root() + "/www", ftp_.root() + "/moved");
  workspace->ScheduleRefresh(true, false, false, false);
  ASSERT_TRUE(WaitFor([&] { return !workspace->IsQueuedForIdle(); }, settling_));
  EXPECT_EQ(site->GetConnectionState(), kSiteStateRemoteFolderMissing) << messages_;
  EXPECT_EQ(checks.count, 1) << "nothing is asked of a site switched off";
}

// Printing a draft while it is edited: the window's hidden print view loads
// the draft's own file, which it then prints from.
TEST_F(WorkspaceEventsProgramTest, PrintingAnEditedDraftLoadsItsFileIntoTheWindowsHiddenPrintView) {
  AddUserSite(u"Test Ann", http_.Url("/"), u"Ann", u"ann@site.test");
  const CString page(pl::FromUtf8(http_.Url("/page.htm")));
  CZCorvelFrame* frame = OpenPage("print.html", "<html><body><p>print</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  // While the browse pane holds a document in place that is not the page,
  // Edit leaves the page alone.
  auto* pane = dynamic_cast<TLBrowserIEWin*>(workspace->Browser());
  ASSERT_TRUE(pane != nullptr && pane->PageView() != nullptr);
  auto held = std::make_shared<InPlaceDocument>();
  pane->PageView()->HostOfficeDocument(held, u"doc");
  EXPECT_EQ(workspace->ProcessEvent(ws_event::kEdit), 0);
  EXPECT_EQ(PageFileStateOf(page), kStateUnmodified) << "no draft taken";
  EXPECT_EQ(pane->PageView()->HostedDocument(), held);
  pane->PageView()->HostOfficeDocument(nullptr, CString());
  ASSERT_EQ(workspace->ProcessEvent(ws_event::kEdit), 1) << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  auto* draft = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
  ASSERT_NE(draft, nullptr);

  Evaluate(draft, u"tl.printPreviewCurrentDocument()");
  ThumbnailBrowserView* view = workspace->GetPrintView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(::GetParent(view->m_hWnd), frame->m_hWnd);
  EXPECT_FALSE(::IsWindowVisible(view->m_hWnd));
  EXPECT_EQ(::GetDlgCtrlID(view->m_hWnd), static_cast<int>(kThumbnailBrowserId));
  CString draftFile;
  GetDraftFileURL(page, kStateDraft, draftFile);
  EXPECT_EQ(view->CurrentURL(), draftFile);
  EXPECT_TRUE(WaitFor([&] { return view->GetState() == ThumbnailBrowserView::kLoaded; }, settling_));
  EXPECT_EQ(workspace->GetPrintView(), view) << "one view for the window";
}

std::vector<std::string> g_outsideLaunches;

// A file another process holds locked for writing, as an outside editor
// holds the file it edits, until the holder goes.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path) {
    if (pipe(locked_) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      const int fd = open(path.c_str(), O_RDWR);
      struct flock lock = {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      const char ready = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
      if (write(locked_[1], &ready, 1) != 1) _exit(1);
      char done = 0;
      if (read(release_[0], &done, 1) != 1) _exit(1);
      _exit(0);
    }
    char ready = 0;
    holds_ = child_ > 0 && read(locked_[0], &ready, 1) == 1 && ready == 'y';
  }
  ~HeldFile() {
    if (child_ > 0) {
      const char done = 'x';
      if (write(release_[1], &done, 1) == 1) waitpid(child_, nullptr, 0);
    }
    for (int fd : {locked_[0], locked_[1], release_[0], release_[1]})
      if (fd >= 0) close(fd);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool Holds() const { return holds_; }

 private:
  int locked_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

// A draft edited in another program: the browse pane shows the
// outside-editing page naming the draft, the page's link opens the draft
// there again, and once the other program has let the file go the window
// edits the draft itself; an editor that cannot be started is named.
TEST_F(WorkspaceEventsProgramTest, ADraftEditedInAnotherProgramShowsItsPageAndComesBackToTheEditor) {
  const std::string root = http_.Url("/");
  AddUserSite(u"Test Ann", root, u"Ann", u"ann@site.test");
  const CString page(pl::FromUtf8(root + "page.htm"));
  CZCorvelFrame* frame = OpenPage("outside.html", "<html><body><p>outside</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  Settle();
  workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); }, settling_));
  g_outsideLaunches.clear();
  GetWorkspaceNeighbours().findEditorForFile = [](CString& editor, const CString&) {
    editor = u"/opt/editors/htmledit";
    return true;
  };
  GetWorkspaceNeighbours().launchExternalEditor = [](const CString&, const CString& file) {
    g_outsideLaunches.push_back(pl::ToUtf8(file.View()));
    return 0;
  };

  workspace->EditSourceExternally();
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  ASSERT_EQ(g_outsideLaunches.size(), 1u) << messages_;
  EXPECT_TRUE(WorkspaceManager::IsLaunchInExternalEditor(page));
  ASSERT_TRUE(WaitFor(
      [&] {
        CString shown;
        workspace->Browser()->GetURL(shown);
        return URLsEqual(shown, GetExternalEditPageURL()) && !workspace->Browser()->IsBusy();
      },
      settling_));
  CString title, source;
  workspace->Browser()->GetTitle(title);
  EXPECT_EQ(pl::ToUtf8(title.View()), "page.htm");
  workspace->Browser()->GetSource(source);
  EXPECT_NE(source.Find(u"qv:launchapp"), -1) << pl::ToUtf8(source.View());

  // A role without outside editing refuses the link; the other program
  // still holds the file, so the window does not take it back either (the
  // user told the question to go on editing not to ask again).
  pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, u"workspace/continue editing", u"TRUE");
  CZGroupSettings* role = GetGroupSettingsForSite(CZSiteManager::GetInstance().GetSiteForURL(page));
  ASSERT_NE(role, nullptr);
  const bool outsideEditing = role->edit_enable_ext_source_edit;
  role->edit_enable_ext_source_edit = false;
  {
    CString draftFile;
    GetDraftFileURL(page, kStateDraft, draftFile);
    std::string draftPath;
    ASSERT_EQ(pl::ToNative(pl::FileURLToPath(draftFile.View()), pl::PathLookup::kExisting, draftPath), 0u);
    const HeldFile held(draftPath);
    ASSERT_TRUE(held.Holds());
    messages_.clear();
    EXPECT_EQ(workspace->OnBrowseLink(u"qv:launchapp"), 0);
    EXPECT_EQ(g_outsideLaunches.size(), 1u) << "the role refused the other program";
    EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"workspace/cannot external source edit"))),
              std::string::npos)
        << messages_;
    EXPECT_NE(messages_.find(pl::ToUtf8(LookupLocalizedString(u"workspace/close external app"))), std::string::npos)
        << messages_;
    EXPECT_TRUE(WorkspaceManager::IsLaunchInExternalEditor(page)) << "the file is held: the mark stays";
  }
  role->edit_enable_ext_source_edit = outsideEditing;

  // Its link: the draft again in the other program, then back here.
  EXPECT_EQ(workspace->OnBrowseLink(u"qv:launchapp"), 0);
  EXPECT_EQ(g_outsideLaunches.size(), 2u);
  EXPECT_EQ(g_outsideLaunches.back(), g_outsideLaunches.front()) << "the same draft file";
  EXPECT_FALSE(WorkspaceManager::IsLaunchInExternalEditor(page)) << "the file was free: the mark is taken off";
  ASSERT_TRUE(WaitFor([&] { return frame->GetViewMode() == kEditViewMode; }, settling_)) << messages_;
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit);

  // An editor that cannot be started is named, and the page stays here.
  GetWorkspaceNeighbours().launchExternalEditor = [](const CString&, const CString& file) {
    g_outsideLaunches.push_back(pl::ToUtf8(file.View()));
    return 1;
  };
  messages_.clear();
  workspace->EditSourceExternally();
  EXPECT_EQ(g_outsideLaunches.size(), 3u);
  EXPECT_NE(messages_.find("/opt/editors/htmledit"), std::string::npos) << messages_;
  EXPECT_FALSE(WorkspaceManager::IsLaunchInExternalEditor(page)) << "the mark is taken off again";
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit);
}

}  // namespace workspace_events_program_test

namespace workspace_events_program_test {

// Page > Delete from Server turns a page into its newest rollback copy; a
// script's condition refuses publishing.
TEST_F(WorkspaceEventsProgramTest, TheActionBarDeleteFromServerAndAScriptConditionWorkInTheWindow) {
  AddUserSite(u"Test Ann", http_.Url("/"), u"Ann", u"ann@site.test");
  for (const char* name : {"gone.htm", "free.htm"})
    std::ofstream(ftp_.root() + "/www/" + name)
        << "<html><head><title>" << name << "</title></head><body>x</body></html>";
  std::ofstream(ftp_.root() + "/www/page.htm.LCK") << "Bo <b>||bo@site.test";
  pl::AppProfile().WriteProfileBool(u"Settings", u"ShowCZBrowseHint", true);
  CZCorvelFrame* frame = OpenPage("bar.html", "<html><body><p>bar</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  auto* bar = dynamic_cast<InfoBar*>(frame->InfoBar());
  ASSERT_NE(bar, nullptr) << "the frame has the action bar";
  Settle();
  const auto browse = [&](const char* name) {
    const CString address(pl::FromUtf8(http_.Url(std::string("/") + name)));
    workspace->GoToURL(address, kWorkspaceBrowse, 1, 0);
    return WaitFor([&] { return URLsEqual(workspace->CurrentURL(), address) && !workspace->Browser()->IsBusy(); },
                   settling_);
  };
  CString shown;

  // Someone else's lock: his name, escaped, links to a mail to him.
  ASSERT_TRUE(browse("page.htm"));
  ASSERT_TRUE(WaitFor(
      [&] {
        bar->Link().GetLinkText(shown);
        return shown.Find(u"mailto:") >= 0;
      },
      settling_))
      << pl::ToUtf8(shown);
  EXPECT_NE(shown.Find(u"<a href=\"mailto:bo@site.test\">Bo &lt;b&gt;</a>"), -1) << pl::ToUtf8(shown);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->ImageId(), 1024);
  RECT barPlace;
  RECT panePlace;
  bar->GetWindowRect(&barPlace);
  frame->GetBrowser(false)->ViewWindow()->GetWindowRect(&panePlace);
  EXPECT_LE(barPlace.bottom, panePlace.top) << "above the pane";

  // A free page: the browse hint; Page > Delete from Server keeps it as the
  // newest rollback copy.
  ASSERT_TRUE(browse("gone.htm"));
  ASSERT_TRUE(WaitFor(
      [&] {
        bar->Link().GetLinkText(shown);
        return shown == LookupLocalizedString(u"action bar/info/startup browse hint");
      },
      settling_))
      << pl::ToUtf8(shown);
  CorvelDoc* document = frame->DocumentViewDocument();
  EXPECT_EQ(RunMenuItem(document, "TLMenu_Page_DeleteFromServer", "enabled"), "true") << messages_;
  answer_ = IDYES;
  RunMenuItem(document, "TLMenu_Page_DeleteFromServer", "command");
  answer_ = IDOK;
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/gone.htm")) << messages_;
  EXPECT_FALSE(fs::exists(ftp_.root() + "/www/gone.htm.LCK"));
  bool kept = false;
  if (fs::exists(ftp_.root() + "/www/_baks"))
    for (const auto& entry : fs::directory_iterator(ftp_.root() + "/www/_baks"))
      kept = kept || entry.path().filename().string().rfind("gone.htm.0001.", 0) == 0;
  EXPECT_TRUE(kept) << "the page is the newest rollback copy";

  // A condition a script registers refuses publishing the draft.
  ASSERT_TRUE(browse("free.htm"));
  document = frame->DocumentViewDocument();
  RunMenuItem(document, "TLMenu_Page_Edit", "command");
  ASSERT_TRUE(WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  auto* draft = dynamic_cast<CorvelDoc*>(frame->GetActiveDocument());
  ASSERT_NE(draft, nullptr);
  EXPECT_TRUE(workspace->CanProcessEvent(ws_event::kPublish));
  EXPECT_EQ(Evaluate(draft,
                     u"var refusal = {receive: function(m, e) { return false; }};"
                     u"FileStateManager.registerCondition(refusal, true, 'publish');"
                     u"String(FileStateManager.getManager().precheckConditions('publish'))"),
            "true");
  EXPECT_FALSE(workspace->CanProcessEvent(ws_event::kPublish)) << "Publish is refused";
  Evaluate(draft, u"FileStateManager.removeCondition(refusal, true, 'publish')");
  EXPECT_TRUE(workspace->CanProcessEvent(ws_event::kPublish));
  answer_ = IDYES;
  workspace->ProcessEvent(ws_event::kClose);
  answer_ = IDOK;
}

// Site > Manage Sites switches the page's site off: the bar gives the
// reason in place of what the page allows.
TEST_F(WorkspaceEventsProgramTest, ASiteSwitchedOffInManageSitesPutsItsReasonInTheBar) {
  AddUserSite(u"Test Ann", http_.Url("/"), u"Ann", u"ann@site.test");
  CZCorvelFrame* frame = OpenPage("off.html", "<html><body><p>off</p></body></html>");
  WorkspaceManager* workspace = WorkspaceOf(frame);
  ASSERT_NE(workspace, nullptr);
  auto* bar = dynamic_cast<InfoBar*>(frame->InfoBar());
  ASSERT_NE(bar, nullptr);
  Settle();
  const CString address(pl::FromUtf8(http_.Url("/page.htm")));
  workspace->GoToURL(address, kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), address) && !workspace->Browser()->IsBusy(); },
                      settling_));
  CString format, reason, shown;
  GetLocalizedString(format, u"action bar/site disbled/Disable Site Info");
  reason.Format(format.GetString(), u"Test Ann");
  ASSERT_TRUE(WaitFor(
      [&] {
        bar->Link().GetLinkText(shown);
        return !shown.IsEmpty();
      },
      settling_));
  ASSERT_NE(shown, reason);

  pl::SetDialogAutomation([](HWND window) {
    const auto click = [window](int id) {
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    };
    // The only site is the selected row.
    if (dynamic_cast<ManageCZSiteDialog*>(CWnd::FromHandlePermanent(window)))
      click(ManageCZSiteDialog::kEnableDisableId);
    if (!pl::DialogEnded(window)) click(IDOK);
  });
  messages_.clear();
  RunMenuCommandIn(frame->DocumentViewDocument(), u"TLMenu_Site_ManageSites");
  CString warning;
  GetLocalizedString(format, u"action bar/site disabled/Disable Site Info/warn user");
  warning.Format(format.GetString(), u"Test Ann");
  EXPECT_NE(messages_.find(pl::ToUtf8(warning.View())), std::string::npos) << messages_;
  EXPECT_EQ(CSites::Get().FindSiteByName(u"Test Ann")->GetConnectionState(), kSiteSwitchedOff);
  ASSERT_TRUE(WaitFor(
      [&] {
        bar->Link().GetLinkText(shown);
        return shown == reason;
      },
      settling_))
      << pl::ToUtf8(shown);
  EXPECT_TRUE(bar->IsVisible());
}

}  // namespace workspace_events_program_test
