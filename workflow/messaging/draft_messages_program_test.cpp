// Drafts carry their history between two users' programs over one
// loopback FTP site: the metadata and waiting-draft notice Ann's program
// writes raise Bo's inbox when his drafts page refreshes the sites, his
// window's status bar shows Ann as the sender with her comment once he opens
// the draft, and once Ann publishes, her sent list shows the draft published
// and Bo's notice is gone at his next refresh.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/states/file_states.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/input/window_widget.h"
#include "script/api/sites/site_script_neighbours.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/records/admin_settings.h"
#include "shell/app/frames/status/cz_status_bar.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "shell/app/frames/status/status_panes.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/sidebar/cz_sidebar_browser.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/shared_settings_file.h"
#include "testing/workspace_program.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/draft_ownership.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/sent_published_list.h"
#include "workflow/messaging/site_message_sync.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/messaging/ui/report_list.h"
#include "workflow/messaging/ui/workflow_console_dialog.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the program tests share unity batches.
namespace draft_messages_program_test {

namespace fs = std::filesystem;

constexpr char16_t kAnn[] = u"ann@shop.test";
constexpr char16_t kBo[] = u"bo@shop.test";
// Begins with a slash because it is both appended to the FTP server's root folder and given to
// http_ as a request path; the two name the same file.
constexpr char kDraftPath[] = "/QVWIP/about_1/about.htm";
constexpr char kHubName[] = "qlhub0123456789abcdef.qsi";

// Plays two users' programs inside one process. A site name has one entry at a time, so changing
// user means calling Profile again with the same name, which replaces the site with the other
// user's definition of it. What passes from one user to the other lies on the loopback FTP server,
// and http_ serves that same folder to the window. Dialogs that come up are recorded in shown_ and
// shownTitles_ and closed with OK, so tests clear those lists before the step they want to watch.
class DraftMessagesProgramTest : public WorkspaceRunningProgramTest {
 protected:
  // Each user keeps his sent list in his own data folder; the window's
  // workspace checks the inbox before the user list is read or written.
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(scratch_ / "userdata");
    GetAppNeighbours().isMultiUserConfiguration = [] { return true; };
    userData_ = CString(pl::FromNative(scratch_ / "userdata")) + u"\\";
    dataRoot_ = scratch_ / "userdata";
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = userData_;
      return true;
    };
    // The optional dialogs are read and closed as shown.
    pl::SetDialogAutomation([this](HWND dialog) {
      // The texts are read before OK is sent, since the click can end the dialog and take its
      // controls away. A dialog still open afterwards gets its messages pumped so that it can
      // finish.
      shownTitles_.push_back(pl::ToUtf8(dlgtest::TextOf(dialog)));
      shown_.push_back(pl::ToUtf8(dlgtest::TextOf(GetDlgItem(dialog, kOptionalMessageId))));
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
    });
    // SendForReview writes messages and no page, so the draft copy has to be on the server
    // beforehand. The bodies differ, draft against live, so a test can tell which of the two files
    // it reads.
    fs::create_directories(fs::path(server_.root()) / "QVWIP/about_1");
    std::ofstream(server_.root() + kDraftPath) << "<html><head><title>About us</title></head><body>draft</body></html>";
    std::ofstream(server_.root() + "/about.htm")
        << "<html><head><title>About us</title></head><body>live</body></html>";
    frame_ = OpenPage("any.htm", "<html><body>x</body></html>");
    ASSERT_NE(frame_, nullptr);
    workspace_ = dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame_->m_hWnd));
    ASSERT_NE(workspace_, nullptr);
    Settle();
  }
  void TearDown() override {
    profiles_.clear();
    WorkspaceRunningProgramTest::TearDown();
  }

  // One user's program's definition of a site on a loopback server, with
  // shared settings read from the site's settings file. A profile of the
  // same name replaces the former.
  CSiteInfo* Profile(const char16_t* user, const char16_t* alias, const char16_t* name = u"Shop",
                     const CString& root = u"http://shop.test/", QVVerIR::testing::FtpTestServer* server = nullptr) {
    std::unique_ptr<LoopbackFtpSiteEntry>& entry = profiles_[name];
    // The former entry has to go first. An assignment alone would build the new site while the old
    // one of the same name is still listed, and the search by name below could return the old one.
    // A pointer from an earlier call is of no use afterwards, which is why the tests take ann and
    // bo anew.
    entry.reset();
    // Alias and site name form the folder, AnnShop for Ann's Shop, so two users of one site have
    // separate local copies. The publishing test writes into AnnShop by that name.
    const fs::path local = scratch_ / (pl::ToUtf8(alias) + pl::ToUtf8(name));
    fs::create_directories(local);
    entry = std::make_unique<LoopbackFtpSiteEntry>(CString(name), (server ? *server : server_).port(), local.string());
    CSiteInfo* site = CSites::Get().FindSiteByName(CString(name));
    if (!site) return nullptr;
    // The shared settings file with the users' role, on the server and in
    // the local copy: the window reads it as it checks the site.
    for (const fs::path& folder : {fs::path((server ? *server : server_).root()) / "_qv", local / "_qv"})
      WriteSharedSettingsFile(folder, kHubName, "Shop", "Editors", {"<guard_index_filename value='index.htm' />"});
    site->m_HubFileName = CString(pl::FromUtf8(kHubName));
    site->m_RootURL = root;
    site->m_EmailAddress = user;
    site->m_UserAlias = alias;
    site->m_FullName = alias;
    site->m_GroupName = u"Editors";
    auto* settings = dynamic_cast<CZAdminSettings*>(site->GetAdminSettings());
    if (!settings) return nullptr;
    settings->guard_index_filename = u"index.htm";
    // CollectInboxDrafts passes over a site whose settings do not count as loaded from a file, so
    // the flag is set by hand here.
    settings->loaded_from_file = true;
    return site;
  }

  // A message file put straight into a folder of the server.
  static void Drop(QVVerIR::testing::FtpTestServer& server, QVMessage& message, const CString& folder,
                   const std::string& id) {
    // Writing the file past the message manager leaves its cache without the message, as if
    // another program had sent it; a later synchronisation has to find it. Binary mode keeps the
    // written bytes as they are.
    CString text;
    message.Write(text, folder, CString(pl::FromUtf8(id)), std::time(nullptr));
    const fs::path place = fs::path(server.root()) / pl::ToUtf8(folder);
    fs::create_directories(place);
    std::ofstream(place / id, std::ios::binary) << pl::ToUtf8(text);
  }

  // Ann's draft of the page for the recipients, sent at the time, with a
  // notice for each recipient; the metadata's key.
  static CString DropDraft(QVVerIR::testing::FtpTestServer& server, QVMessageManager& manager, const CString& page,
                           const std::set<CString>& recipients, std::time_t sent, const std::string& id,
                           const CString& sender = kAnn) {
    DraftVersion version;
    version.sender = sender;
    version.recipients = recipients;
    version.timeSent = sent;
    version.fileList = {{u"Page",
                         page.Left(page.ReverseFind(u'/') + 1) + u"QVWIP/" + CString(pl::FromUtf8(id)) + u"/" +
                             page.Mid(page.ReverseFind(u'/') + 1),
                         page, true}};
    QVMessageQLWIPMetaData metaData(sender);
    metaData.AddVersion(version);
    Drop(server, metaData, manager.GetWIPRoot(), "wipMeta." + id + ".qsi");
    // This text is also what each notice carries as its reference, so it must equal the path under
    // which the store files the metadata; otherwise the notice leads to no draft.
    const CString key = manager.GetWIPRoot() + CString(pl::FromUtf8("wipMeta." + id + ".qsi"));
    // Notices share one file name and are kept apart by the mailbox folder. With no recipients the
    // loop writes none, and the draft exists as metadata alone.
    for (const CString& recipient : recipients) {
      QVMessageQLNotifyWIP notice(sender, recipient, key, u"Page", version.fileList.front().filenameWip, 0);
      Drop(server, notice, manager.GetMailboxFolder(recipient), "notifyWIP." + id + ".qsi");
    }
    return key;
  }

  // What Ann's send leaves on the server: the draft's metadata and a
  // notice in Bo's mailbox; her sent list records it.
  void SendForReview(CSiteInfo& ann) {
    QVMessageManager* manager = SiteMessageManagerOf(ann);
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(ann, false);
    // A failed assertion leaves this helper and not the test that called it, which then goes on to
    // its own checks.
    ASSERT_TRUE(manager && io) << messages_;
    DraftVersion version;
    version.sender = kAnn;
    version.recipients = {CString(kBo)};
    version.comment = u"Please check the prices";
    version.timeSent = std::time(nullptr);
    version.fileList = {{CString(u"About us"), Draft(), Page(), true}};
    QVMessageQLWIPMetaData metaData(kAnn);
    metaData.AddVersion(version);
    // The metadata is sent first because the notice is built from its path and write count, which
    // belong to the stored message.
    ASSERT_EQ(manager->SendToFolder(metaData, manager->GetWIPRoot(), *io, true), kMessageDone);
    QVMessageQLNotifyWIP notice(kAnn, kBo, metaData.GetPath(), u"About us", Draft(), metaData.writeCount);
    ASSERT_EQ(manager->SendToUser(notice, kBo, *io, false), kMessageDone);
    GetSentPublishedItemsList().AddSentItem(Page(), u"About us", true);
  }

  // Bo's program, Ann and Bo known to the site, with its sidebar serving
  // the window; null when it does not.
  CZSidebarBrowser* BosSidebar(CSiteInfo*& bo) {
    // Ann's profile is needed just long enough to put her full name into the site's user list.
    // Bo's profile then takes the same site's place, and his LoadSiteUsers reads the list back.
    CSiteInfo* ann = Profile(kAnn, u"Ann", u"Shop", Web());
    if (!ann) return nullptr;
    ann->LoadSiteUsers(true);
    ann->SetSiteUser(SiteUserRecord(kAnn, u"Ann Archer", u"Editors", 0));
    ann->PublishSiteUsers();
    bo = Profile(kBo, u"Bo", u"Shop", Web());
    if (!bo) return nullptr;
    bo->LoadSiteUsers(true);
    auto* sidebar = dynamic_cast<CZSidebarBrowser*>(FindFloaterByID(kSidebarPanelId, false));
    if (!sidebar) return nullptr;
    app_->GetFrameManager()->ActivateFrame(frame_);
    return WaitFor([&] { return sidebar->Workspace() == workspace_; }, settling_) ? sidebar : nullptr;
  }
  // The row of Ann's draft among those sent to the user; -1 when none.
  int SentRow(CZSidebarBrowser& sidebar) {
    MyPagesTreeView& tree = sidebar.Tree();
    for (int row = 0; row < tree.RowCount(); ++row)
      if (tree.ItemAt(row)->kind == kMyPagesSentDraft && URLsEqual(tree.ItemAt(row)->address, Draft())) return row;
    return -1;
  }

  // The drafts page, as its toolbar button shows it: the workspace first
  // refreshes every site's drafts. The new inbox items it announced.
  int ShowDraftsPage() {
    shown_.clear();
    RunCommandFile("drafts.htm", "tl.gotoDraftsPage();");
    Settle();
    // The count is known only from the dialog's text, so the message is formatted for 1 to 9 and
    // compared with what was shown. 0 means that no dialog matched, which would also be the result
    // for ten or more.
    for (int count = 1; count < 10; ++count) {
      CString text;
      FormatLocalizedString(text, u"workspace/new inbox items", count);
      for (const std::string& dialog : shown_)
        if (dialog == pl::ToUtf8(text.View())) return count;
    }
    return 0;
  }
  std::string DraftsPageText() const {
    std::string file;
    if (pl::ToNative(pl::FileURLToPath(GetDraftsPageURL(false).View()), pl::PathLookup::kExisting, file) != 0)
      return std::string();
    return pl::ReadFileBytes(file);
  }

  const SentPublishedItem* SentEntry(SentItemState state) {
    for (const SentPublishedItem& item : GetSentPublishedItemsList().GetList(false))
      if (item.state == state && item.url == Page()) return &item;
    return nullptr;
  }

  CString Web() const { return CString(pl::FromUtf8(http_.Url("/"))); }
  CString Page() const { return CString(pl::FromUtf8(http_.Url("/about.htm"))); }
  CString Draft() const { return CString(pl::FromUtf8(http_.Url(kDraftPath))); }

  // The user's own data folder, where his sent list lives.
  void UseDataOf(const char16_t* alias) {
    const fs::path folder = dataRoot_ / pl::ToUtf8(alias);
    fs::create_directories(folder);
    userData_ = CString(pl::FromNative(folder.string())) + u"\\";
  }

  // Static because the function set for getUserDataFolder captures nothing. It reads the value at
  // each call, so UseDataOf changes the folder without replacing the function.
  static inline CString userData_;
  fs::path dataRoot_;
  QVVerIR::testing::FtpTestServer server_;
  // Serves the files under the FTP server's root, so whatever is uploaded can be browsed at once,
  // with no copying between. It stands after server_ because its handler reads server_.root():
  // members are destroyed in reverse order, so the handler's owner goes first.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(server_.root() + request.target);
    return response;
  }};
  std::map<std::u16string, std::unique_ptr<LoopbackFtpSiteEntry>> profiles_;
  std::vector<std::string> shown_;
  std::vector<std::string> shownTitles_;
  CZCorvelFrame* frame_ = nullptr;
  WorkspaceManager* workspace_ = nullptr;
};

// One draft goes through its whole life, with the program changing hands at the calls of Profile:
// Ann sends, Bo reads, Ann publishes, Bo looks again. The messages pass between them on the
// server, so each part depends on what the part before it left there. The sent list is different:
// this test does not call UseDataOf, so both users work with one data folder.
TEST_F(DraftMessagesProgramTest, ADraftSentByOneUserReachesAnotherUsersInboxAndStatusBarUntilPublished) {
  CSiteInfo* ann = Profile(kAnn, u"Ann", u"Shop", Web());
  ASSERT_NE(ann, nullptr) << messages_;
  ann->LoadSiteUsers(true);
  ann->SetSiteUser(SiteUserRecord(kAnn, u"Ann Archer", u"Editors", 0));
  ann->PublishSiteUsers();
  SendForReview(*ann);
  const SentPublishedItem* sent = SentEntry(SentItemState::work_in_progress);
  ASSERT_NE(sent, nullptr) << "Ann's sent list holds the draft";
  EXPECT_EQ(sent->recipientEMail, CString(kBo));
  std::vector<SentDraft> sentDrafts;
  ASSERT_NE(GetWorkspaceNeighbours().sentDrafts, nullptr);
  GetWorkspaceNeighbours().sentDrafts(sentDrafts);
  ASSERT_EQ(sentDrafts.size(), 1u);
  EXPECT_TRUE(sentDrafts.front().tracked);
  EXPECT_EQ(sentDrafts.front().draftAddress, Draft());
  EXPECT_EQ(sentDrafts.front().recipients, std::vector<CString>{CString(kBo)});

  CSiteInfo* bo = Profile(kBo, u"Bo", u"Shop", Web());
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(ShowDraftsPage(), 1) << "the inbox count rises at Bo's refresh";
  EXPECT_NE(DraftsPageText().find(pl::ToUtf8(Draft().View())), std::string::npos) << "listed for review";
  // Read after the refresh and before the inbox query, so that the sender can come out as the full
  // name Ann published and not as her mail address.
  bo->LoadSiteUsers(true);
  std::vector<DraftToReview> inbox;
  ASSERT_NE(GetWorkspaceNeighbours().draftsToReview, nullptr);
  GetWorkspaceNeighbours().draftsToReview(inbox);
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(inbox.front().draftAddress, Draft());
  EXPECT_EQ(inbox.front().sender, CString(u"Ann Archer"));
  ASSERT_NE(GetWorkflowNeighbours().hasDraftTracking, nullptr);
  EXPECT_TRUE(GetWorkflowNeighbours().hasDraftTracking(Page()));
  EXPECT_EQ(GetDraftOwnership(Draft(), true), kOwnershipLastRecipient);
  {
    QVMessageQLWIPMetaData* draft = FindWIPMetaDataForFile(Draft());
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*bo, false);
    ASSERT_TRUE(draft && io);
    // The lock is given back at once, since the steps that follow expect a draft nobody holds. In
    // between, the ownership query has to tell this user's own lock from one held by somebody
    // else.
    ASSERT_EQ(SiteMessageManagerOf(*bo)->Lock(*io, *draft, bo->m_UserAlias, kBo), kMessageDone);
    EXPECT_EQ(GetDraftOwnership(Draft(), false), kOwnershipLockedByMe);
    ASSERT_EQ(SiteMessageManagerOf(*bo)->Unlock(*io, *draft, kBo), kMessageDone);
  }

  // Bo opens the draft from his drafts page: his window's status bar
  // tells who sent it and why.
  EXPECT_EQ(workspace_->OnBrowseLink(Draft()), 0) << messages_;
  CZStatusBar& bar = frame_->StatusBar();
  EXPECT_TRUE(
      WaitFor([&] { return workspace_->CurrentState() == kWorkspaceInBox && bar.paneState == kPaneDraft; }, settling_))
      << "state " << workspace_->CurrentState() << ", pane " << bar.paneState << "\n"
      << messages_;
  EXPECT_EQ(bar.DraftPane().ControlText(kDraftSender), CString(u"Ann Archer"));
  EXPECT_EQ(bar.DraftPane().ControlText(kDraftComment), CString(u"Comment: Please check the prices"));

  // A new profile needs its store filled again, so the refresh has to bring Ann's own draft back
  // before it can be looked up by its page address. The count is ignored: she is the sender and
  // has no notice.
  ann = Profile(kAnn, u"Ann", u"Shop", Web());
  ASSERT_NE(ann, nullptr);
  ShowDraftsPage();
  ASSERT_NE(FindWIPMetaDataForFile(Page()), nullptr) << "Ann's store read her draft again";
  EXPECT_EQ(GetDraftOwnership(Page(), false), kOwnershipOther);
  // The page under review is not taken for editing while its draft's
  // metadata is on the server.
  workspace_->GoToURL(Page(), kWorkspaceBrowse, 1, 0);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace_->CurrentURL(), Page()) && !workspace_->Browser()->IsBusy(); },
                      settling_));
  // 0 means the event was refused; the page's state must stay other than draft as well, or the
  // refusal would have come too late. In the publishing test, where no draft is under review yet,
  // the same event is accepted.
  EXPECT_EQ(workspace_->ProcessEvent(ws_event::kEdit), 0) << messages_;
  Settle();
  EXPECT_NE(workspace_->CurrentState(), kWorkspaceEdit);
  EXPECT_NE(PageFileStateOf(Page()), kStateDraft);
  EXPECT_TRUE(GetSentPublishedItemsList().NotifyPublished(Page(), false));
  EXPECT_NE(SentEntry(SentItemState::published_WIP), nullptr) << "Ann's own entry, without a notice to herself";
  EXPECT_EQ(SentEntry(SentItemState::work_in_progress), nullptr);
  sentDrafts.clear();
  GetWorkspaceNeighbours().sentDrafts(sentDrafts);
  ASSERT_FALSE(sentDrafts.empty());
  EXPECT_EQ(sentDrafts.front().kind, SentDraft::kPublished);
  EXPECT_EQ(sentDrafts.front().person, CString(u"Ann"));
  // The metadata gives Delete its folder and id, and must not be used once Delete has run. With it
  // gone, Bo's notice refers to nothing, which is what his next refresh has to notice.
  QVMessageQLWIPMetaData* published = FindWIPMetaDataForFile(Page());
  CString folder, id;
  SplitMessagePath(published->GetPath(), folder, id);
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*ann, false);
  ASSERT_EQ(SiteMessageManagerOf(*ann)->Delete(folder, id, *io), kMessageDone) << "the published draft's metadata";

  bo = Profile(kBo, u"Bo", u"Shop", Web());
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(ShowDraftsPage(), 0);
  // Looks through the folders of all users instead of asking for Bo's mailbox, so a leftover
  // message shows wherever it lies. The folder named list is passed over, and so is anything that
  // is not a folder.
  const fs::path boxes = fs::path(server_.root()) / "_qv/ql3beta/messaging/users";
  for (const fs::directory_entry& box : fs::directory_iterator(boxes)) {
    if (box.path().filename() == "list" || !box.is_directory()) continue;
    for (const fs::directory_entry& file : fs::directory_iterator(box.path()))
      EXPECT_NE(file.path().extension(), ".qsi") << "a notice left: " << file.path();
  }
  inbox.clear();
  GetWorkspaceNeighbours().draftsToReview(inbox);
  EXPECT_TRUE(inbox.empty());
  EXPECT_EQ(DraftsPageText().find(pl::ToUtf8(Draft().View())), std::string::npos) << "no longer listed";
}

// My Pages lists a draft another user sent only once the sidebar's refresh
// has read the inbox, and its tooltip names the sender.
TEST_F(DraftMessagesProgramTest, ADraftSentToTheUserAppearsInMyPagesAtTheSidebarsRefreshWithItsSender) {
  CSiteInfo* bo = nullptr;
  CZSidebarBrowser* sidebar = BosSidebar(bo);
  ASSERT_NE(sidebar, nullptr) << messages_;
  sidebar->Refresh();
  ASSERT_EQ(SentRow(*sidebar), -1);
  // Ann's send, while Bo's program runs.
  SendForReview(*bo);
  sidebar->Refresh();
  EXPECT_EQ(SentRow(*sidebar), -1) << "not before the inbox is read again";

  // Sends what a click on the button would send, with the button as source. This path reads the
  // inbox, where the plain Refresh() calls above rebuild the tree from what is already known.
  sidebar->SendMessage(WM_COMMAND, MAKEWPARAM(kSidebarRefreshCommand, BN_CLICKED),
                       reinterpret_cast<LPARAM>(sidebar->RefreshButton().m_hWnd));
  ASSERT_TRUE(WaitFor([&] { return SentRow(*sidebar) > 0; }, settling_)) << messages_;
  const CString tip = sidebar->Tree().TooltipText(SentRow(*sidebar));
  EXPECT_NE(tip.Find(u"Ann Archer"), -1) << pl::ToUtf8(tip);
}

// The workspace's own refresh of drafts and inbox, which finds Ann's draft,
// tells the sidebar: My Pages lists the draft at the program's next idle
// turn, not inside that refresh.
TEST_F(DraftMessagesProgramTest, TheWorkspacesRefreshFindingADraftRebuildsMyPagesOnceIdle) {
  CSiteInfo* bo = nullptr;
  CZSidebarBrowser* sidebar = BosSidebar(bo);
  ASSERT_NE(sidebar, nullptr) << messages_;
  sidebar->Refresh();
  ASSERT_EQ(SentRow(*sidebar), -1);
  // Bo's site entry is passed since it is the one the program holds for Shop at this point; the
  // messages still name Ann as sender.
  SendForReview(*bo);

  workspace_->RefreshDraftsAndInbox(false);
  EXPECT_EQ(SentRow(*sidebar), -1) << "nothing rebuilt inside the workspace's refresh";
  EXPECT_TRUE(sidebar->RebuildPending()) << messages_;
  ASSERT_TRUE(WaitFor([&] { return SentRow(*sidebar) > 0; }, settling_)) << messages_;
  EXPECT_FALSE(sidebar->RebuildPending());
}

// At namespace level because the function set for pickRecipients captures nothing. The test resets
// it before use, as it keeps its content for the whole program run.
RecipientChoice g_reviewChoice;

// Ann sends her draft to Bo, who publishes it from his window with its
// Publish event; Ann's refresh then finds her entry published by Bo. Her
// page new to the site stays one of her own drafts once the other is sent.
TEST_F(DraftMessagesProgramTest, ADraftSentForReviewIsPublishedByItsRecipientAndAnnsListSaysSo) {
  // Ann and Bo get data folders of their own here, so that her entry can turn published only
  // through what Bo leaves on the server and not through a shared sent list. The folder is set
  // before the profile each time.
  UseDataOf(u"Ann");
  CSiteInfo* ann = Profile(kAnn, u"Ann", u"Shop", Web());
  ASSERT_NE(ann, nullptr) << messages_;
  ann->LoadSiteUsers(true);
  ann->SetSiteUser(SiteUserRecord(kAnn, u"Ann Archer", u"Editors", 0));
  ann->SetSiteUser(SiteUserRecord(kBo, u"Bo Brand", u"Editors", 0));
  ann->PublishSiteUsers();
  g_reviewChoice = RecipientChoice();
  g_reviewChoice.recipients = {CString(kBo)};
  g_reviewChoice.comment = u"Ready when you are";
  GetWorkspaceNeighbours().pickRecipients = [](CSiteInfo*, const CString&, bool, RecipientChoice& choice) {
    choice = g_reviewChoice;
    return true;
  };

  workspace_->GoToURL(Page(), kWorkspaceBrowse, 1, 0);
  // The address alone can change before the page has loaded, so the browser must be idle too
  // before the edit event is raised.
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace_->CurrentURL(), Page()) && !workspace_->Browser()->IsBusy(); },
                      settling_));
  ASSERT_NE(workspace_->ProcessEvent(ws_event::kEdit), 0) << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace_->CurrentState() == kWorkspaceEdit; }, settling_)) << messages_;
  const fs::path annLocal = scratch_ / "AnnShop";
  // Written once editing has begun, straight into Ann's local copy. The words "by Ann" are in
  // neither page that SetUp put on the server, so finding them later proves whose text travelled.
  std::ofstream(annLocal / "about.htm") << "<html><head><title>About us</title></head><body>by Ann</body></html>";
  // A page new to the site, as File > New makes it.
  const std::string starter =
      scratch_.Write("fresh.htm", "<html><head><title>Fresh</title></head><body></body></html>");
  CString fresh;
  NewFile(fresh, CString(pl::FromUtf8(http_.Url("/fresh.htm"))), CString(), CString(), 0,
          CString(pl::FromNative(starter)), false, false, nullptr);
  ASSERT_FALSE(fresh.IsEmpty()) << messages_;
  std::vector<LocalDraftItem> own;
  CollectLocalDrafts(own);
  std::string held;
  for (const LocalDraftItem& item : own)
    held += (item.isNew ? "new " : "draft ") + pl::ToUtf8(item.address.View()) + "\n";
  // One comparison covers number, order and kind: the new page comes first because
  // CollectLocalDrafts asks for new pages before drafts.
  EXPECT_EQ(held, "new " + pl::ToUtf8(fresh.View()) + "\ndraft " + pl::ToUtf8(Page().View()) + "\n");

  messages_.clear();
  ASSERT_TRUE(workspace_->SendDraft(Page())) << messages_;
  ASSERT_NE(SentEntry(SentItemState::work_in_progress), nullptr) << messages_;
  // The page under review is no longer one of her drafts; the new one is.
  own.clear();
  CollectLocalDrafts(own);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_TRUE(own.front().isNew);
  EXPECT_EQ(own.front().address, fresh);
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(frame_->m_hWnd) != FALSE; }, settling_))
      << "Ann's window takes input again after the send";
  // Her window follows the draft she sent; its details open its history.
  CZStatusBar& bar = frame_->StatusBar();
  ASSERT_TRUE(WaitFor([&] { return bar.paneState == kPaneTracking; }, settling_))
      << "pane " << bar.paneState << " state " << workspace_->CurrentState();
  const HWND details = GetDlgItem(bar.TrackingPane().m_hWnd, kPaneDetailsButton);
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(IsWindowVisible(details));
  shownTitles_.clear();
  // A press and release of the mouse on the button, as the user gives them.
  QWidget* host = pl::WidgetOf(details);
  ASSERT_NE(host, nullptr);
  QWidget* button = host->findChild<QAbstractButton*>();
  ASSERT_NE(button, nullptr);
  const QPointF middle(button->width() / 2.0, button->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, middle, button->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  // Qt expects the buttons still held after the event, so the press names the left button and the
  // release none.
  QMouseEvent release(QEvent::MouseButtonRelease, middle, button->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(button, &release);
  Settle();
  EXPECT_EQ(shownTitles_, std::vector<std::string>{"Document Tracking"});
  QVMessageQLWIPMetaData* sent = FindWIPMetaDataForFile(Page());
  ASSERT_NE(sent, nullptr);
  // With false this is the draft's location; the inbox test passes true and gets the page's. It is
  // copied to a CString because the metadata goes with Ann's profile, while Bo opens the address
  // later.
  const CString draft = sent->GetPrimaryFileLocation(false);
  // Web() ends in a slash. Dropping one character fewer than its length keeps that slash, so the
  // rest, /QVWIP/ and what follows, can be put after the server's root folder.
  EXPECT_NE(pl::ReadFileBytes(server_.root() + pl::ToUtf8(draft.Mid(Web().GetLength() - 1).View())).find("by Ann"),
            std::string::npos)
      << "the review copy on the server is Ann's draft";

  UseDataOf(u"Bo");
  CSiteInfo* bo = Profile(kBo, u"Bo", u"Shop", Web());
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(ShowDraftsPage(), 1);
  EXPECT_EQ(workspace_->OnBrowseLink(draft), 0) << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace_->CurrentState() == kWorkspaceInBox; }, settling_))
      << "state " << workspace_->CurrentState() << "\n"
      << messages_;
  messages_.clear();
  EXPECT_NE(workspace_->ProcessEvent(ws_event::kPublishWIP), 0) << messages_;
  Settle();
  EXPECT_EQ(messages_.find(pl::ToUtf8(LookupLocalizedString(u"workspace/error/cannot publish"))), std::string::npos)
      << messages_;
  EXPECT_NE(pl::ReadFileBytes(server_.root() + "/about.htm").find("by Ann"), std::string::npos)
      << "the page went out as Ann wrote it\n"
      << messages_;

  UseDataOf(u"Ann");
  ann = Profile(kAnn, u"Ann", u"Shop", Web());
  ASSERT_NE(ann, nullptr);
  ShowDraftsPage();
  const SentPublishedItem* published = SentEntry(SentItemState::published_WIP);
  ASSERT_NE(published, nullptr) << "Ann's entry turned published at her refresh";
  EXPECT_EQ(published->eMail, CString(kBo));
  EXPECT_EQ(SentEntry(SentItemState::work_in_progress), nullptr);
}

// A draft sent while Bo's program was closed is announced as his next
// window starts.
TEST_F(DraftMessagesProgramTest, ADraftWaitingWhenAWindowOpensIsAnnouncedThere) {
  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr) << messages_;
  QVMessageManager* store = SiteMessageManagerOf(*bo);
  ASSERT_NE(store, nullptr);
  // Dropped after the window from SetUp has started and settled, so that window cannot have
  // announced it; the dialogs shown so far are cleared for the same reason.
  DropDraft(server_, *store, u"http://shop.test/waiting.htm", {kBo}, std::time(nullptr), "waiting");
  shown_.clear();
  ASSERT_NE(OpenPage("next.htm", "<html><body>next</body></html>"), nullptr);
  Settle();
  CString announced;
  FormatLocalizedString(announced, u"workspace/new inbox items", 1);
  EXPECT_EQ(shown_, std::vector<std::string>{pl::ToUtf8(announced.View())});
  EXPECT_NE(FindWIPMetaDataForFile(u"http://shop.test/waiting.htm"), nullptr);
}

// Bo administers the site: the console he opens over the draft his window
// shows from his inbox ends that draft's workflow, and once it closes his
// window leaves the draft for the drafts page.
TEST_F(DraftMessagesProgramTest, ClosingTheConsoleOverAnInboxDraftWhoseWorkflowEndedShowsTheDraftsPage) {
  CSiteInfo* bo = Profile(kBo, u"Bo", u"Shop", Web());
  ASSERT_NE(bo, nullptr) << messages_;
  ASSERT_TRUE(bo->CanAdminister());
  QVMessageManager* store = SiteMessageManagerOf(*bo);
  ASSERT_NE(store, nullptr);
  constexpr char kFolder[] = "0123456789abcdef";
  DropDraft(server_, *store, Page(), {kBo}, std::time(nullptr), kFolder);
  // kFolder is both the message id and the folder name, so the address DropDraft derives from
  // Page() is the address of this file. With two different names the window would open a page that
  // no metadata lists.
  fs::create_directories(fs::path(server_.root()) / "QVWIP" / kFolder);
  std::ofstream(fs::path(server_.root()) / "QVWIP" / kFolder / "about.htm")
      << "<html><head><title>About us</title></head><body>draft</body></html>";
  const CString draft(pl::FromUtf8(http_.Url(std::string("/QVWIP/") + kFolder + "/about.htm")));
  ASSERT_EQ(ShowDraftsPage(), 1);
  ASSERT_EQ(workspace_->OnBrowseLink(draft), 0) << messages_;
  ASSERT_TRUE(WaitFor([&] { return workspace_->CurrentState() == kWorkspaceInBox; }, settling_)) << messages_;

  // Stays -1 if the console never came up with its list, which the later check tells apart from an
  // empty list, 0.
  int listed = -1;
  pl::SetDialogAutomation([&](HWND dialog) {
    const auto click = [dialog](int id) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    };
    const HWND list = GetDlgItem(dialog, GlobalWorkflowTrackingDialog::kListId);
    if (!list) {
      click(IDOK);
      return;
    }
    listed = ReportRowCount(list);
    // The row is selected first so that the delete command has a workflow to work on. Cancel then
    // closes the console, and the window's move to the drafts page is checked after that.
    SelectReportRow(list, 0, true);
    click(GlobalWorkflowTrackingDialog::kDeleteWorkflowId);
    click(IDCANCEL);
  });
  answer_ = IDYES;
  messages_.clear();
  ASSERT_NE(GetSiteScriptNeighbours().openWorkflowConsole, nullptr);
  GetSiteScriptNeighbours().openWorkflowConsole();
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(messages_.find("did not succeed"), std::string::npos) << messages_;
  EXPECT_FALSE(fs::exists(fs::path(server_.root()) / "QVWIP" / kFolder));
  EXPECT_EQ(FindWIPMetaDataForFile(draft), nullptr) << "Bo's own store learnt that the workflow ended";
  EXPECT_TRUE(
      WaitFor([&] { return IsDraftsPage(workspace_->CurrentURL()) && !workspace_->Browser()->IsBusy(); }, settling_))
      << pl::ToUtf8(workspace_->CurrentURL().View());
  EXPECT_EQ(workspace_->CurrentState(), kWorkspaceBrowse);
  EXPECT_EQ(DraftsPageText().find(pl::ToUtf8(draft.View())), std::string::npos) << "no longer listed";
}

// Covers two sites at once, then the publishing of a draft with two recipients and a draft with
// none. The later parts reuse the Shop store and the sent list from the earlier ones, so entries
// are picked out by address or by being the last.
TEST_F(DraftMessagesProgramTest, InboxesComeSiteBySiteNewestFirstAndASwitchedOffSiteIsNotAsked) {
  QVVerIR::testing::FtpTestServer garden;
  CSiteInfo* shop = Profile(kBo, u"Bo");
  CSiteInfo* flowers = Profile(kBo, u"Bo", u"Garden", u"http://garden.test/", &garden);
  ASSERT_TRUE(shop && flowers) << messages_;
  QVMessageManager* shopStore = SiteMessageManagerOf(*shop);
  QVMessageManager* gardenStore = SiteMessageManagerOf(*flowers);
  ASSERT_TRUE(shopStore && gardenStore);
  // The times interleave across the sites: by time alone the order would be new, rose, old.
  // Keeping old next to new shows that the site comes before the time.
  DropDraft(server_, *shopStore, u"http://shop.test/old.htm", {kBo}, 1000, "old");
  DropDraft(server_, *shopStore, u"http://shop.test/new.htm", {kBo}, 3000, "new");
  DropDraft(garden, *gardenStore, u"http://garden.test/rose.htm", {kBo}, 2000, "rose");
  // A notice whose draft is nowhere.
  QVMessageQLNotifyWIP lost(kAnn, kBo, shopStore->GetWIPRoot() + u"wipMeta.lost.qsi", u"Lost",
                            u"http://shop.test/QVWIP/lost.htm", 0);
  // The key in this notice names metadata that is never written. It may neither count as new, 3
  // being expected below, nor appear in the inbox.
  Drop(server_, lost, shopStore->GetMailboxFolder(kBo), "notifyWIP.lost.qsi");

  struct Place {
    const char16_t* address;
    bool inside;
  };
  // QVWIPx.htm begins with the folder's letters and still lies outside, which a comparison without
  // the closing slash would miss. The folder comes back for outside addresses too.
  for (const Place& place : {Place{u"http://shop.test/QVWIP/", true}, Place{u"http://shop.test/QVWIP/a/b.htm", true},
                             Place{u"http://shop.test/", false}, Place{u"http://shop.test/QVWIPx.htm", false}}) {
    CString folder;
    EXPECT_EQ(IsInSiteWIPFolder(place.address, &folder), place.inside) << pl::ToUtf8(place.address);
    EXPECT_EQ(folder, CString(u"http://shop.test/QVWIP/"));
  }

  MessageKeys changed;
  int newCount = 0;
  EXPECT_TRUE(SynchroniseAllSites(changed, newCount));
  EXPECT_EQ(newCount, 3);
  std::vector<InboxDraftItem> inbox;
  CollectInboxDrafts(inbox);
  std::string order;
  for (const InboxDraftItem& item : inbox) order += pl::ToUtf8(item.metaData->GetPrimaryFileLocation(true)) + " ";
  // The place of the two sites in the list is not fixed here, so the expected text is chosen from
  // the position the first item reports.
  const bool shopFirst = CSites::Get().GetAt(inbox.front().siteIndex) == shop;
  EXPECT_EQ(order, shopFirst ? "http://shop.test/new.htm http://shop.test/old.htm http://garden.test/rose.htm "
                             : "http://garden.test/rose.htm http://shop.test/new.htm http://shop.test/old.htm ");

  flowers->SetConnectionState(kSiteSwitchedOff, u"off");
  // Newer than rose, so a refresh that still asked Garden would count it; 0 shows that it was left
  // alone.
  DropDraft(garden, *gardenStore, u"http://garden.test/tulip.htm", {kBo}, 4000, "tulip");
  newCount = 0;
  SynchroniseAllSites(changed, newCount);
  EXPECT_EQ(newCount, 0);
  EXPECT_EQ(FindWIPMetaDataForFile(u"http://garden.test/tulip.htm"), nullptr) << "the switched-off site is not asked";
  flowers->SetConnectionState(kSiteEnabled, CString());

  // Bo publishes a draft he sent to two: each gets a notice, his own entry
  // turns published without one to himself.
  const CString sentKey =
      DropDraft(server_, *shopStore, u"http://shop.test/two.htm", {kAnn, CString(u"cy@shop.test")}, 5000, "two", kBo);
  std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*shop, false);
  ASSERT_NE(io, nullptr);
  MessageKeys fetched, rewritten, removed;
  ASSERT_EQ(shopStore->SyncMessages({sentKey}, *io, fetched, rewritten, removed), kMessageDone);
  GetSentPublishedItemsList().AddSentItem(u"http://shop.test/two.htm", u"Two", true);
  EXPECT_TRUE(GetSentPublishedItemsList().NotifyPublished(u"http://shop.test/two.htm", false));
  for (const char16_t* person : {kAnn, u"cy@shop.test", kBo}) {
    const fs::path box = fs::path(server_.root()) / pl::ToUtf8(shopStore->GetMailboxFolder(person));
    int notices = 0;
    if (fs::is_directory(box))
      for (const fs::directory_entry& file : fs::directory_iterator(box))
        notices += file.path().filename().string().starts_with("notifyPublish.");
    EXPECT_EQ(notices, CString(person) == kBo ? 0 : 1) << pl::ToUtf8(person);
  }
  int published = 0;
  // A published entry adds 1 and another adds 100, so a total of 1 proves a single entry for the
  // page, already published. Two published entries would give 2, one of each 101.
  for (const SentPublishedItem& item : GetSentPublishedItemsList().GetList(false))
    if (item.url == u"http://shop.test/two.htm") published += item.state == SentItemState::published_WIP ? 1 : 100;
  EXPECT_EQ(published, 1);

  // A draft sent to nobody leaves the sent entry's recipient empty.
  const CString noneKey = DropDraft(server_, *shopStore, u"http://shop.test/none.htm", {}, 6000, "none", kBo);
  ASSERT_EQ(shopStore->SyncMessages({noneKey}, *io, fetched, rewritten, removed), kMessageDone);
  GetSentPublishedItemsList().AddSentItem(u"http://shop.test/none.htm", u"None", true);
  // The entry added last is expected at the end of the list. The reference is into the list
  // itself, so it is read before anything else is added.
  const SentPublishedItem& none = GetSentPublishedItemsList().GetList(false).back();
  EXPECT_EQ(none.url, CString(u"http://shop.test/none.htm"));
  EXPECT_TRUE(none.recipientEMail.IsEmpty());
  EXPECT_TRUE(none.recipientFullName.IsEmpty());
}

}  // namespace draft_messages_program_test
