// Validation of a site against the settings file on its server, on a
// folder server and on the loopback FTP server: the local copy follows the
// server, the user's role is looked up in the file, and a file that does
// not do disables the site with its reason.
#include "server/admin/validation/site_validation.h"

#include <filesystem>
#include <string>

#include "server/admin/admin_neighbours.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/testing/site_files_test_support.h"
#include "server/admin/validation/site_states.h"
#include "shell/dialogs/base/run_modes.h"

namespace {

namespace fs = std::filesystem;

class SiteValidationTest : public SiteFilesTest {
 protected:
  // Each call starts from an enabled site, so a failure earlier in a test does not carry over. The
  // workspace is not asked to refresh.
  bool Validate() { return ValidateSite(index_, true, false, true); }
  // Tests also compare the returned address: the same pointer means that the settings were not
  // read anew.
  const CZAdminSettings* Settings() const {
    return dynamic_cast<const CZAdminSettings*>(site_->m_pAdminSettings.get());
  }
  // Ends each name with a semicolon, so one nameless role gives ";" and no role at all gives an
  // empty string. Settings() must not be null here.
  std::string RoleNames() const {
    std::string names;
    for (const auto& role : Settings()->roles) names += Utf8(role->GetName()) + ";";
    return names;
  }
};

// Three validations: the first reads the file, the second must keep the same object, and the third
// must replace it because the server's file has changed.
TEST_P(SiteValidationTest, ASecondValidationWithoutServerChangeKeepsWhatTheFirstRead) {
  WriteServerSettings(SettingsFile(Role("Admins") + Role("Writers")));
  site_->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
  ASSERT_TRUE(Validate());
  EXPECT_EQ(pl::ScratchFolder::Read(LocalPath(std::string("_qv/") + kSettingsName)),
            pl::ScratchFolder::Read(ServerPath(std::string("_qv/") + kSettingsName)));
  const CZAdminSettings* first = Settings();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->loaded_from_file);
  EXPECT_EQ(RoleNames(), "Admins;Writers;");

  ASSERT_TRUE(Validate());
  EXPECT_EQ(Settings(), first) << "the unchanged local copy is not read again";

  WriteServerSettings(SettingsFile(Role("Admins") + Role("Writers") + Role("Guests")));
  // Moves the file's time on, since a file written this soon after the first could otherwise pass
  // for unchanged.
  TouchLater(ServerPath(std::string("_qv/") + kSettingsName), 120);
  ASSERT_TRUE(Validate());
  EXPECT_NE(Settings(), first);
  EXPECT_EQ(RoleNames(), "Admins;Writers;Guests;");
}

TEST_P(SiteValidationTest, ARenamedRoleDisablesTheSiteWithTheReasonForHowTheSiteWasMade) {
  WriteServerSettings(SettingsFile(Role("Admins") + Role("Authors")));
  EXPECT_FALSE(Validate());
  std::string reason;
  EXPECT_EQ(State(&reason), kSiteStateRoleNotFound);
  EXPECT_EQ(reason, Text(kReasonInvalidRole));
  // Without this, two missing texts would compare equal and the check above would prove nothing.
  EXPECT_FALSE(reason.empty());

  // The state stays the same and only the reason changes, because CheckUserRole looks at
  // m_Controlled first.
  site_->m_Controlled = 1;
  EXPECT_FALSE(Validate());
  EXPECT_EQ(State(&reason), kSiteStateRoleNotFound);
  EXPECT_EQ(reason, Text(kReasonRoleNotInKeySite));

  // The file says "Authors". The two failures before do not stand in the way, as Validate resets
  // the state.
  site_->m_GroupName = u"AUTHORS";
  EXPECT_TRUE(Validate()) << "role names compare in any case";
  EXPECT_EQ(State(), kSiteEnabled);
}

TEST_P(SiteValidationTest, AServerWithoutSettingsFileGivesTheDefaultsAndDeletesTheLocalCopy) {
  site_->m_HubFileName = CString(pl::FromUtf8(kSettingsName));
  const std::string localCopy = LocalPath(std::string("_qv/") + kSettingsName);
  // A leftover copy that does hold a role. Had it been used, the role list below would show
  // "Writers;".
  std::ofstream(localCopy) << SettingsFile(Role("Writers"));
  // An empty name matches the nameless role of the defaults, so the site stays enabled.
  site_->m_GroupName = u"";
  ASSERT_TRUE(Validate());
  EXPECT_FALSE(fs::exists(localCopy));
  ASSERT_NE(Settings(), nullptr);
  EXPECT_FALSE(Settings()->loaded_from_file);
  EXPECT_EQ(RoleNames(), ";") << "one role without a name";

  // The same defaults now fail: "Editor" is not the empty name, and a single nameless role selects
  // kReasonNoValidRole.
  site_->m_GroupName = u"Editor";
  EXPECT_FALSE(Validate());
  std::string reason;
  EXPECT_EQ(State(&reason), kSiteStateRoleNotFound);
  EXPECT_EQ(reason, Text(kReasonNoValidRole));
}

TEST_P(SiteValidationTest, AFileThatDoesNotReadDisablesTheSiteAndKeepsTheFormerSettings) {
  WriteServerSettings(SettingsFile(Role("Writers")));
  ASSERT_TRUE(Validate());
  // Kept to show that neither rejected file replaces the settings read before.
  const CZAdminSettings* former = Settings();
  struct Case {
    const char* what;
    std::string file;
    int state;
    const char16_t* reason;
  };
  // One file is refused for its version, the other for its empty role list; each has a state and a
  // reason of its own.
  const Case cases[] = {
      {"too new", SettingsFile(Role("Writers"), 6), kSiteStateSettingsTooNew, kReasonSettingsTooNew},
      {"no roles", SettingsFile(""), kSiteStateBadSettings, kReasonBadSettings},
  };
  int later = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteServerSettings(c.file);
    // Grows to 60 and then 120, so the second file is dated later than the first as well.
    TouchLater(ServerPath(std::string("_qv/") + kSettingsName), later += 60);
    EXPECT_FALSE(Validate());
    std::string reason;
    EXPECT_EQ(State(&reason), c.state);
    EXPECT_EQ(reason, Text(c.reason));
    EXPECT_EQ(Settings(), former);
  }
}

TEST_P(SiteValidationTest, AMissingSiteFolderOnTheServerDisablesTheSite) {
  // Each kind gets a missing folder in its own form: an absolute path with slashes for FTP, a
  // subfolder with a backslash for a folder server.
  site_->m_RemoteAccess.m_RemoteDirectory =
      GetParam() == ServerKind::kFtp ? CString(u"/gone/") : site_->m_RemoteAccess.m_RemoteDirectory + u"gone\\";
  EXPECT_FALSE(Validate());
  std::string reason;
  EXPECT_EQ(State(&reason), kSiteStateRemoteFolderMissing);
  EXPECT_EQ(reason, Text(kReasonRemoteFolderMissing));
}

TEST_P(SiteValidationTest, TheStateStaysUnlessValidationStartsFromAnEnabledSite) {
  WriteServerSettings(SettingsFile(Role("Writers")));
  site_->SetConnectionState(kSiteSwitchedOff, u"off");
  // Without the reset the site is not enabled at the start, so there is no log-in, and validation
  // ends after the fetch with the old state.
  EXPECT_FALSE(ValidateSite(index_, false, false, true));
  EXPECT_EQ(State(), kSiteSwitchedOff);
  EXPECT_TRUE(ValidateSite(index_, true, false, true));
  // GetAt finds no entry there, which ValidateSite answers with false.
  EXPECT_FALSE(ValidateSite(index_ + 1, true, false, true)) << "no site at that index";
  // Goes through the address lookup and then takes the same path as a call by index.
  EXPECT_TRUE(ValidateSiteForURL(u"http://www.example.test/a/page.htm", true, false, true));
  EXPECT_FALSE(ValidateSiteForURL(u"http://elsewhere.test/", true, false, true));
}

// The workspace is asked to show what validation left, also when the
// publishing server's notification service did not answer and the site
// was switched off with it.
int workspaceRefreshes = 0;
void CountWorkspaceRefresh() { ++workspaceRefreshes; }
// State 18, as the notification service leaves a site it could not reach.
bool NotificationServiceGone(CSiteInfo& site, const QVVerIR::URI&, bool, bool, bool) {
  site.SetConnectionState(kSiteStateRemovedFromSite, u"gone");
  return false;
}

TEST_P(SiteValidationTest, TheWorkspaceShowsTheOutcomeAlsoOfASiteSwitchedOffByItsNotificationService) {
  std::string file = SettingsFile(Role("Writers"));
  // Placed ahead of the role list, inside the root element, so the settings carry a notification
  // address.
  file.insert(file.find("\t<group_list>"), "\t<server_notification_url value='http://127.0.0.1/notify' />\r\n");
  WriteServerSettings(file);
  // The counter is global and this test runs once for each server kind, so it must start again
  // from zero.
  workspaceRefreshes = 0;
  GetAdminNeighbours().refreshWorkspace = &CountWorkspaceRefresh;
  EXPECT_TRUE(ValidateSite(index_, true, true, true));
  EXPECT_EQ(workspaceRefreshes, 1);
  EXPECT_TRUE(ValidateSite(index_, true, false, true));
  EXPECT_EQ(workspaceRefreshes, 1) << "only when asked";

  // From here the notification check fails. ValidateReachableSite then returns false, and the
  // state is the one the stub has set.
  GetAdminNeighbours().testNotifications = &NotificationServiceGone;
  EXPECT_FALSE(ValidateSite(index_, true, true, true));
  // Both slots outlive the test, so they are emptied before the remaining checks.
  GetAdminNeighbours().testNotifications = nullptr;
  GetAdminNeighbours().refreshWorkspace = nullptr;
  EXPECT_EQ(State(), kSiteStateRemovedFromSite);
  // One refresh from the successful run and one from the failed run; the run that did not ask for
  // it added none.
  EXPECT_EQ(workspaceRefreshes, 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, SiteValidationTest, ::testing::Values(ServerKind::kFolder, ServerKind::kFtp),
                         KindName);

using FolderSiteValidationTest = SiteValidationTest;

// A folder written in the other platform's form cannot be opened here at
// all, and the user is told so rather than given the connection failure.
TEST_P(FolderSiteValidationTest, AFolderOfTheOtherPlatformIsToldAsSuch) {
  // Records the message box instead of leaving it open for an answer.
  pl::ScriptedMessageBoxes boxes;
  site_->m_RemoteAccess.m_RemoteDirectory = u"Macintosh HD:Sites:Shop:";
  EXPECT_FALSE(Validate());
  std::string reason;
  EXPECT_EQ(State(&reason), kSiteStateUnknownFailure);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"sitesetup/import/error/incompatibleplatform/mac"));
}

// The path form concerns folders opened on this machine, so the FTP kind is left out.
INSTANTIATE_TEST_SUITE_P(Servers, FolderSiteValidationTest, ::testing::Values(ServerKind::kFolder), KindName);

// The publishing server's answer about the user's role, given by the test.
CString serverRole;
int roleQuestions = 0;
// Reports success whatever serverRole holds, so these cases cover what the server says and not a
// server that fails to answer.
bool AnswerRole(CSiteInfo&, bool, CString& role) {
  ++roleQuestions;
  role = serverRole;
  return true;
}

class FakeServerSite : public PublishingServerSiteRecord {};
// Finds the same record for any id, so the ids given to the site need not match anything.
class FakeValidationServer : public PublishingServerRecord {
 public:
  PublishingServerSiteRecord* FindSiteRecord(const CString&) override { return &site; }
  FakeServerSite site;
};
class FakeServers : public PublishingServerDirectory {
 public:
  PublishingServerRecord* FindServer(const CString&) override { return &server; }
  FakeValidationServer server;
};

// Binds the site to a fake publishing server. The settings file names no server, which would lead
// CheckSettingsForServer to DetachOrDisable; in an automated test run it goes straight to the role
// lookup.
class PublishingServerRoleTest : public SiteValidationTest {
 protected:
  void SetUp() override {
    SiteValidationTest::SetUp();
    SetPublishingServerDirectory(&servers_);
    GetAdminNeighbours().querySessionRole = &AnswerRole;
    // The file's own view of the server is not what these cases are about.
    SetAutomatedTestRun(true);
    site_->m_AdminServerId = u"server";
    site_->m_AdminServerSiteId = u"shop";
    // Lists both roles used below, so the role still passes the lookup after the server has
    // changed it.
    WriteServerSettings(SettingsFile(Role("Writers") + Role("Editors")));
    roleQuestions = 0;
  }
  void TearDown() override {
    SetAutomatedTestRun(false);
    GetAdminNeighbours().querySessionRole = nullptr;
    // The directory is a member of this fixture, so the global pointer to it must go before the
    // fixture does.
    SetPublishingServerDirectory(nullptr);
    SiteValidationTest::TearDown();
  }
  FakeServers servers_;
};

// The three answers build on one another: a dash keeps "writers", "Editors" replaces it with one
// message, and the empty answer then takes the site away from a user who holds "Editors".
TEST_P(PublishingServerRoleTest, TheServersRoleReplacesTheSitesUnlessItNamesNone) {
  pl::ScriptedMessageBoxes boxes;
  serverRole = u"-";
  EXPECT_TRUE(Validate());
  EXPECT_EQ(Utf8(site_->m_GroupName), "writers");
  serverRole = u"Editors";
  EXPECT_TRUE(Validate());
  EXPECT_EQ(Utf8(site_->m_GroupName), "Editors");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(pl::ToUtf8(boxes.Shown()[0].text).find("from writers to Editors"), std::string::npos);
  serverRole = u"";
  EXPECT_FALSE(Validate());
  EXPECT_EQ(State(), kSiteStateRemovedFromSite);
  // Each validation asks the server once, also when the answer changes nothing.
  EXPECT_EQ(roleQuestions, 3);
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishingServerRoleTest, ::testing::Values(ServerKind::kFolder), KindName);

}  // namespace
