// The sender, the server test and the scope on a site of the site list
// whose shared settings name the loopback notification service: what
// reaches the service, the login questions (real dialogs, answered as a
// user answers them), the messages and the state a failure leaves.
#include "server/notification/notification_sender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/net_perf_log.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/input/input_state.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/notification/notification_password_dialog.h"
#include "server/notification/notification_scope.h"
#include "server/notification/notification_server_check.h"
#include "server/notification/notification_site.h"
#include "server/notification/soap_test_service.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

using notification_testing::LoopbackSoapService;
using notification_testing::RecordedRequest;
using notification_testing::ScriptedReply;

constexpr char kRoot[] = "http://www.example.test/";

std::string Utf8Of(const CString& text) { return pl::ToUtf8(text.View()); }

// Gives each test one site, "Shop", served from scratch folders, with a loopback service as its
// notification server. The server starts out unverified, so the first ordinary action sends a
// "test" request unless the test calls Verified first.
class NotificationSenderTest : public ProgramDialogTest {
 protected:
  // Order matters: the log folder and environment variable must be there before the log run
  // begins, and the site must be in the list before UseServer, which works through site_.
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Notification Test", {"publishing_server.xml"});
    // The network performance log is on for the run: its folder is on the
    // desktop.
    std::filesystem::create_directories(desktop_.path() + "/ql3netperformancelog");
    setenv("XDG_DESKTOP_DIR", desktop_.path().c_str(), 1);
    NetPerfLogBeginRun();
    service_ = std::make_unique<LoopbackSoapService>(ConfiguredNotificationNamespace());
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_RootURL = CString(pl::FromUtf8(kRoot));
    site->m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site->m_FullName = u"Ann Lee";
    site->m_EmailAddress = u"ann@example.test";
    site->m_UserAlias = u"ALee";
    site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site->m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.path())) + u"\\";
    // The site list takes ownership; site_ only borrows the site and is valid until TearDown
    // empties the list.
    site_ = CSites::Get().AddSite(std::move(site));
    UseServer(service_->address());
  }
  void TearDown() override {
    pl::SetDialogAutomation(nullptr);
    // Pending records are keyed by site pointer, so they go before RemoveAll destroys the sites.
    ClearPendingNotifications();
    ForgetVerifiedNotificationServers();
    CSites::Get().RemoveAll();
    service_.reset();
    NetPerfLogBeginRun();
    unsetenv("XDG_DESKTOP_DIR");
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  // The shared settings name the server; an empty address names none.
  void UseServer(const std::string& address) {
    auto settings = std::make_unique<CZAdminSettings>(false, site_->GetRootURL());
    settings->notification_url_valid = !address.empty();
    settings->server_notification_url = QVVerIR::URI(address);
    site_->SetAdminSettings(std::move(settings));
  }
  // The site passed the server's test before, with the login it holds.
  void Verified() {
    // Sets both values QueueNotification compares with the configured server. With both equal no
    // "test" request is sent, and request 0 is the action itself.
    site_->m_NotificationURI = Server();
    NoteVerifiedNotificationServer(*site_, Server());
  }
  QVVerIR::URI Server() const { return QVVerIR::URI(service_->address()); }
  static QVVerIR::URI Page(const std::string& path) { return QVVerIR::URI(kRoot + path); }

  std::vector<std::string> Operations() const { return service_->Operations(); }
  // Answers every login question with the user name and password, counting.
  void AnswerLogins(const char16_t* user, const char16_t* password, int* asked, std::string* title = nullptr) {
    // The callback copies the pointers, not what they point to, so the caller's counter and title
    // must live as long as the automation may run. It stays installed for later dialogs until it
    // is replaced or TearDown clears it.
    pl::SetDialogAutomation([=](HWND dialog) {
      ++*asked;
      // Overwritten at each question, so the caller ends up with the title of the last one.
      if (title) *title = pl::ToUtf8(dlgtest::TextOf(dialog));
      ::SetDlgItemTextW(dialog, CZPasswordDialog::kUserEditId, user);
      ::SetDlgItemTextW(dialog, CZPasswordDialog::kPasswordEditId, password);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }
  // Builds the expected message from the same string table the program uses, so the tests hold for
  // any wording. An empty second argument selects the one-argument form.
  static std::string Text(const char16_t* key, const CString& first, const CString& second = CString()) {
    CString text;
    if (second.IsEmpty())
      FormatLocalizedString(text, key, first);
    else
      FormatLocalizedString(text, key, first, second);
    return Utf8Of(text);
  }
  int State() const { return site_->GetConnectionState(); }
  std::string NetworkLog() const {
    std::string text;
    // The log's file name does not matter here: the contents of all entries in the folder are
    // joined.
    for (const auto& entry : std::filesystem::directory_iterator(desktop_.path() + "/ql3netperformancelog"))
      text += pl::ReadFileBytes(entry.path().string());
    return text;
  }

  pl::ScratchFolder desktop_{"ql-notify-desktop"};
  pl::ScratchFolder local_{"ql-notify-local"};
  pl::ScratchFolder server_{"ql-notify-server"};
  std::unique_ptr<LoopbackSoapService> service_;
  CSiteInfo* site_ = nullptr;
};

TEST_F(NotificationSenderTest, ScopesSendOnceForTheFirstActionOfASite) {
  {
    NotificationScope edit(Page("news/a.htm"), kNotifyEdit, false);
    // Another page and another operation, but the same site, and it is the site that counts. The
    // queue is refused while the edit is pending.
    NotificationScope second(Page("news/b.htm"), kNotifyPublish, false);
    EXPECT_EQ(edit.QueueResult(), kNotificationQueued);
    EXPECT_EQ(second.QueueResult(), kNotificationNotQueued) << "one notification pending per site";
    EXPECT_TRUE(edit.Send());
    EXPECT_TRUE(edit.Send()) << "a second send answers true";
    // True because this scope had nothing queued; it neither reaches the service nor disturbs the
    // edit's record.
    EXPECT_TRUE(second.Send());
  }
  const std::string log = NetworkLog();
  EXPECT_NE(log.find("ntEdit"), std::string::npos) << log;
  EXPECT_NE(log.find("Notification not sent, another one is pending for the site: operation 1 on "
                     "http://www.example.test/news/b.htm"),
            std::string::npos)
      << "the dropped action is on record: " << log;
  EXPECT_EQ(Operations(), (std::vector<std::string>{"test", "edit"})) << "the first queue tests the server";
  // Request 0 is the server test that queueing the edit caused, so the edit itself is request 1.
  const RecordedRequest edit = service_->Requests()[1];
  EXPECT_NE(
      std::find(edit.tree.begin(), edit.tree.end(),
                "/{" + ConfiguredNotificationNamespace() + "}edit/{" + ConfiguredNotificationNamespace() +
                    "}location/{" + ConfiguredNotificationNamespace() + "}itemURI=http://www.example.test/news/a.htm"),
      edit.tree.end());

  { NotificationScope abandoned(Page("news/a.htm"), kNotifyCancel, false); }
  NotificationScope elsewhere(QVVerIR::URI("http://elsewhere.test/x.htm"), kNotifyEdit, false);
  // No site in the list serves this address, which gives the same result as a site that is already
  // busy.
  EXPECT_EQ(elsewhere.QueueResult(), kNotificationNotQueued);
  EXPECT_TRUE(elsewhere.Send());
  // Shows that the scope's destructor took the record out: a send for that site finds nothing and
  // answers false.
  EXPECT_FALSE(SendNotification(Page("news/a.htm"), false)) << "the abandoned one was discarded";
  // Still the test and the edit. Queueing the cancel added no second test, because the first one
  // had marked the server as verified.
  EXPECT_EQ(service_->Requests().size(), 2u) << "neither reached the server";

  UseServer("");
  // An administration change is stored even without a server, unlike other operations, so the send
  // below has a record to take out and finds the server empty only then.
  EXPECT_EQ(QueueNotification(Page("news/a.htm"), kNotifyAdminChange, false), kNotificationQueued);
  EXPECT_TRUE(SendNotification(Page("news/a.htm"), false)) << "dropped at send: no server to tell";
  EXPECT_EQ(service_->Requests().size(), 2u);
}

TEST_F(NotificationSenderTest, APublishListsItsDependentsButNotThePageItself) {
  Verified();
  ASSERT_EQ(QueueNotification(Page("news/a.htm"), kNotifyPublish, false), kNotificationQueued);
  // The same address as the queued page, so it is dropped when added; the logo below is the one
  // dependent that remains.
  AddPendingNotificationDependent(Page("news/a.htm"), Page("news/a.htm"));
  AddPendingNotificationDependent(Page("news/a.htm"), Page("images/logo.png"));
  ASSERT_TRUE(SendNotification(Page("news/a.htm"), false));
  ASSERT_EQ(Operations(), std::vector<std::string>{"publish"});
  std::vector<std::string> dependents;
  const RecordedRequest publish = service_->Requests()[0];
  // Tree lines have the form path=value. The filter keeps item addresses below the dependents
  // element, and the text after the first equals sign is the address.
  for (const std::string& line : publish.tree)
    if (line.find("dependents/") != std::string::npos && line.find("itemURI=") != std::string::npos)
      dependents.push_back(line.substr(line.find('=') + 1));
  EXPECT_EQ(dependents, std::vector<std::string>{"http://www.example.test/images/logo.png"});
}

TEST_F(NotificationSenderTest, ASendForReviewCarriesItsDraftRecipientsAndComment) {
  Verified();
  ASSERT_EQ(QueueNotification(Page("news/a.htm"), kNotifySendForReview, false), kNotificationQueued);
  // An empty draft address falls back to the page, so the draft location expected below is
  // news/a.htm itself.
  SetPendingNotificationDraftLocation(Page("news/a.htm"), QVVerIR::URI());
  AddPendingNotificationRecipient(Page("news/a.htm"), "Mary Ann Jones", "mary@example.test");
  // The angle brackets and ampersand are special in XML. The expected line has them unchanged, so
  // they must survive being written into the message and read back by the service.
  SetPendingNotificationComment(Page("news/a.htm"), "Please look <soon> & tell");
  ASSERT_TRUE(SendNotification(Page("news/a.htm"), false));
  const RecordedRequest review = service_->Requests().at(0);
  const std::string cn = "{" + ConfiguredNotificationNamespace() + "}";
  const std::string op = "/" + cn + "sendForReview/" + cn;
  for (const std::string& line :
       {op + "draftLocation/" + cn + "itemURI=http://www.example.test/news/a.htm",
        op + "recipients/" + cn + "User/" + cn + "username=Mary Ann Jones",
        op + "recipients/" + cn + "User/" + cn + "clientID=MAnnJones", op + "comments=Please look <soon> & tell"})
    EXPECT_NE(std::find(review.tree.begin(), review.tree.end(), line), review.tree.end()) << line;
}

TEST_F(NotificationSenderTest, ARefusedLoginIsAskedThreeTimesThenTheSiteIsSwitchedOff) {
  Verified();
  // Six refusals are more than the four calls expected, so a loop that asked too often would be
  // refused again and show up in the counts instead of succeeding.
  service_->Script(std::vector<ScriptedReply>(6, {401, ""}));
  int asked = 0;
  std::string title;
  AnswerLogins(u"ann", u"wrong", &asked, &title);
  pl::ScriptedMessageBoxes boxes;
  ASSERT_EQ(QueueNotification(Page("news/a.htm"), kNotifyEdit, false), kNotificationQueued);
  EXPECT_FALSE(SendNotification(Page("news/a.htm"), false));
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(title, Utf8Of(LookupLocalizedString(u"AdminDialog/server notification auth dialog title")));
  // One call with the login the site held, then one after each of the three questions.
  EXPECT_EQ(service_->Requests().size(), 4u);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/server notification auth failure for user", u"Shop"));
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  // The failed send, not the queueing, switched the site off: Verified kept the queue from
  // contacting the server.
  EXPECT_EQ(State(), kSiteStateNotificationServerDown);
  // Index 3 is the call after the third question, so it must carry what the dialog was given.
  EXPECT_EQ(service_->Requests()[3].authorization, "Basic YW5uOndyb25n") << "the typed login went";
}

TEST_F(NotificationSenderTest, ALoginIsSentOnlyToTheServerItWasGivenFor) {
  // The stored login belongs to another address than the server being probed, so the probe must go
  // out without it.
  site_->m_NotificationURI = QVVerIR::URI("http://other.example.test/notify");
  site_->m_NotificationUser = u"ann";
  site_->m_NotificationPassword = u"secret";
  EXPECT_TRUE(ProbeSiteNotificationServer(*site_, Server()));
  EXPECT_EQ(service_->Requests()[0].authorization, "Basic Og==");

  // Typed at the question, the login is the server's from then on: the
  // next action goes without another test.
  service_->Script({{401, ""}});
  int asked = 0;
  AnswerLogins(u"ann", u"pw", &asked);
  EXPECT_TRUE(CheckSiteNotificationServer(*site_, Server(), false, false, true));
  EXPECT_EQ(asked, 1);
  // Passing the check moved the site's login address from the other server to this one, which is
  // what lets the stored login be used from here on.
  EXPECT_EQ(site_->m_NotificationURI.ToString(), service_->address());
  ASSERT_EQ(QueueNotification(Page("news/a.htm"), kNotifyEdit, false), kNotificationQueued);
  ASSERT_TRUE(SendNotification(Page("news/a.htm"), false));
  // The first test is the probe, the next two are the check before and after the question. The
  // queue adds none, as the server is now verified, so the edit is request 3.
  EXPECT_EQ(Operations(), (std::vector<std::string>{"test", "test", "test", "edit"}));
  EXPECT_EQ(service_->Requests()[3].authorization, "Basic YW5uOnB3");
}

TEST_F(NotificationSenderTest, AFailedTestTellsTheUserUnlessQuietAndSwitchesTheSiteOffWhenAsked) {
  // The .invalid domain is reserved and never resolves, so the check fails without depending on a
  // real server.
  const QVVerIR::URI nowhere("http://no-such-host.invalid/notify");
  pl::ScriptedMessageBoxes boxes;
  // The last three arguments are administrator mode, quiet and disable on failure. This call
  // differs from the next one only in the last, so the state change can come from nothing else.
  EXPECT_FALSE(CheckSiteNotificationServer(*site_, nowhere, false, true, false));
  EXPECT_EQ(State(), kSiteEnabled);
  EXPECT_FALSE(CheckSiteNotificationServer(*site_, nowhere, false, true, true));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(State(), kSiteStateNotificationServerDown);
  CString reason;
  site_->GetConnectionState(&reason);
  EXPECT_EQ(Utf8Of(reason), Text(u"action bar/site disbled/qhs down", u"Shop"));

  // Administrator mode and not quiet: the message names the host instead of the site, and has the
  // warning icon.
  EXPECT_FALSE(CheckSiteNotificationServer(*site_, nowhere, true, false, false));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text),
            Text(u"AdminDialog/server notification no connection", u"no-such-host.invalid"));
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

  // Holding Ctrl passes a failed test only when the debug setting asks.
  site_->SetConnectionState(kSiteEnabled, CString());
  pl::NoteKey(VK_CONTROL, true);
  // Runs before the setting is written: the key alone must not turn a failure into a pass.
  const bool withoutSetting = CheckSiteNotificationServer(*site_, nowhere, false, true, true);
  pl::AppProfile().WriteProfileInt(u"Debug", u"Control Passes Notification Test", 1);
  const bool withSetting = CheckSiteNotificationServer(*site_, nowhere, false, true, true);
  pl::NoteKey(VK_CONTROL, false);
  EXPECT_FALSE(withoutSetting);
  EXPECT_TRUE(withSetting);
}

TEST_F(NotificationSenderTest, AServerGoneAtSendTimeIsShownAndSwitchesTheSiteOff) {
  Verified();
  // The queue must succeed without touching the network, which Verified ensures, so that stopping
  // the service afterwards makes the send fail and not the queue.
  ASSERT_EQ(QueueNotification(Page("news/a.htm"), kNotifyEdit, false), kNotificationQueued);
  service_->Stop();
  pl::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(SendNotification(Page("news/a.htm"), false));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text),
            Text(u"AdminDialog/server notification no connection for user", u"127.0.0.1"));
  // One failed delivery is enough: unlike a refused login, a lost connection is not tried again.
  EXPECT_EQ(State(), kSiteStateNotificationServerDown);
}

TEST(RecipientClientIdTest, ANameOfSeveralWordsGivesItsInitialAndTheRest) {
  // The cases cover a single word, two blanks, and an empty name, which has no blank and comes
  // back unchanged. "Ann Lee Smith" becomes "A" plus "Lee Smith", then loses the remaining blank.
  const std::pair<const char*, const char*> cases[] = {
      {"Bob", "Bob"}, {"Mary Ann Jones", "MAnnJones"}, {"Ann Lee Smith", "ALeeSmith"}, {"", ""}};
  for (const auto& [name, id] : cases) EXPECT_EQ(MakeRecipientClientID(name), id) << name;
}

}  // namespace
