// Drafts in review between users of one loopback FTP site, through the
// workspace of a running program's window: Bo's refresh announces the draft
// Ann sent him, he opens it for editing, passes it on to Cy with a comment
// and takes it back; a second take-back changes nothing, and an inbox draft
// another recipient is editing is refused without fetching anything. Every
// step is checked in the message files on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_states.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "platform/win/windows/window_automation.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/records/admin_settings.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"
#include "workflow/messaging/draft_lookup.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/site_message_sync.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/events/workflow_support.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the program tests share unity batches.
namespace review_workflow_program_test {

namespace fs = std::filesystem;

constexpr char16_t kAnn[] = u"ann@shop.test";
constexpr char16_t kBo[] = u"bo@shop.test";
constexpr char16_t kCy[] = u"cy@shop.test";
constexpr char16_t kPage[] = u"http://shop.test/about.htm";
constexpr char16_t kDraft[] = u"http://shop.test/QVWIP/0123456789abcdef/about.htm";

RecipientChoice g_choice;

class DraftsChangedCount final : public Listener<FrameWorkspace*, bool> {
 public:
  int ListenToMessage(FrameWorkspace*, bool changed) override {
    if (changed) ++count;
    return 0;
  }
  int count = 0;
};

class ReviewWorkflowProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    fs::create_directories(scratch_ / "userdata");
    userData_ = CString(pl::FromNative(scratch_ / "userdata")) + u"\\";
    GetAppNeighbours().isMultiUserConfiguration = [] { return true; };
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = userData_;
      return true;
    };
    g_choice = RecipientChoice();
    GetWorkspaceNeighbours().pickRecipients = [](CSiteInfo*, const CString&, bool, RecipientChoice& choice) {
      choice = g_choice;
      return true;
    };
    pl::SetDialogAutomation([this](HWND dialog) {
      shown_.push_back(pl::ToUtf8(dlgtest::TextOf(GetDlgItem(dialog, kOptionalMessageId))));
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
    });
  }
  void TearDown() override {
    profiles_.clear();
    RunningProgramTest::TearDown();
  }

  // One user's program's definition of the site; a later profile replaces
  // it. workflow: the site has its shared settings file.
  CSiteInfo* Profile(const char16_t* user, const char16_t* alias, bool workflow = true) {
    profiles_.clear();
    const fs::path local = scratch_ / pl::ToUtf8(alias);
    fs::create_directories(local);
    profiles_.push_back(std::make_unique<LoopbackFtpSiteEntry>(CString(u"Shop"), server_.port(), local.string()));
    CSiteInfo* site = CSites::Get().FindSiteByName(CString(u"Shop"));
    if (!site) return nullptr;
    site->m_RootURL = u"http://shop.test/";
    site->m_EmailAddress = user;
    site->m_UserAlias = alias;
    site->m_FullName = alias;
    site->m_GroupName = u"Editors";
    auto* settings = dynamic_cast<CZAdminSettings*>(site->GetAdminSettings());
    if (!settings) return nullptr;
    settings->guard_index_filename = u"index.htm";
    settings->loaded_from_file = workflow;
    return site;
  }

  // What Ann's send leaves on the server: the draft's metadata and a
  // notice in the recipient's mailbox.
  CString AnnSendsToBo() { return AnnSends(kBo, kDraft); }
  CString AnnSends(const char16_t* recipient, const char16_t* draft) {
    CSiteInfo* ann = Profile(kAnn, u"Ann");
    QVMessageManager* manager = ann ? SiteMessageManagerOf(*ann) : nullptr;
    std::unique_ptr<QVMessagingIO> io = ann ? OpenSiteMessaging(*ann, false) : nullptr;
    if (!manager || !io) return CString();
    DraftVersion version;
    version.sender = kAnn;
    version.recipients = {CString(recipient)};
    version.comment = u"Please check the prices";
    version.timeSent = std::time(nullptr);
    version.fileList = {{CString(u"About us"), CString(draft), CString(kPage), true}};
    QVMessageQLWIPMetaData metaData(kAnn);
    metaData.AddVersion(version);
    if (manager->SendToFolder(metaData, manager->GetWIPRoot(), *io, true) != kMessageDone) return CString();
    QVMessageQLNotifyWIP notice(kAnn, recipient, metaData.GetPath(), u"About us", draft, metaData.writeCount);
    if (manager->SendToUser(notice, recipient, *io, false) != kMessageDone) return CString();
    return metaData.GetPath();
  }

  // Ann writes the draft's metadata anew, as when she reopens it, without
  // telling anyone.
  bool AnnRewrites(const CString& key) {
    CSiteInfo* ann = Profile(kAnn, u"Ann");
    QVMessageManager* manager = ann ? SiteMessageManagerOf(*ann) : nullptr;
    std::unique_ptr<QVMessagingIO> io = ann ? OpenSiteMessaging(*ann, false) : nullptr;
    if (!manager || !io) return false;
    MessageKeys fetched, changed, removed;
    manager->SyncMessages({key}, *io, fetched, changed, removed);
    auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(manager->FindMessage(key));
    return metaData && manager->WriteMessage(*metaData, manager->GetWIPRoot(), *io) == kMessageDone;
  }

  WorkspaceManager* OpenWorkspace() {
    frame_ = OpenPage("any.htm", "<html><body>x</body></html>");
    return frame_ ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame_->m_hWnd)) : nullptr;
  }
  // A call of the window's workspace object, as a command script makes it;
  // its answer as text.
  std::string RunWorkspaceScript(const char16_t* call) {
    CorvelDoc* page = frame_ ? frame_->DocumentViewDocument() : nullptr;
    if (page == nullptr) return std::string();
    SetJSCurrentDocument(page);
    CString result;
    const std::u16string script = u"'' + CZWorkspaceManager.getManager()." + std::u16string(call);
    JSEvaluateInDocument(nullptr, page, script.c_str(), u"refresh.js", CString(), 1, u"test", &result, 0, true, true,
                         true, true, 0, false);
    return pl::ToUtf8(result.View());
  }

  std::unique_ptr<QVMessageQLWIPMetaData> MetadataOnServer(const CString& key) const {
    std::unique_ptr<QVMessage> read = ParseMessage(pl::ReadFileBytes(server_.root() + "/" + pl::ToUtf8(key.View())));
    auto* metaData = dynamic_cast<QVMessageQLWIPMetaData*>(read.get());
    if (!metaData) return nullptr;
    read.release();
    return std::unique_ptr<QVMessageQLWIPMetaData>(metaData);
  }
  // The notices in the user's mailbox on the server.
  std::vector<std::unique_ptr<QVMessageQLNotifyWIP>> NoticesOf(CSiteInfo& site, const char16_t* user) const {
    std::vector<std::unique_ptr<QVMessageQLNotifyWIP>> notices;
    const fs::path folder = fs::path(server_.root()) / pl::ToUtf8(SiteMessageManagerOf(site)->GetMailboxFolder(user));
    if (!fs::exists(folder)) return notices;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".qsi") continue;
      std::unique_ptr<QVMessage> read = ParseMessage(pl::ReadFileBytes(entry.path().string()));
      if (auto* notice = dynamic_cast<QVMessageQLNotifyWIP*>(read.get())) {
        read.release();
        notices.emplace_back(notice);
      }
    }
    return notices;
  }
  int Shown(const char16_t* key, int value) const {
    CString text;
    FormatLocalizedString(text, key, value);
    int count = 0;
    for (const std::string& dialog : shown_) count += dialog == pl::ToUtf8(text.View()) ? 1 : 0;
    return count;
  }

  static inline CString userData_;
  QVVerIR::testing::FtpTestServer server_;
  std::vector<std::unique_ptr<LoopbackFtpSiteEntry>> profiles_;
  std::vector<std::string> shown_;
  CZCorvelFrame* frame_ = nullptr;
};

TEST_F(ReviewWorkflowProgramTest, ARefreshAnnouncesNewInboxDraftsOnceAndNothingWithoutAWorkflowSite) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  CSiteInfo* plain = Profile(kBo, u"Bo", false);
  ASSERT_NE(plain, nullptr);
  WorkspaceManager* workspace = OpenWorkspace();
  ASSERT_NE(workspace, nullptr);
  DraftsChangedCount changes;
  changes.ListenTo(&workspace->DraftsChanged());
  workspace->RefreshDraftsAndInbox(true);
  workspace->CheckInbox(plain, true);
  EXPECT_EQ(changes.count, 0) << "no site works with drafts";
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(fs::is_empty(fs::path(scratch_ / "Bo"))) << "nothing was read from the server";

  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  workspace->RefreshDraftsAndInbox(true);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(Shown(u"workspace/new inbox items", 1), 1) << messages_;
  ASSERT_NE(FindWIPMetaDataForFile(kDraft), nullptr);

  workspace->RefreshDraftsAndInbox(true);
  workspace->CheckInbox(bo, true);
  EXPECT_EQ(changes.count, 1) << "nothing changed since";
  EXPECT_EQ(shown_.size(), 1u);

  // Ann writing the draft anew changes what Bo knows without a new inbox
  // item; once Bo has asked not to be told again, a new draft of his is
  // not counted aloud.
  ASSERT_TRUE(AnnRewrites(key)) << messages_;
  bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  workspace->RefreshDraftsAndInbox(true);
  EXPECT_EQ(changes.count, 2) << messages_;
  EXPECT_EQ(shown_.size(), 1u) << "no new inbox item, no box";
  pl::AppProfile().WriteProfileString(kOptionalDialogsGroup, u"workspace/new inbox items", u"TRUE");
  ASSERT_FALSE(AnnSends(kBo, u"http://shop.test/QVWIP/00112233445566aa/about.htm").IsEmpty()) << messages_;
  bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  workspace->RefreshDraftsAndInbox(true);
  EXPECT_EQ(changes.count, 3) << messages_;
  EXPECT_EQ(shown_.size(), 1u) << "the box was asked not to come again";

  // Who may act on what: an ordinary page and one's own draft pass the
  // owner check, a draft waiting for Bo the inbox check.
  messages_.clear();
  EXPECT_TRUE(workspace->CheckDraftActionOwner(u"http://shop.test/other.htm")) << messages_;
  EXPECT_TRUE(workspace->CheckInboxActionOwner(kDraft)) << messages_;
  {
    QVMessageQLWIPMetaData* draft = FindWIPMetaDataForFile(kDraft);
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*bo, false);
    ASSERT_TRUE(draft && io);
    ASSERT_EQ(SiteMessageManagerOf(*bo)->Lock(*io, *draft, bo->m_UserAlias, kBo), kMessageDone);
  }
  EXPECT_TRUE(workspace->CheckDraftActionOwner(kDraft)) << messages_;
  EXPECT_TRUE(messages_.empty()) << messages_;

  // The workspace script object's refreshes, as command scripts call them:
  // every site's drafts, then those of the site of the window's page.
  ASSERT_FALSE(AnnSends(kBo, u"http://shop.test/QVWIP/00112233445566bb/about.htm").IsEmpty()) << messages_;
  ASSERT_NE(Profile(kBo, u"Bo"), nullptr);
  EXPECT_EQ(RunWorkspaceScript(u"refreshDraftsForAllSites()"), "undefined");
  EXPECT_EQ(changes.count, 4) << messages_;
  ASSERT_FALSE(AnnSends(kBo, u"http://shop.test/QVWIP/00112233445566cc/about.htm").IsEmpty()) << messages_;
  ASSERT_NE(Profile(kBo, u"Bo"), nullptr);
  workspace->PageStateMachine()->SetURL(kPage);
  EXPECT_EQ(RunWorkspaceScript(u"refreshDraftsForCurrentSite()"), "undefined");
  EXPECT_EQ(changes.count, 5) << messages_;

  // A draft for review shown in the InBox state stays out of the browse
  // history; the page it is a draft of goes in.
  ASSERT_NE(FindWIPMetaDataForFile(kDraft), nullptr);
  workspace->ApplyState(kWorkspaceInBox, kDraft, true);
  workspace->ApplyState(kWorkspaceBrowse, kPage, true);
  const std::vector<CString>& browsed = workspace->History().Entries();
  EXPECT_EQ(std::count(browsed.begin(), browsed.end(), CString(kDraft)), 0);
  EXPECT_EQ(std::count(browsed.begin(), browsed.end(), CString(kPage)), 1);
}

TEST_F(ReviewWorkflowProgramTest, ADraftIsPassedOnTakenBackOnceAndRefusedWhileSomeoneElseEditsIt) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  WorkspaceManager* workspace = OpenWorkspace();
  ASSERT_NE(workspace, nullptr);
  workspace->RefreshDraftsAndInbox(false);
  ASSERT_EQ(NoticesOf(*bo, kBo).size(), 1u);

  // Bo passes it on to Cy.
  g_choice.recipients = {CString(kCy)};
  g_choice.comment = u"Over to you, Cy";
  bool result = false;
  ASSERT_TRUE(workspace->PassOnOrTakeBack(kDraft, false, result)) << messages_;
  EXPECT_TRUE(result) << "Bo's notice is gone";
  std::unique_ptr<QVMessageQLWIPMetaData> metaData = MetadataOnServer(key);
  ASSERT_NE(metaData, nullptr);
  ASSERT_EQ(metaData->versions.size(), 2u);
  EXPECT_EQ(metaData->state, 0);
  EXPECT_EQ(metaData->GetLastSender(), CString(kBo));
  EXPECT_EQ(metaData->GetLastRecipients(), std::set<CString>{CString(kCy)});
  EXPECT_EQ(metaData->versions.back().comment, CString(u"Over to you, Cy"));
  EXPECT_EQ(metaData->GetPrimaryFileLocation(false), CString(kDraft)) << "the files stay those of the last send";
  EXPECT_TRUE(NoticesOf(*bo, kBo).empty());
  const auto cyNotices = NoticesOf(*bo, kCy);
  ASSERT_EQ(cyNotices.size(), 1u);
  EXPECT_EQ(cyNotices.front()->url, CString(kDraft));
  EXPECT_EQ(cyNotices.front()->wipAddress, key);
  EXPECT_EQ(cyNotices.front()->sender, CString(kBo));

  // Bo takes it back: a send to himself, his own notice kept in his store.
  ASSERT_TRUE(workspace->PassOnOrTakeBack(kDraft, true, result)) << messages_;
  EXPECT_TRUE(result);
  metaData = MetadataOnServer(key);
  ASSERT_NE(metaData, nullptr);
  ASSERT_EQ(metaData->versions.size(), 3u);
  EXPECT_EQ(metaData->GetLastRecipients(), std::set<CString>{CString(kBo)});
  EXPECT_EQ(metaData->versions.back().comment, CString(LookupLocalizedString(u"workspace/WIP takeback comments")));
  const auto own = NoticesOf(*bo, kBo);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_NE(SiteMessageManagerOf(*bo)->FindMessage(own.front()->GetPath()), nullptr)
      << "a notice to oneself is kept in one's own store";

  // Taken back already: nothing more happens.
  ASSERT_TRUE(workspace->PassOnOrTakeBack(kDraft, true, result));
  EXPECT_TRUE(result);
  EXPECT_EQ(MetadataOnServer(key)->versions.size(), 3u);
  EXPECT_EQ(NoticesOf(*bo, kBo).size(), 1u);

  // Cy opened it meanwhile: Bo's inbox draft is being edited by someone else.
  {
    QVMessageQLWIPMetaData* cached = FindWIPMetaDataForFile(kDraft);
    ASSERT_NE(cached, nullptr);
    QVMessageQLWIPMetaData editing(*cached);
    editing.SetState(DraftState::edit);
    editing.recipient = kCy;
    std::unique_ptr<QVMessagingIO> io = OpenSiteMessaging(*bo, false);
    ASSERT_EQ(SiteMessageManagerOf(*bo)->WriteMessage(editing, editing.GetFolder(), *io), kMessageDone);
  }
  messages_.clear();
  workspace->PageStateMachine()->SetURL(kDraft);
  EXPECT_FALSE(workspace->EditInboxDraft());
  CString refusal;
  FormatLocalizedString(refusal, u"workspace/error/WIP inbox edited", CString(u"About us"), CString(kCy));
  EXPECT_NE(messages_.find(pl::ToUtf8(refusal.View())), std::string::npos) << messages_;
  EXPECT_NE(PageFileStateOf(kPage), kStateDraft) << "nothing was fetched";
  EXPECT_FALSE(fs::exists(fs::path(scratch_ / "Bo") / "about.htm"));
  EXPECT_EQ(MetadataOnServer(key)->recipient, CString(kCy)) << "the draft stays Cy's";
}

// Bo cancels the draft Ann sent him: answered No nothing changes; answered
// Yes the draft leaves the review, Ann is told, and its folder is gone.
// Bo opens the draft Ann sent him: its file comes from the server's draft
// folder into his page, the draft's metadata says he edits it, and his
// inbox notice is used up.
TEST_F(ReviewWorkflowProgramTest, AnInboxDraftOpenedForEditingBecomesTheRecipientsDraft) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  const fs::path draftFolder = fs::path(server_.root()) / "QVWIP" / "0123456789abcdef";
  fs::create_directories(draftFolder);
  std::ofstream(draftFolder / "about.htm") << "<html><head><title>About us</title></head><body>prices</body></html>";
  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  WorkspaceManager* workspace = OpenWorkspace();
  ASSERT_NE(workspace, nullptr);
  workspace->RefreshDraftsAndInbox(false);
  ASSERT_EQ(NoticesOf(*bo, kBo).size(), 1u);

  workspace->PageStateMachine()->SetURL(kDraft);
  ASSERT_TRUE(workspace->EditInboxDraft()) << messages_;
  EXPECT_EQ(PageFileStateOf(kPage), kStateDraft) << messages_;
  std::unique_ptr<QVMessageQLWIPMetaData> metaData = MetadataOnServer(key);
  ASSERT_NE(metaData, nullptr);
  EXPECT_EQ(metaData->state, static_cast<int>(DraftState::edit));
  EXPECT_EQ(metaData->recipient, CString(kBo));
  EXPECT_EQ(metaData->sender, CString(kBo));
  EXPECT_TRUE(NoticesOf(*bo, kBo).empty()) << "the inbox notice is used up";

  // Before it is published, the files the draft relies on must stand on
  // the server: a copy only in the drafts does not count.
  ASSERT_TRUE(fs::exists(fs::path(scratch_ / "Bo") / "about.htm"));
  answer_ = IDNO;
  messages_.clear();
  EXPECT_FALSE(workspace->CheckPublishBrokenLinks(kPage));
  EXPECT_NE(messages_.find(pl::ToUtf8(std::u16string_view(kPage))), std::string::npos) << messages_;
  std::ofstream(server_.root() + "/about.htm") << "<p>live</p>";
  messages_.clear();
  EXPECT_TRUE(workspace->CheckPublishBrokenLinks(kPage));
  EXPECT_TRUE(messages_.empty()) << messages_;
  answer_ = IDOK;
}

TEST_F(ReviewWorkflowProgramTest, ARecipientCancelsAReceivedDraftOnlyWhenHeConfirms) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  fs::create_directories(server_.root() + "/QVWIP/0123456789abcdef");
  std::ofstream(server_.root() + "/QVWIP/0123456789abcdef/about.htm") << "<p>draft</p>";
  std::ofstream(server_.root() + "/about.htm") << "<p>live</p>";
  CSiteInfo* bo = Profile(kBo, u"Bo");
  ASSERT_NE(bo, nullptr);
  WorkspaceManager* workspace = OpenWorkspace();
  ASSERT_NE(workspace, nullptr);
  workspace->RefreshDraftsAndInbox(false);
  workspace->PageStateMachine()->SetURL(kDraft);
  const fs::path annMailbox = fs::path(server_.root()) / pl::ToUtf8(SiteMessageManagerOf(*bo)->GetMailboxFolder(kAnn));
  const auto mailCount = [&] {
    return fs::exists(annMailbox) ? std::distance(fs::directory_iterator(annMailbox), fs::directory_iterator()) : 0;
  };
  const auto annHad = mailCount();

  answer_ = IDNO;
  EXPECT_EQ(workspace->CancelDraft(true), 0);
  EXPECT_NE(MetadataOnServer(key), nullptr) << "No changes nothing";
  EXPECT_EQ(NoticesOf(*bo, kBo).size(), 1u);

  answer_ = IDYES;
  messages_.clear();
  EXPECT_EQ(workspace->CancelDraft(true), 1) << messages_;
  answer_ = IDOK;
  EXPECT_FALSE(fs::exists(server_.root() + "/" + pl::ToUtf8(key.View()))) << "the draft left the review";
  EXPECT_TRUE(NoticesOf(*bo, kBo).empty());
  EXPECT_GT(mailCount(), annHad) << "Ann was told";
  EXPECT_FALSE(fs::exists(server_.root() + "/QVWIP/0123456789abcdef")) << "its folder went with it";
  EXPECT_TRUE(fs::exists(server_.root() + "/about.htm")) << "the live page stays";
  EXPECT_EQ(workspace->CancelDraft(false), 0) << "nothing left to cancel";
}

// Bo reverts the inbox draft he opened for editing, as the workspace's
// Revert does: answered No nothing changes; answered Yes his copy goes, the
// draft waits in his inbox again, nobody holds it, and its file stays in
// the review folder.
TEST_F(ReviewWorkflowProgramTest, ARevertedInboxDraftGoesBackToTheRecipientsInbox) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  const fs::path draftFile = fs::path(server_.root()) / "QVWIP/0123456789abcdef/about.htm";
  fs::create_directories(draftFile.parent_path());
  std::ofstream(draftFile) << "<html><head><title>About us</title></head><body>prices</body></html>";
  std::ofstream(server_.root() + "/about.htm") << "<p>live</p>";
  ASSERT_NE(Profile(kBo, u"Bo"), nullptr);
  const auto bo = [] { return CSites::Get().FindSiteByName(CString(u"Shop")); };
  WorkspaceManager* workspace = OpenWorkspace();
  ASSERT_NE(workspace, nullptr);
  workspace->RefreshDraftsAndInbox(false);
  workspace->PageStateMachine()->SetURL(kDraft);
  ASSERT_TRUE(workspace->EditInboxDraft()) << messages_;
  // The edit state the window's refresh switches to.
  workspace->ApplyState(kWorkspaceEdit, CString(kPage), true);
  ASSERT_EQ(pl::ToUtf8(workspace->CurrentURL().View()), pl::ToUtf8(std::u16string_view(kPage)));
  ASSERT_EQ(PageFileStateOf(kPage), kStateDraft);
  ASSERT_TRUE(NoticesOf(*bo(), kBo).empty());
  // Held while the free marker beside the message is renamed to its
  // holder's.
  const std::string marker = server_.root() + "/" + pl::ToUtf8(key.Left(key.GetLength() - 4).View());
  const auto held = [&] { return !fs::exists(marker + ".fre") && fs::exists(marker + ".bo_at_shop.test.own"); };
  ASSERT_TRUE(held());

  answer_ = IDNO;
  RunWorkspaceScript(u"processEvent('revert')");
  EXPECT_EQ(MetadataOnServer(key)->state, static_cast<int>(DraftState::edit)) << "No changes nothing";
  EXPECT_EQ(PageFileStateOf(kPage), kStateDraft);

  answer_ = IDYES;
  messages_.clear();
  RunWorkspaceScript(u"processEvent('revert')");
  answer_ = IDOK;
  PumpUntilIdle();
  std::unique_ptr<QVMessageQLWIPMetaData> metaData = MetadataOnServer(key);
  ASSERT_NE(metaData, nullptr) << "the draft stays in review";
  EXPECT_EQ(metaData->state, static_cast<int>(DraftState::in_transit)) << messages_;
  EXPECT_EQ(metaData->versions.size(), 1u) << "no send was added";
  EXPECT_FALSE(held());
  EXPECT_NE(PageFileStateOf(kPage), kStateDraft) << "Bo's copy went";
  const auto notices = NoticesOf(*bo(), kBo);
  ASSERT_EQ(notices.size(), 1u) << "back in Bo's inbox";
  EXPECT_EQ(notices.front()->url, CString(kDraft));
  EXPECT_EQ(notices.front()->wipAddress, key);
  EXPECT_EQ(pl::ReadFileBytes(draftFile.string()),
            "<html><head><title>About us</title></head><body>prices</body></html>");
  EXPECT_EQ(pl::ReadFileBytes(server_.root() + "/about.htm"), "<p>live</p>");
  // Back in the inbox, Bo can open it again.
  workspace->PageStateMachine()->SetURL(kDraft);
  EXPECT_TRUE(workspace->EditInboxDraft()) << messages_;
}

// The Edit action asks the server whether Ann's page is still in review:
// her program knows the draft's message until the server no longer has it.
TEST_F(ReviewWorkflowProgramTest, APageIsInReviewUntilItsDraftsMessageHasLeftTheServer) {
  const CString key = AnnSendsToBo();
  ASSERT_FALSE(key.IsEmpty()) << messages_;
  ASSERT_NE(FindWIPMetaDataForFile(kPage), nullptr);
  EXPECT_TRUE(DraftMessageOnServer(kPage));
  EXPECT_NE(FindWIPMetaDataForFile(kPage), nullptr) << "read again, it stays";
  EXPECT_FALSE(DraftMessageOnServer(u"http://shop.test/other.htm")) << "a page with no draft";

  ASSERT_TRUE(fs::remove(server_.root() + "/" + pl::ToUtf8(key.View())));
  EXPECT_NE(FindWIPMetaDataForFile(kPage), nullptr) << "only the server knows yet";
  EXPECT_FALSE(DraftMessageOnServer(kPage));
  EXPECT_EQ(FindWIPMetaDataForFile(kPage), nullptr) << "the program forgot it";
}

}  // namespace review_workflow_program_test
