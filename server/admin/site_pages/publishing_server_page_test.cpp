// The publishing-server page: what a typed server address becomes, which
// server versions are refused, and the connection-key manager's questions
// and connection, with the server and the wizard stood in for.
#include "server/admin/site_pages/publishing_server_page.h"

#include "server/admin/site_pages/ask_url_dialog.h"
#include "server/admin/site_pages/key_manager_services.h"
#include "server/admin/site_pages/server_address_rules.h"
#include "server/admin/testing/administration_test_support.h"
#include "server/admin/testing/users_pages_test_support.h"
#include "shell/controls/testing/button_window.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/testing/dialog_test_support.h"

namespace {

TEST(ServerAddressRulesTest, TypedAddressesGiveTheBaseAndTheNotificationAddress) {
  const struct {
    const char16_t* typed;
    bool accepted;
    const char* base;
    const char* notifications;
  } cases[] = {
      {u"https://h.x.com/ckm", true, "https://h.x.com", "https://h.x.com"},
      {u" https://h.x.com/hub/ ", true, "https://h.x.com/hub", "https://h.x.com/hub/events.cfm"},
      {u"https://h.x.com/ckm/", true, "https://h.x.com/ckm", "https://h.x.com/ckm/events.cfm"},
      {u"https://h.x.com/CKM", true, "https://h.x.com/CKM", "https://h.x.com/CKM/events.cfm"},
      {u" ftp://a ", false, "", ""},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so the count of boxes below belongs to this address alone.
    pl::ScriptedMessageBoxes boxes;
    CString base, notifications;
    EXPECT_EQ(NormalizeServerURL(c.typed, base, notifications), c.accepted) << AdminUtf8(CString(c.typed));
    EXPECT_EQ(AdminUtf8(base), c.base);
    EXPECT_EQ(AdminUtf8(notifications), c.notifications);
    EXPECT_EQ(boxes.Shown().size(), c.accepted ? 0u : 1u);
  }
}

// "0,5" has no dot, so the comma ends its major part and it is refused. In ".0" the separator
// comes first, so the whole text is compared with "0" and passes, and "10.2" gives "10", which
// also passes.
TEST(ServerAddressRulesTest, OnlyAServerOfMajorVersionZeroIsRefused) {
  // Static, so that the lambda can read it without a capture; each round sets it before the check.
  static CString reported;
  const auto former = std::exchange(GetAdminNeighbours().serverVersion, [](const CString&) { return reported; });
  for (const auto& [version, accepted] :
       {std::pair{u"0.9", false}, {u"1.0", true}, {u"", true}, {u"0,5", false}, {u".0", true}, {u"10.2", true}}) {
    reported = version;
    pl::ScriptedMessageBoxes boxes;
    EXPECT_EQ(CheckServerVersion(u"https://h.x.com/ckm"), accepted) << AdminUtf8(reported);
    EXPECT_EQ(boxes.Shown().size(), accepted ? 0u : 1u);
  }
  // The neighbours are shared by the whole program, so the replaced function must go back or later
  // tests would get this one's answer.
  GetAdminNeighbours().serverVersion = former;
}

// The server refuses to be probed (nothing changes) unless it is made
// reachable: then it takes the site and makes the user its administrator;
// the wizard hands back its connection.
class StandInKeyManager : public AdminKeyManagerServices {
 public:
  bool ProbeServer(const CString&) override {
    ++probes;
    // Read during the call itself, because the page puts the ordinary cursor back before the test
    // could look.
    waitingWhenProbed = ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT);
    return reachable;
  }
  bool LogInAsAdministrator(const CString&) override { return true; }
  // These two ids mark the site as taken by the server. The site id "site-1" is also what the
  // removal hook must see when the site is handed back.
  bool CreateSite(CSiteInfo& site, const CSiteInfo&) override {
    site.m_AdminServerId = u"srv";
    site.m_AdminServerSiteId = u"site-1";
    return true;
  }
  bool AddAdministrator(CSiteInfo&, const CString&, KeyManagerUser& administrator) override {
    administrator.email = u"ann@example.test";
    administrator.name = u"ann";
    administrator.fullName = u"Ann Archer";
    return true;
  }
  // False makes the page give back a site that the server has just taken.
  bool HasSiteList() override { return keepsSiteList; }
  bool RunConnectionWizard(CWnd*, int connectionIndex, CSiteInfo& result, bool& ownLogin) override {
    // Notes what the page offers the wizard before answering. When no site stands at the index,
    // the three shown texts keep their earlier values.
    if (const CSiteInfo* shown = CSites::Get().GetAt(connectionIndex)) {
      shownAddress = AdminUtf8(shown->m_RootURL);
      shownUser = AdminUtf8(shown->m_RemoteAccess.m_User);
      shownPassword = AdminUtf8(shown->m_RemoteAccess.m_Password);
    }
    result.m_RemoteAccess.m_AccessType = kAccessFTP;
    result.m_RemoteAccess.m_Host = u"ftp.example.test";
    result.m_RemoteAccess.m_User = user;
    result.m_RemoteAccess.m_Password = u"secret";
    // Tells the page whether each user has a login of their own, in which case the key must carry
    // neither user nor password.
    ownLogin = ownLoginChosen;
    return true;
  }
  // Stores nothing but the login it was given, so a test can tell what would have reached the
  // server, and an empty user after a cleared one means no call came.
  bool SetSiteKey(CSiteInfo&, const CSiteInfo& connection) override {
    storedUser = AdminUtf8(connection.m_RemoteAccess.m_User);
    storedPassword = AdminUtf8(connection.m_RemoteAccess.m_Password);
    return true;
  }
  int probes = 0;
  bool waitingWhenProbed = false;
  bool reachable = false;
  bool keepsSiteList = false;
  CString user;
  bool ownLoginChosen = false;
  std::string storedUser, storedPassword;
  std::string shownAddress, shownUser, shownPassword;
};

class PublishingServerPageTest : public AdministrationTest {
 protected:
  StandInKeyManager keys_;
  ScopedClient<AdminKeyManagerServices> keysInstall_{&keys_};
  CZAdminSettings settings_{false, CString()};
};

TEST_P(PublishingServerPageTest, AFolderSiteIsAskedAboutBeforeTheKeyManagerStarts) {
  settings_.ql_server_url = u"https://h.x.com";
  const bool folder = GetParam() == ServerKind::kFolder;
  AdminPage_UserModel page(index_, &settings_);
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  page.OnKeyManager();
  ASSERT_EQ(boxes.Shown().size(), folder ? 1u : 0u);
  if (folder) {
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"siteadmin/qlserver/ckm/confirmstart/lan"));
  }
  EXPECT_EQ(keys_.probes, folder ? 0 : 1) << "No stops before the server is asked";
  EXPECT_FALSE(site_->UsesPublishingServer()) << "a server that does not answer changes nothing";
}

// With own logins both parts are blank, even though the wizard returned "shared" and "secret". An
// empty user with a shared login becomes "anonymous" and keeps the password; a named one goes
// through as it is.
TEST_P(PublishingServerPageTest, KeysCarryTheLoginOnlyWhereUsersShareIt) {
  settings_.ql_server_url = u"https://h.x.com";
  const struct {
    const char16_t* user;
    bool ownLogin;
    const char* storedUser;
    const char* storedPassword;
  } cases[] = {
      {u"shared", true, "", ""},
      {u"", false, "anonymous", "secret"},
      {u"shared", false, "shared", "secret"},
  };
  // The site's own login differs from the wizard's, so the checks can tell which of the two was
  // shown and which was stored.
  site_->m_RemoteAccess.m_User = u"admin";
  site_->m_RemoteAccess.m_Password = u"admin secret";
  for (const auto& c : cases) {
    keys_.user = c.user;
    keys_.ownLoginChosen = c.ownLogin;
    // The page lives for one round, so all three are gone when the number of sites is checked
    // after the loop.
    AdminPage_UserModel page(index_, &settings_);
    page.OnChangeConnection();
    EXPECT_EQ(keys_.storedUser, c.storedUser);
    EXPECT_EQ(keys_.storedPassword, c.storedPassword);
    // The wizard starts from the site's connection, without its password.
    EXPECT_EQ(keys_.shownAddress, AdminUtf8(site_->m_RootURL));
    EXPECT_EQ(keys_.shownUser, GetParam() == ServerKind::kFtp ? "admin" : "") << "a folder has no login";
    EXPECT_EQ(keys_.shownPassword, "");
  }
  EXPECT_EQ(CSites::Get().GetCount(), index_ + 1) << "the connection's stand-in site is gone with the page";
}

// A connection with its login goes to a plain-http server only past a
// plain warning; the server's administration page opens only over the web,
// the site's address escaped.
TEST_P(PublishingServerPageTest, APlainServerIsWarnedAboutAndOnlyItsWebPagesOpen) {
  // A named user makes the stored text tell the two answers apart: "shared" after Yes, still empty
  // after No.
  keys_.user = u"shared";
  settings_.ql_server_url = u"http://h.x.com";
  for (const int answer : {IDNO, IDYES}) {
    keys_.storedUser.clear();
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(answer);
    AdminPage_UserModel page(index_, &settings_);
    page.OnChangeConnection();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"siteadmin/qlserver/ckm/plain http"));
    EXPECT_EQ(keys_.storedUser, answer == IDYES ? "shared" : "");
  }
  const struct {
    const char16_t* server;
    bool opens;
  } cases[] = {{u"https://h.x.com", true},
               {u"HTTP://h.x.com", true},
               {u"javascript:alert(1)", false},
               {u"file:///etc", false},
               {u"", false}};
  for (const auto& c : cases) {
    settings_.ql_server_url = c.server;
    AdminPage_UserModel page(index_, &settings_);
    const CString address = page.ServerAdministrationAddress();
    EXPECT_EQ(!address.IsEmpty(), c.opens) << AdminUtf8(CString(c.server));
    if (c.opens) {
      EXPECT_EQ(address.Left(static_cast<int>(std::char_traits<char16_t>::length(c.server))), CString(c.server));
      EXPECT_GT(address.Find(u"?siteURI=http%3A%2F%2F"), 0) << AdminUtf8(address);
    }
  }
}

// System cursors loaded without a module are shared, so equal handles mean that the hourglass is
// showing.
bool IsWaitCursor() { return ::GetCursor() == ::LoadCursorW(nullptr, IDC_WAIT); }

// Both links are the program's link texts, and a click opens only a web
// address; the server's controls stand in a rounded grey outline.
TEST_P(PublishingServerPageTest, ItsLinksOpenOnlyWebPagesAndTheServerControlsStandInARoundedFrame) {
  settings_.server_notification_url = QVVerIR::URI("https://h.x.com/events.cfm");
  settings_.notification_url_valid = true;
  settings_.ql_server_url = u"https://h.x.com";
  static std::vector<std::string> opened;
  // The static list survives from one server kind to the next, so it is emptied before each run.
  opened.clear();
  const auto formerOpen = std::exchange(GetAdminNeighbours().openInBrowser, [](const CString& address) {
    opened.push_back(AdminUtf8(address));
    return true;
  });
  controls_test::ParentWindow parent;
  AdminPage_UserModel page(index_, &settings_);
  ASSERT_TRUE(page.CreatePage(&parent, RECT{0, 0, 460, 340}));
  // Looks only among windows that a program object is attached to. The result is null when the
  // control is missing or is not a link text, which the checks below rely on.
  const auto linkOf = [&](int id) {
    return dynamic_cast<CStaticHyperlink*>(CWnd::FromHandlePermanent(::GetDlgItem(page.m_hWnd, id)));
  };
  ASSERT_NE(linkOf(AdminPage_UserModel::kIntroLink), nullptr);
  CStaticHyperlink* serverLink = linkOf(AdminPage_UserModel::kServerAdminLink);
  ASSERT_NE(serverLink, nullptr);
  ASSERT_FALSE(serverLink->Items().empty());
  EXPECT_EQ(serverLink->Items().front().target, page.ServerAdministrationAddress());
  // Sends the click message straight to the page, with the address text as its last argument.
  // SendMessage returns only after the page has handled it, so the text is still alive; of the two
  // addresses only the web one may reach the browser hook.
  for (const CString& target : {page.ServerAdministrationAddress(), CString(u"javascript:alert(1)")})
    ::SendMessageW(page.m_hWnd, kHyperlinkClickedMessage, 0, reinterpret_cast<LPARAM>(target.GetString()));
  EXPECT_EQ(opened, std::vector<std::string>{AdminUtf8(page.ServerAdministrationAddress())});

  RECT frame = dlgtest::ClientRectOf(::GetDlgItem(page.m_hWnd, AdminPage_UserModel::kServerFrame));
  const QImage shown = controls_test::Grab(page.m_hWnd);
  // The middles of the top and left edges must have the outline colour while the exact corner must
  // not, which tells a rounded outline from a square one.
  const int middle = (frame.left + frame.right) / 2;
  EXPECT_EQ(controls_test::PixelOf(shown, middle, frame.top), CRoundedFrame::kOutline) << "the top edge";
  EXPECT_EQ(controls_test::PixelOf(shown, frame.left, (frame.top + frame.bottom) / 2), CRoundedFrame::kOutline);
  EXPECT_NE(controls_test::PixelOf(shown, frame.left, frame.top), CRoundedFrame::kOutline) << "a rounded corner";
  GetAdminNeighbours().openInBrowser = formerOpen;
}

// The server is tested for the administrator, under the hourglass, and the
// key manager is asked under it too.
TEST_P(PublishingServerPageTest, TheServerIsTestedForTheAdministratorUnderTheHourglass) {
  static bool adminMode, waiting;
  // Both flags are static and would otherwise keep the values of the run for the other server
  // kind.
  adminMode = waiting = false;
  const auto formerTest = std::exchange(GetAdminNeighbours().testNotifications,
                                        [](CSiteInfo&, const QVVerIR::URI&, bool, bool, bool admin) {
                                          adminMode = admin;
                                          waiting = IsWaitCursor();
                                          // A failed test makes the page ask for the address
                                          // again, so the second dialog is reached.
                                          return false;
                                        });
  int asked = 0;
  // Answers the dialogs in turn: the first gets an address and OK, the second is cancelled.
  // Without the cancel the failing test would keep the page asking.
  pl::SetDialogAutomation([&](HWND dialog) {
    if (++asked == 1) {
      ::SetDlgItemTextW(dialog, AskURLDialog::kAddressEdit, u"https://h.x.com/ckm");
      Click(dialog, IDOK);
    } else {
      Click(dialog, IDCANCEL);
    }
  });
  AdminPage_UserModel page(index_, &settings_);
  page.OnNotifications();
  EXPECT_EQ(asked, 2) << "a failed test asks for the address again";
  EXPECT_TRUE(adminMode);
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(IsWaitCursor()) << "the hourglass goes with the test";
  // The address typed in the first dialog must not stay in the settings once the second is
  // cancelled.
  EXPECT_TRUE(settings_.server_notification_url.IsEmpty());
  GetAdminNeighbours().testNotifications = formerTest;

  settings_.ql_server_url = u"https://h.x.com";
  pl::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);  // a folder site's own question
  page.OnKeyManager();
  EXPECT_EQ(keys_.probes, 1);
  EXPECT_TRUE(keys_.waitingWhenProbed);
  EXPECT_FALSE(IsWaitCursor());
}

// The site's own record of the user follows the key manager: a site the
// server took keeps none of its own; a site handed back, by the button or
// because the server could not list its sites, is removed from the server
// and records the user again.
TEST_P(PublishingServerPageTest, TheUsersOwnRecordFollowsTheKeyManager) {
  static std::vector<std::string> removed;
  removed.clear();
  // Notes the id the site has at the moment of removal; it has to be read here, before the page
  // can clear it.
  const auto formerRemove = std::exchange(GetAdminNeighbours().removeFromServer, [](CSiteInfo& site) {
    removed.push_back(AdminUtf8(site.m_AdminServerSiteId));
    return true;
  });
  users_pages_testing::MemoryUserStore store;
  // The store is a local object and both calls are given its address, so both are set back to null
  // before the test ends.
  SetMessageStore(&store);
  SetActiveSiteWorkspace(&store);
  // The site under administration has its settings read.
  ASSERT_TRUE(FetchSiteSettings(true, site_, true));
  settings_.ql_server_url = u"https://h.x.com";
  // The role that the site's group name refers to in each case below; the user's record is
  // expected to carry its name.
  settings_.roles.push_back(std::make_unique<CZGroupSettings>(false));
  settings_.roles.back()->SetName(u"Admins");
  // Lets the probe succeed, so that the page goes on to create the site and its administrator.
  keys_.reachable = true;
  // The first site is taken and stays with the server. The second starts out taken, and the same
  // button gives it back. The third is taken and given back within one press, because the server
  // has no site list.
  const struct {
    const char* name;
    bool managedBefore;
    bool keepsSiteList;
    bool managedAfter;
  } cases[] = {
      {"taken by the server", false, true, true},
      {"handed back by the button", true, true, false},
      {"the server lists no sites", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The removed ids and the stored records outlive a case, so both are emptied for exact counts.
    removed.clear();
    store.messages.clear();
    site_->m_AdminServerId = c.managedBefore ? u"srv" : u"";
    site_->m_AdminServerSiteId = c.managedBefore ? u"site-1" : u"";
    site_->m_EmailAddress = u"ann@example.test";
    site_->m_FullName = u"Ann Archer";
    site_->m_GroupName = u"Admins";
    keys_.keepsSiteList = c.keepsSiteList;
    AdminPage_UserModel page(index_, &settings_);
    pl::ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);  // a folder site's own question
    page.OnKeyManager();
    EXPECT_EQ(site_->UsesPublishingServer(), c.managedAfter);
    EXPECT_EQ(settings_.is_admin_server_type, c.managedAfter);
    EXPECT_EQ(site_->m_Controlled, c.managedAfter ? 2 : 0);
    // In the third case the site started without an id, so seeing "site-1" here proves that it was
    // created on the server first and then removed.
    EXPECT_EQ(removed, c.managedAfter ? std::vector<std::string>{} : std::vector<std::string>{"site-1"});
    if (c.managedAfter) {
      EXPECT_TRUE(store.messages.empty()) << "the server keeps the users";
    } else {
      // Exactly one record, with the e-mail address as the user's id, so handing the site back
      // must not write the user twice.
      ASSERT_EQ(store.messages.size(), 1u);
      EXPECT_EQ(AdminUtf8(store.messages[0].userId), "ann@example.test");
      EXPECT_EQ(AdminUtf8(store.messages[0].userName), "Ann Archer");
      EXPECT_EQ(AdminUtf8(store.messages[0].roleName), "Admins");
    }
  }
  SetActiveSiteWorkspace(nullptr);
  SetMessageStore(nullptr);
  GetAdminNeighbours().removeFromServer = formerRemove;
}

// Runs each of the page's tests twice, once with a folder site and once with an FTP site; GetParam
// tells the test which one it has.
INSTANTIATE_TEST_SUITE_P(Servers, PublishingServerPageTest, ::testing::Values(ServerKind::kFolder, ServerKind::kFtp),
                         KindName);

}  // namespace
