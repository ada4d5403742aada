// A draft sent for review from a running program's window: the draft of a
// page of a loopback site links to two pages new to the site, and the send
// makes one metadata message for each of the three, each naming the other
// two, with a notice per page in every recipient's mailbox. Choosing the
// e-mail review instead leaves the message store alone. Every check reads
// the files on the server. Retrying a switched off site's connection is
// checked against the same site.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "foundation/neighbours/app_neighbours.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/workspace_program.h"
#include "workflow/messaging/draft_metadata_message.h"
#include "workflow/messaging/message_reader.h"
#include "workflow/messaging/notify_messages.h"
#include "workflow/messaging/site_messaging.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_events.h"
#include "workflow/workspace/workspace_manager.h"
#include "workflow/workspace/workspace_neighbours.h"

// Named: the program tests share unity batches.
namespace send_review_program_test {

namespace fs = std::filesystem;

constexpr char16_t kAnn[] = u"ann@site.test";
constexpr char16_t kBo[] = u"bo@site.test";

// The site's shared settings: one role, the user's.
constexpr char kSendHubName[] = "qlhub0123456789abcdef.qsi";
constexpr char kSendHubFile[] =
    "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
    "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
    "\t<site_name value='Test Review' />\r\n\t<group_list>\r\n"
    "\t\t<group_list_item>\r\n\t\t\t<group_name value='Editors' />\r\n\t\t</group_list_item>\r\n"
    "\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";

RecipientChoice g_sendChoice;
int g_sendPicks = 0;
int g_editedConnection = -1;

class SendReviewProgramTest : public WorkspaceRunningProgramTest {
 protected:
  explicit SendReviewProgramTest(const QVVerIR::testing::FtpServerOptions& server = {}) : ftp_(server) {}

  void SetUp() override {
    RunningProgramTest::SetUp();
    g_sendChoice = RecipientChoice();
    g_sendPicks = 0;
    programPicker_ = GetWorkspaceNeighbours().pickRecipients;
    GetWorkspaceNeighbours().pickRecipients = [](CSiteInfo*, const CString&, bool, RecipientChoice& choice) {
      ++g_sendPicks;
      choice = g_sendChoice;
      return true;
    };
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/page.htm")
        << "<html><head><title>Live page</title></head><body>live</body></html>";
    local_ = scratch_ / "sites/ann";
    auto site = MakeWwwFtpSite(u"Test Review", http_.Url("/"), local_, ftp_.port(), {u"Ann", u"Ann", kAnn});
    site->hasSharedSettings = true;
    site->m_GroupName = u"Editors";
    site->m_HubFileName = CString(pl::FromUtf8(kSendHubName));
    for (const fs::path& folder : {fs::path(ftp_.root()) / "www/_qv", local_ / "_qv"}) {
      fs::create_directories(folder);
      std::ofstream(folder / kSendHubName, std::ios::binary) << kSendHubFile;
    }
    site->editableFolders = {CString(u"/")};
    site_ = site.get();
    CSites::Get().AddSite(std::move(site));
  }
  // The site works with drafts in review, the user's messages kept in the
  // test's own data folder.
  bool WorkWithDrafts() {
    fs::create_directories(scratch_ / "userdata");
    userData_ = CString(pl::FromNative(scratch_ / "userdata")) + u"\\";
    GetAppNeighbours().isMultiUserConfiguration = [] { return true; };
    GetAppNeighbours().getUserDataFolder = [](CString& folder) {
      folder = userData_;
      return true;
    };
    auto* settings = dynamic_cast<CZAdminSettings*>(site_->GetAdminSettings());
    if (!settings) return false;
    // The user's role is the site's: validation accepts it.
    settings->guard_index_filename = u"index.htm";
    settings->loaded_from_file = true;
    // The send's dialogs (the new linked pages offered) are taken as shown.
    pl::SetDialogAutomation([this](HWND dialog) {
      shown_ +=
          pl::ToUtf8(dlgtest::TextOf(dialog) + u"|" + dlgtest::TextOf(GetDlgItem(dialog, kOptionalMessageId))) + "\n";
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
    });
    return true;
  }

  // The page on the server, opened in a new window and taken as a draft
  // that links to two pages new to the site.
  WorkspaceManager* EditPageLinkingTwoNewPages() {
    WorkspaceManager* workspace = EditPage(
        "<html><head><title>Edited page</title></head><body>"
        "<a href=\"first.htm\">first</a><a href=\"second.htm\">second</a></body></html>");
    if (workspace == nullptr) return nullptr;
    for (const char* name : {"first.htm", "second.htm"}) {
      std::ofstream(local_ / name) << "<html><head><title>" << name << "</title></head><body>new</body></html>";
      if (!SetFileDesignNote(Address(name), CString(note_keys::kCurrentState), u"new")) return nullptr;
    }
    return workspace;
  }
  // The page on the server with the markup, opened in a new window and
  // taken as a draft.
  WorkspaceManager* EditPage(const std::string& markup) {
    std::ofstream(ftp_.root() + "/www/page.htm") << markup;
    CZCorvelFrame* frame = OpenPage("page.htm.html", "<html><body><p>start</p></body></html>");
    auto* workspace = frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
    if (workspace == nullptr) return nullptr;
    Settle();
    const CString page = Address("page.htm");
    workspace->GoToURL(page, kWorkspaceBrowse, 1, 0);
    if (!WaitFor([&] { return URLsEqual(workspace->CurrentURL(), page) && !workspace->Browser()->IsBusy(); },
                 settling_))
      return nullptr;
    if (workspace->ProcessEvent(ws_event::kEdit) == 0) return nullptr;
    if (!WaitFor([&] { return workspace->CurrentState() == kWorkspaceEdit; }, settling_)) return nullptr;
    return workspace;
  }
  // The draft metadata messages on the server whose page is the address.
  std::vector<std::unique_ptr<QVMessageQLWIPMetaData>> MetadataOf(const CString& page) const {
    std::vector<std::unique_ptr<QVMessageQLWIPMetaData>> found;
    for (std::unique_ptr<QVMessage>& message : MessagesOnServer()) {
      auto* wip = dynamic_cast<QVMessageQLWIPMetaData*>(message.get());
      if (wip == nullptr || !URLsEqual(wip->GetPrimaryFileLocation(true), page)) continue;
      message.release();
      found.emplace_back(wip);
    }
    return found;
  }

  CString Address(const std::string& name) const { return CString(pl::FromUtf8(http_.Url("/" + name))); }

  // Every message file anywhere on the server.
  std::vector<std::unique_ptr<QVMessage>> MessagesOnServer() const {
    std::vector<std::unique_ptr<QVMessage>> messages;
    for (const auto& entry : fs::recursive_directory_iterator(ftp_.root()))
      if (entry.is_regular_file() && entry.path().extension() == ".qsi")
        if (std::unique_ptr<QVMessage> read = ParseMessage(pl::ReadFileBytes(entry.path().string())))
          messages.push_back(std::move(read));
    return messages;
  }
  // The server's file of a site address.
  fs::path OnServer(const CString& address) const {
    const std::string root = http_.Url("/");
    const std::string text = pl::ToUtf8(address.View());
    return fs::path(ftp_.root() + "/www/" + (text.rfind(root, 0) == 0 ? text.substr(root.size()) : text));
  }

  static inline CString userData_;
  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = pl::ReadFileBytes(ftp_.root() + "/www" + request.target);
    return response;
  }};
  fs::path local_;
  CSiteInfo* site_ = nullptr;
  // The program's own recipient picker, which the other tests stand in for.
  decltype(WorkspaceNeighbours::pickRecipients) programPicker_;
  // The dialogs the send showed, one a line.
  std::string shown_;
};

TEST_F(SendReviewProgramTest, ADraftWithTwoNewLinkedPagesGoesOutAsThreeMetadataMessagesNamingEachOther) {
  WorkspaceManager* workspace = EditPageLinkingTwoNewPages();
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_TRUE(WorkWithDrafts());
  const CString page = Address("page.htm");
  ASSERT_EQ(PageFileStateOf(page), kStateDraft);

  g_sendChoice.recipients = {CString(kBo), CString(kAnn)};
  g_sendChoice.comment = u"Three pages & one comment";
  messages_.clear();
  ASSERT_TRUE(workspace->SendDraft(page)) << messages_ << shown_;
  EXPECT_EQ(g_sendPicks, 1);

  std::vector<const QVMessageQLWIPMetaData*> metaData;
  std::vector<const QVMessageQLNotifyWIP*> notices;
  const std::vector<std::unique_ptr<QVMessage>> onServer = MessagesOnServer();
  for (const auto& message : onServer) {
    if (const auto* wip = dynamic_cast<const QVMessageQLWIPMetaData*>(message.get())) metaData.push_back(wip);
    if (const auto* notice = dynamic_cast<const QVMessageQLNotifyWIP*>(message.get())) notices.push_back(notice);
  }
  ASSERT_EQ(metaData.size(), 3u) << messages_;
  const std::set<std::string> sent = {"page.htm", "first.htm", "second.htm"};
  std::set<std::string> primaries;
  for (const QVMessageQLWIPMetaData* wip : metaData) {
    EXPECT_EQ(wip->state, 0) << "in transit";
    EXPECT_EQ(wip->sender, CString(kAnn));
    ASSERT_EQ(wip->versions.size(), 1u);
    const DraftVersion& record = wip->versions.front();
    EXPECT_EQ(record.sender, CString(kAnn));
    EXPECT_EQ(record.recipients, g_sendChoice.recipients);
    EXPECT_EQ(record.comment, g_sendChoice.comment);
    EXPECT_NE(record.timeSent, 0);
    EXPECT_EQ(record.guardFilename, CString(u"index.htm"));
    DraftFileEntry primary;
    ASSERT_TRUE(QVMessageQLWIPMetaData::FindPrimaryFile(record, primary));
    const std::string name = fs::path(pl::ToUtf8(primary.fileUrlDeployed.View())).filename().string();
    primaries.insert(name);
    EXPECT_TRUE(fs::exists(OnServer(primary.filenameWip))) << "the review copy of " << name << " is on the server";

    std::set<std::string> associated;
    for (const DraftFileEntry& other : record.associatedList) {
      EXPECT_EQ(other.filenameWip, CString(u"n/a"));
      associated.insert(fs::path(pl::ToUtf8(other.fileUrlDeployed.View())).filename().string());
    }
    std::set<std::string> others = sent;
    others.erase(name);
    EXPECT_EQ(associated, others) << name;
    EXPECT_EQ(record.associatedList.size(), 2u) << name;
  }
  EXPECT_EQ(primaries, sent);

  // A notice per page for each recipient.
  ASSERT_EQ(notices.size(), 6u);
  int toBo = 0;
  int toSelf = 0;
  for (const QVMessageQLNotifyWIP* notice : notices) {
    EXPECT_EQ(notice->sender, CString(kAnn));
    toBo += notice->recipient == kBo ? 1 : 0;
    if (notice->recipient == kAnn) {
      ++toSelf;
      EXPECT_NE(SiteMessageManagerOf(*site_)->FindMessage(notice->GetPath()), nullptr)
          << "a notice to oneself is kept in one's own store";
    }
  }
  EXPECT_EQ(toBo, 3);
  EXPECT_EQ(toSelf, 3);
  CString pageCopy;
  for (const QVMessageQLWIPMetaData* wip : metaData)
    if (URLsEqual(wip->GetPrimaryFileLocation(true), page)) pageCopy = wip->GetPrimaryFileLocation(false);
  EXPECT_TRUE(
      WaitFor([&] { return URLsEqual(workspace->CurrentURL(), pageCopy); }, settling_, std::chrono::seconds(10)))
      << "the workspace shows the page's review copy: " << pl::ToUtf8(workspace->CurrentURL().View());

  // The page's next send goes to the review folder of this one; a page
  // never sent gets a folder of its own.
  const CString folder = pageCopy.Left(pageCopy.ReverseFind(u'/') + 1);
  EXPECT_NE(folder.Find(u"/QVWIP/"), -1) << pl::ToUtf8(folder.View());
  EXPECT_TRUE(URLsEqual(workspace->GetWIPFolder(page), folder)) << pl::ToUtf8(workspace->GetWIPFolder(page).View());
  const CString fresh = workspace->GetWIPFolder(Address("never-sent.htm"));
  EXPECT_NE(fresh.Find(u"/QVWIP/"), -1) << pl::ToUtf8(fresh.View());
  EXPECT_FALSE(URLsEqual(fresh, folder));
}

TEST_F(SendReviewProgramTest, ChoosingTheEmailReviewNeverTouchesTheMessageStore) {
  WorkspaceManager* workspace = EditPageLinkingTwoNewPages();
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_TRUE(WorkWithDrafts());
  const CString page = Address("page.htm");
  const std::vector<std::string> before = [&] {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(ftp_.root())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }();

  g_sendChoice.recipients = {CString(kBo)};
  g_sendChoice.emailReview = true;
  messages_.clear();
  // The mail launcher is a script that only records that it ran.
  const std::string launcher = scratch_.Write("bin/xdg-email", "#!/bin/sh\ntouch \"$0.ran\"\n");
  fs::permissions(launcher, fs::perms::owner_all);
  const std::string formerPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (scratch_ / "bin:" + formerPath).c_str(), 1);
  workspace->SendDraft(page);
  setenv("PATH", formerPath.c_str(), 1);
  EXPECT_EQ(g_sendPicks, 1);
  EXPECT_TRUE(MessagesOnServer().empty()) << messages_;
  EXPECT_TRUE(fs::exists(launcher + ".ran")) << "the review went out by mail";
  std::vector<std::string> after;
  bool reviewCopy = false;
  for (const auto& entry : fs::recursive_directory_iterator(ftp_.root())) {
    // The review copy's folder is the one thing the e-mail review writes.
    if (entry.path().string().find("_QVtmp") != std::string::npos) {
      reviewCopy = true;
      continue;
    }
    after.push_back(entry.path().string());
  }
  std::sort(after.begin(), after.end());
  EXPECT_TRUE(reviewCopy) << messages_;
  EXPECT_EQ(after, before) << "nothing else was written to the server";
  EXPECT_EQ(PageFileStateOf(page), kStateDraft) << "the draft stays a draft";
}

// A role that may not publish is offered no alternative to sending: the
// picker folds its line away and a label names where the draft goes.
TEST_F(SendReviewProgramTest, ARoleThatMayNotPublishSeesThePickersSendLineAsALabel) {
  WorkspaceManager* workspace = EditPage("<html><head><title>Edited page</title></head><body>text</body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_TRUE(WorkWithDrafts());
  CZGroupSettings* role = GetGroupSettingsForSite(site_);
  ASSERT_NE(role, nullptr);
  role->group_can_publish = false;
  GetWorkspaceNeighbours().pickRecipients = programPicker_;
  bool checkBoxShown = true, alternativeShown = true, labelShown = false, sendToUsers = false;
  std::string label;
  int pickers = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (!::GetDlgItem(dialog, 1159)) return;
    ++pickers;
    checkBoxShown = ::IsWindowVisible(::GetDlgItem(dialog, 1017)) != FALSE;
    sendToUsers = ::IsDlgButtonChecked(dialog, 1017) == BST_CHECKED;
    alternativeShown = ::IsWindowVisible(::GetDlgItem(dialog, 1018)) != FALSE;
    labelShown = ::IsWindowVisible(::GetDlgItem(dialog, 14504)) != FALSE;
    label = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, 14504)));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  });
  EXPECT_FALSE(workspace->SendDraft(Address("page.htm"))) << "cancelled";
  ASSERT_EQ(pickers, 1) << messages_;
  EXPECT_FALSE(checkBoxShown);
  EXPECT_TRUE(sendToUsers) << "the draft still goes to the people picked";
  EXPECT_FALSE(alternativeShown);
  EXPECT_TRUE(labelShown);
  EXPECT_EQ(label, "Send to these people:");
  EXPECT_TRUE(MessagesOnServer().empty());
}

// One page sent twice: Ann sends her draft to herself, opens it from her
// inbox for editing and sends it on to Bo. The second send is a second
// record of the same message, its copy in the same review folder, and Bo
// has the page in his mailbox.
TEST_F(SendReviewProgramTest, ASecondSendOfAPageAppendsASendRecordInTheSameReviewFolder) {
  WorkspaceManager* workspace =
      EditPage("<html><head><title>Twice sent</title></head><body><p>words</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_TRUE(WorkWithDrafts());
  const CString page = Address("page.htm");
  g_sendChoice.recipients = {CString(kAnn)};
  g_sendChoice.comment = u"First look";
  ASSERT_TRUE(workspace->SendDraft(page)) << messages_ << shown_;
  std::vector<std::unique_ptr<QVMessageQLWIPMetaData>> metaData = MetadataOf(page);
  ASSERT_EQ(metaData.size(), 1u) << messages_;
  const CString firstCopy = metaData.front()->GetPrimaryFileLocation(false);

  workspace->RefreshDraftsAndInbox(false);
  workspace->PageStateMachine()->SetURL(firstCopy);
  ASSERT_TRUE(workspace->EditInboxDraft()) << messages_;
  ASSERT_EQ(PageFileStateOf(page), kStateDraft) << messages_;
  g_sendChoice.recipients = {CString(kBo)};
  g_sendChoice.comment = u"Second look";
  messages_.clear();
  ASSERT_TRUE(workspace->SendDraft(page)) << messages_ << shown_;
  EXPECT_EQ(g_sendPicks, 2);

  metaData = MetadataOf(page);
  ASSERT_EQ(metaData.size(), 1u) << "one message for the page";
  const QVMessageQLWIPMetaData& sent = *metaData.front();
  ASSERT_EQ(sent.versions.size(), 2u);
  EXPECT_EQ(sent.versions[0].comment, CString(u"First look"));
  EXPECT_EQ(sent.versions[1].comment, CString(u"Second look"));
  EXPECT_EQ(sent.GetLastRecipients(), std::set<CString>{CString(kBo)});
  const CString secondCopy = sent.GetPrimaryFileLocation(false);
  EXPECT_EQ(secondCopy.Left(secondCopy.ReverseFind(u'/') + 1), firstCopy.Left(firstCopy.ReverseFind(u'/') + 1))
      << pl::ToUtf8(secondCopy.View());
  EXPECT_TRUE(fs::exists(OnServer(secondCopy)));
  int toBo = 0;
  for (const std::unique_ptr<QVMessage>& message : MessagesOnServer())
    if (const auto* notice = dynamic_cast<const QVMessageQLNotifyWIP*>(message.get()))
      toBo += notice->recipient == kBo && URLsEqual(notice->url, secondCopy) ? 1 : 0;
  EXPECT_EQ(toBo, 1);
}

// Retrying the connection of a switched off site: a site whose user
// details are not stored gets its connection to edit, one gone from the
// server only the box that says so; a usable one is validated again and
// stays on.
TEST_F(SendReviewProgramTest, RetryingTheConnectionMendsWhatTheSitesStateAllows) {
  WorkspaceManager* workspace = EditPageLinkingTwoNewPages();
  ASSERT_NE(workspace, nullptr) << messages_;
  const CString page = Address("page.htm");
  int index = -1;
  ASSERT_EQ(CZSiteManager::GetInstance().GetSiteForURL(page, &index), site_);
  GetWorkspaceNeighbours().editSiteConnection = [](int siteIndex) { g_editedConnection = siteIndex; };
  const CString notOnServer(LookupLocalizedString(u"SetupCZSite/site not on server"));
  struct Case {
    const char* name;
    int state;
    bool editsConnection;
    bool saysNotOnServer;
  };
  for (const Case& c : {Case{"user details not stored", 17, true, false}, Case{"gone from the server", 15, false, true},
                        Case{"usable", kSiteEnabled, false, false}}) {
    g_editedConnection = -1;
    messages_.clear();
    site_->SetConnectionState(c.state, CString());
    workspace->RetryConnection(page);
    EXPECT_EQ(g_editedConnection, c.editsConnection ? index : -1) << c.name;
    EXPECT_EQ(messages_.find(pl::ToUtf8(notOnServer.View())) != std::string::npos, c.saysNotOnServer)
        << c.name << ": " << messages_;
    EXPECT_EQ(site_->GetConnectionState() == kSiteEnabled, c.state == kSiteEnabled) << c.name;
  }
}

// The server takes the review copy and makes the metadata's folder with
// its guard page, then refuses the metadata itself, whose temporary file
// name is the longest the send writes.
class RefusedSendReviewProgramTest : public SendReviewProgramTest {
 protected:
  RefusedSendReviewProgramTest() : SendReviewProgramTest(Refusing()) {}
  static QVVerIR::testing::FtpServerOptions Refusing() {
    QVVerIR::testing::FtpServerOptions options;
    options.maxNameLength = 30;
    return options;
  }
};

TEST_F(RefusedSendReviewProgramTest, AMetadataWriteRefusedAfterItsFolderWasMadeIsReportedAndLeavesNothing) {
  WorkspaceManager* workspace =
      EditPage("<html><head><title>Refused page</title></head><body><p>words</p></body></html>");
  ASSERT_NE(workspace, nullptr) << messages_;
  ASSERT_TRUE(WorkWithDrafts());
  const CString page = Address("page.htm");
  // The server as the draft left it, its lock on the page included.
  const auto files = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(ftp_.root()))
      found.push_back(fs::relative(entry.path(), ftp_.root()).string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = files();
  g_sendChoice.recipients = {CString(kBo)};
  g_sendChoice.comment = u"Refused";
  messages_.clear();
  EXPECT_FALSE(workspace->SendDraft(page));
  CString expected;
  FormatLocalizedString(expected, u"workspace/error/send failed", CString(u"Refused page"));
  EXPECT_NE(messages_.find(pl::ToUtf8(expected.View())), std::string::npos) << messages_;
  EXPECT_TRUE(MessagesOnServer().empty());
  // The folder of all review folders may stay, empty.
  std::vector<std::string> after = files();
  std::erase(after, "www/QVWIP");
  EXPECT_EQ(after, before) << "nothing of the send stays on the server";
  EXPECT_EQ(PageFileStateOf(page), kStateDraft) << "the draft stays a draft";
}

}  // namespace send_review_program_test
