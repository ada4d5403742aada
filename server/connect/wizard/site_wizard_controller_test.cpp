// The wizard's flow past the protocol page with the server conversations
// recorded: which checks run, in which order, and where the wizard goes.
#include "server/connect/wizard/site_wizard_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/test_files.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/connect/wizard/connection_diagnostics.h"
#include "server/connect/wizard/publishing_servers.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/questions/custom_message_asker.h"

namespace {

using Calls = std::vector<std::string>;

// Plays back preset outcomes for the server conversations and writes one label per call into a
// log. The tests hand the same log to the diagnostics and the server list, so a single vector
// shows the order of calls across all of them.
class RecordingChecks : public WizardSiteChecks {
 public:
  // The log is held by reference and must outlive this object, so the fixture declares it first.
  explicit RecordingChecks(Calls& calls) : calls_(calls) {}
  // An empty guess means that no root was found, and the site's directory then stays as it was.
  // Otherwise the raw guess is stored, which leaves any slash in front of it to the controller.
  bool GuessRemoteRoot(CSiteInfo& site) override {
    calls_.push_back("guess");
    if (!guessed.IsEmpty()) site.m_RemoteAccess.m_RemoteDirectory = guessed;
    return !guessed.IsEmpty();
  }
  // One override serves both tests: the flag picks the label in the log and the outcome, so a test
  // can let the folder test pass while the plain one fails.
  ConnectionTestOutcome TestConnection(CSiteInfo&, bool inTemporaryFolder) override {
    calls_.push_back(inTemporaryFolder ? "test in folder" : "plain test");
    return inTemporaryFolder ? inFolder : plain;
  }
  // This variant has its own outcome, so it can be made to fail independently of the ordinary
  // folder test.
  ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo&) override {
    calls_.push_back("test in folder without permissions");
    return withoutPermissions;
  }
  // Loading succeeds without touching the site, so the label marks only the point in the flow
  // where the settings are asked for. A test that needs settings puts them into the site itself.
  bool LoadSettingsFile(CSiteInfo&) override {
    calls_.push_back("settings");
    return true;
  }

  CString guessed;
  // All three outcomes start as passed with 0 and no text, so a test sets only the one that it
  // wants to fail.
  ConnectionTestOutcome withoutPermissions{true, 0, CString()};
  ConnectionTestOutcome inFolder{true, 0, CString()};
  ConnectionTestOutcome plain{true, 0, CString()};

 private:
  Calls& calls_;
};

// Returns the findings a test has set and keeps the request it was given, so that both directions
// of the exchange can be checked.
class RecordingDiagnostics : public ConnectionDiagnostics {
 public:
  explicit RecordingDiagnostics(Calls& calls) : calls_(calls) {}
  DiagnosticsFindings Run(const DiagnosticsRequest& request) override {
    calls_.push_back("battery");
    // A copy of the latest request; a second run overwrites it.
    seen = request;
    return findings;
  }
  // The flag shows up in the log only as a word: any nonzero value becomes "report" and zero
  // becomes "warning".
  void ShowReport(CWnd*, int errorFlag) override { calls_.push_back(errorFlag ? "report" : "warning"); }

  DiagnosticsRequest seen;
  DiagnosticsFindings findings;

 private:
  Calls& calls_;
};

// A publishing server whose single variable answer is whether it knows the site. Loading its site
// list is logged; the calls that would change something do nothing.
class FakeServer : public PublishingServerEntry {
 public:
  explicit FakeServer(Calls& calls) : calls_(calls) {}
  CString DisplayName() const override { return u"connect://ckm.test"; }
  bool IsEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  bool LoadSiteList() override {
    calls_.push_back("server sites");
    return true;
  }
  // The answer is bound to the address that the fixture gives its site, so asking with any other
  // address gets false even when knows is set.
  bool KnowsSite(const CString& webAddress) const override { return knows && webAddress == u"http://shop.test/"; }
  void UpdateSiteDefinitions() override {}
  bool Manages(const CSiteInfo&) const override { return false; }
  void SynchronizeTemplates() override {}
  void UpdateWorkspaces() override {}

  bool knows = false;

 private:
  Calls& calls_;
};

// A list that knows the one server at its service address when told to.
class FakeServerList : public PublishingServerList {
 public:
  explicit FakeServerList(Calls& calls) : server(calls), calls_(calls) {}
  // Addresses pass through unchanged, so the "/ckm" at the end of a logged probe must have been
  // put on by the caller and not by this list.
  CString NormalizeAddress(const CString& address) const override { return address; }
  CString DisplayAddress(const CString&) const override { return u"connect://ckm.test"; }
  bool Answers(const CString& serviceAddress) override {
    calls_.push_back("probe " + pl::ToUtf8(serviceAddress.View()));
    return answers;
  }
  // The address is ignored: the one server is found exactly when listed is set.
  PublishingServerEntry* Find(const CString&) override { return listed ? &server : nullptr; }
  // A successful Add also lists the server, so a later Find returns the same entry. With addable
  // off the attempt is still logged, but the caller gets null and the list is unchanged.
  PublishingServerEntry* Add(const CString&, bool) override {
    calls_.push_back("add");
    if (addable) listed = true;
    return addable ? &server : nullptr;
  }
  // Only unlists the entry. The server is a member of this list, so pointers to it stay valid
  // after a removal.
  void Remove(PublishingServerEntry*) override { listed = false; }

  FakeServer server;
  bool answers = true;
  bool listed = false;
  bool addable = true;

 private:
  Calls& calls_;
};

// Holds the wizard's state in plain fields that the tests set directly, so the controller runs
// without a dialog or a window.
class FakeHost : public SiteWizardHost {
 public:
  explicit FakeHost(WizardSiteChecks& checks) : checks_(checks) {}
  CSiteInfo* Site() override { return &site; }
  WizardMode Mode() const override { return mode; }
  const CString& ServerAddress() const override { return server; }
  void SetServerAddress(const CString& address) override { server = address; }
  CString EditedAddress() const override { return CString(); }
  void TakeOverSite(int) override {}
  // Remembers that the controller ended the wizard, which is how the tests tell an ended run from
  // one that merely stays on its page.
  void CloseCancelled() override { cancelled = true; }
  CWnd* Window() override { return nullptr; }
  WizardSiteChecks& Checks() override { return checks_; }
  // The controller under test receives its diagnostics through its constructor, so the host has
  // none to offer.
  ConnectionDiagnostics* Diagnostics() override { return nullptr; }
  PublishingServerList* PublishingServers() override { return servers; }
  KeyExportChoices& ExportChoices() override { return choices; }
  void SetUseCurrentSettings(bool use) override { useCurrentSettings = use; }
  void SetOmitServerLogin(bool) override {}

  CSiteInfo site;
  PublishingServerList* servers = nullptr;
  KeyExportChoices choices;
  bool useCurrentSettings = true;
  WizardMode mode = WizardMode::NewConnection;
  CString server;
  bool cancelled = false;

 private:
  WizardSiteChecks& checks_;
};

// Sets up a new FTP connection with automatic settings and no remote root, the case in which the
// guess, the battery and both tests run. Each test then changes one condition of it.
class WizardFlowTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    gdi::EnsureGuiApplication();
    // The program's real texts are copied in before the tables are loaded, because several tests
    // compare the boxes shown with the localized strings.
    WriteShared("Strings/site_wizard.xml", Read(pl::SourceDir() + "/config/Strings/site_wizard.xml"));
    LoadStringTables();
    host_.site.m_RootURL = u"http://shop.test/";
    host_.site.m_RemoteAccess.m_AccessType = kAccessFTP;
    // The port is part of the host text here; the battery must receive the two apart, as "h" and
    // "2121".
    host_.site.m_RemoteAccess.m_Host = u"h:2121";
    host_.site.m_RemoteAccess.m_ProbeSettings = true;
  }
  // Collects the texts of all boxes since the test began. Nothing clears them, so a later
  // expectation in the same test also counts the earlier boxes.
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> texts;
    for (const auto& box : boxes_.Shown()) texts.push_back(box.text);
    return texts;
  }

  // The order of these members matters: the log comes before the objects that refer to it, and the
  // checks and the host come before the controller that is built on them.
  Calls calls_;
  RecordingChecks checks_{calls_};
  RecordingDiagnostics diagnostics_{calls_};
  FakeHost host_{checks_};
  CZSiteWizardController controller_{host_, checks_, &diagnostics_};
  pl::ScriptedMessageBoxes boxes_;
};

// The whole path for a new site: the guess must come first because the battery and the tests work
// on the root it finds, and the settings are loaded before the two tests. The stored root "/x"
// shows that the missing slash was added.
TEST_F(WizardFlowTest, ANewFtpSiteGuessesItsRootRunsTheBatteryThenBothTestsInOrder) {
  checks_.guessed = u"x";
  EXPECT_EQ(controller_.Successor(kProtocolPage), kPersonalPage);
  EXPECT_EQ(calls_, (Calls{"guess", "battery", "settings", "test in folder", "plain test"}));
  EXPECT_EQ(host_.site.m_RemoteAccess.m_RemoteDirectory, CString(u"/x"));
  EXPECT_EQ(diagnostics_.seen.host, CString(u"h"));
  EXPECT_EQ(diagnostics_.seen.port, CString(u"2121"));
  EXPECT_EQ(diagnostics_.seen.timeoutSeconds, CString(u"90"));
  EXPECT_TRUE(Shown().empty());
}

// Three guesses are traced: "x" becomes "/x", "~x" keeps its tilde in front, and "/x/" is left
// alone.
TEST_F(WizardFlowTest, AGuessedRootGetsItsSlashUnlessItIsAHomeFolder) {
  const struct {
    const char16_t* guessed;
    const char16_t* stored;
  } cases[] = {{u"x", u"/x"}, {u"~x", u"~x"}, {u"/x/", u"/x/"}};
  for (const auto& c : cases) {
    // A root left from the previous round would count as typed, and the guess would not run.
    host_.site.m_RemoteAccess.m_RemoteDirectory.Empty();
    checks_.guessed = c.guessed;
    controller_.Successor(kProtocolPage);
    EXPECT_EQ(host_.site.m_RemoteAccess.m_RemoteDirectory, CString(c.stored)) << pl::ToUtf8(c.guessed);
  }
}

// With a root in place there is no guess, no battery and no folder test, and the plain test comes
// before the settings. When it fails the settings are not loaded at all.
TEST_F(WizardFlowTest, ATypedRootRunsOnlyThePlainTestWhoseFailureShowsServerDetailsWithoutABox) {
  host_.site.m_RemoteAccess.m_RemoteDirectory = u"/docs/";
  EXPECT_EQ(controller_.Successor(kProtocolPage), kPersonalPage);
  EXPECT_EQ(calls_, (Calls{"plain test", "settings"}));
  calls_.clear();
  checks_.plain.passed = false;
  EXPECT_EQ(controller_.Successor(kProtocolPage), kServerDetailsPage);
  EXPECT_EQ(calls_, (Calls{"plain test"}));
  EXPECT_TRUE(Shown().empty());
}

// Without a root there is nothing to test, so the log ends after the guess. The loop then breaks
// one condition of the battery at a time: first the mode with automatic settings on, then
// automatic settings off in a new connection. Both leave the other four calls in place.
TEST_F(WizardFlowTest, NoRootFoundGoesToServerDetailsAndTheBatteryOnlyServesNewAutomaticFtpSites) {
  EXPECT_EQ(controller_.Successor(kProtocolPage), kServerDetailsPage);
  EXPECT_EQ(calls_, (Calls{"guess"}));
  checks_.guessed = u"/x/";
  for (const auto& [mode, automatic] :
       {std::pair{WizardMode::EditConnection, true}, std::pair{WizardMode::NewConnection, false}}) {
    calls_.clear();
    host_.mode = mode;
    host_.site.m_RemoteAccess.m_ProbeSettings = automatic;
    host_.site.m_RemoteAccess.m_RemoteDirectory.Empty();
    controller_.Successor(kProtocolPage);
    EXPECT_EQ(calls_, (Calls{"guess", "settings", "test in folder", "plain test"}));
  }
}

// A first finding of 1 stops the wizard: the report is shown with a nonzero flag, and neither the
// settings nor the tests are reached. What the battery learned must still be stored in the site.
TEST_F(WizardFlowTest, ABlockingBatteryFindingShowsItsReportAndStays) {
  checks_.guessed = u"/x/";
  diagnostics_.findings = {1, false, true};
  EXPECT_EQ(controller_.Successor(kProtocolPage), 0u);
  EXPECT_EQ(calls_, (Calls{"guess", "battery", "report"}));
  EXPECT_TRUE(host_.site.m_RemoteAccess.m_AlternateRename) << "the battery's findings go into the site";
}

// A first finding of 2 is shown with flag 0, logged as "warning", and the remaining calls follow
// as if the battery had found nothing.
TEST_F(WizardFlowTest, ASilentRenameFailureIsShownAsAWarningAndTheWizardGoesOn) {
  checks_.guessed = u"/x/";
  diagnostics_.findings = {2, true, false};
  EXPECT_NE(controller_.Successor(kProtocolPage), 0u);
  EXPECT_EQ(calls_, (Calls{"guess", "battery", "warning", "settings", "test in folder", "plain test"}));
  EXPECT_TRUE(host_.site.m_RemoteAccess.m_FTPOptimization);
}

// Two failures with different ends. A failed folder test shows its own text and keeps the page. If
// only the plain test fails and the user answers OK, the site falls back to default permissions
// and the wizard moves on.
TEST_F(WizardFlowTest, DeniedAccessInTheTestFolderStaysAndFailedPermissionsAreAccepted) {
  checks_.guessed = u"/x/";
  checks_.inFolder = {false, 16, CString(u"Access denied.")};
  EXPECT_EQ(controller_.Successor(kProtocolPage), 0u);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Access denied."}));

  checks_.inFolder = {true, 0, CString()};
  checks_.plain.passed = false;
  // The first run stored the guessed root; without emptying it the second run would take the path
  // for a typed root.
  host_.site.m_RemoteAccess.m_RemoteDirectory.Empty();
  boxes_.Answer(IDOK);
  EXPECT_EQ(controller_.Successor(kProtocolPage), kPersonalPage);
  EXPECT_TRUE(host_.site.m_RemoteAccess.m_UseDefaultPermissions);
}

// Code 2 keeps the page without a box, while code 4 puts the outcome's text into the localized
// message. The last step reaches the personal page although no root was guessed, so this access
// type does not need one.
TEST_F(WizardFlowTest, WebDAVFailuresStayAndOnlyACancelIsSilent) {
  host_.site.m_RemoteAccess.m_AccessType = kAccessWebDAV;
  checks_.plain = {false, 2, CString(u"cancelled")};
  EXPECT_EQ(controller_.Successor(kProtocolPage), 0u);
  EXPECT_TRUE(Shown().empty());
  checks_.plain = {false, 4, CString(u"refused")};
  EXPECT_EQ(controller_.Successor(kProtocolPage), 0u);
  CString expected;
  FormatLocalizedString(expected, u"sitesetup/wizard/error/put/webdav", CString(u"refused"));
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{std::u16string(expected.View())}));
  checks_.plain = {true, 0, CString()};
  EXPECT_EQ(controller_.Successor(kProtocolPage), kPersonalPage);
}

// Pairs of rows differ in one respect: the address page leads to the protocol page, or straight to
// the final page once a server address is set; the role page leads on to the export method only
// for an exported key. The final page has no successor and gives 0.
TEST_F(WizardFlowTest, PagesFollowByTheTableAndAServerAddressSkipsToFinal) {
  const struct {
    unsigned current;
    WizardMode mode;
    const char16_t* server;
    unsigned next;
  } cases[] = {
      {kBeginPage, WizardMode::NewConnection, u"", kAddressPage},
      {kAddressPage, WizardMode::NewConnection, u"", kProtocolPage},
      {kAddressPage, WizardMode::ServerConnection, u"http://ckm.test/ckm", kFinalPage},
      {kRolePage, WizardMode::NewConnection, u"", kFinalPage},
      {kRolePage, WizardMode::ExportKey, u"", kExportMethodPage},
      {kServerDetailsPage, WizardMode::UserKeyConnection, u"", kFinalPage},
      {kServerDetailsPage, WizardMode::NewConnection, u"", kPersonalPage},
      {kPersonalPage, WizardMode::NewConnection, u"", kFinalPage},
      {kFinalPage, WizardMode::NewConnection, u"", 0},
  };
  for (const auto& c : cases) {
    host_.mode = c.mode;
    host_.server = c.server;
    EXPECT_EQ(controller_.Successor(c.current), c.next) << c.current;
  }
}

// The site has no shared settings file, so the role "Writers" cannot be kept: it is cleared, the
// user gets exactly one box, and the wizard still continues.
TEST_F(WizardFlowTest, AnEditedSiteWithoutSharedSettingsLosesItsRoleWithANotice) {
  host_.mode = WizardMode::EditConnection;
  host_.site.m_GroupName = u"Writers";
  EXPECT_EQ(controller_.Successor(kPersonalPage), kFinalPage);
  EXPECT_TRUE(host_.site.m_GroupName.IsEmpty());
  EXPECT_EQ(Shown().size(), 1u);
}

// A shared settings file on disk that says the publishing server at
// "https://ckm.test/quillory" manages the site.
class ServerManagedSettingsTest : public WizardFlowTest {
 protected:
  // The file on disk matters by its presence, and the tests check whether it is still there. The
  // facts about the publishing server come from the settings object that is put into the site
  // below.
  void SetUp() override {
    WizardFlowTest::SetUp();
    std::filesystem::create_directories(SettingsFolder());
    std::ofstream(SettingsFolder() / "qlhub7.qsi") << "<settings/>";
    // The folder must end with a separator, and it must be the parent of the "_qv" folder that
    // SettingsFolder names.
    host_.site.m_LocalDirectory = CString(pl::FromNative(scratch_ / "site") + u"\\");
    host_.site.m_HubFileName = u"qlhub7.qsi";
    auto settings = std::make_unique<CZAdminSettings>(false, host_.site.m_RootURL);
    settings->is_admin_server_type = true;
    settings->ql_server_url = u"https://ckm.test/quillory";
    // The site takes ownership, so the local pointer is empty from here on.
    host_.site.SetAdminSettings(std::move(settings));
    host_.servers = &servers_;
  }
  std::string LastShown() const { return Shown().empty() ? std::string() : pl::ToUtf8(Shown().back()); }
  static std::string Text(const char16_t* key) {
    CString text;
    return pl::ToUtf8(GetLocalizedString(text, key).View());
  }

  std::filesystem::path SettingsFolder() const { return std::filesystem::path(scratch_ / "site") / "_qv"; }

  FakeServerList servers_{calls_};
};

// The probe, the adding and the site list must come in this order, because a server can be asked
// about the site only once it is listed. Result 4 makes CheckSettingsFile return false and close
// the wizard.
TEST_F(ServerManagedSettingsTest, AServerThatKnowsTheSiteTakesItOverAndEndsTheWizard) {
  servers_.server.knows = true;
  EXPECT_EQ(controller_.RepairSettingsFile(), 4);
  EXPECT_EQ(calls_, (Calls{"probe https://ckm.test/quillory/ckm", "add", "server sites"}));
  CString expected;
  FormatLocalizedString(expected, u"sitesetup/wizard/repair/use qhs", CString(u"connect://ckm.test"));
  EXPECT_EQ(LastShown(), pl::ToUtf8(expected.View()));
  EXPECT_FALSE(controller_.CheckSettingsFile());
  EXPECT_TRUE(host_.cancelled);
}

// Each row stops one step further along: no server list, a list whose server is silent, a server
// that answers but cannot be added, and an added server that does not know the site.
TEST_F(ServerManagedSettingsTest, EveryOtherServerAnswerKeepsTheUserOnThePage) {
  // The question names the server as the user types it, or as the file
  // does while no server list is there to say.
  CString unreachable;
  FormatLocalizedString(unreachable, u"sitesetup/wizard/repair/qhs dont remove", CString(u"http://shop.test/"),
                        CString(u"https://ckm.test/quillory"));
  CString silent;
  FormatLocalizedString(silent, u"sitesetup/wizard/repair/qhs dont remove", CString(u"http://shop.test/"),
                        CString(u"connect://ckm.test"));
  CString bail;
  FormatLocalizedString(bail, u"sitesetup/wizard/repair/qhs bail", CString(u"https://ckm.test/quillory"));
  const struct {
    bool installed;
    bool answers;
    bool addable;
    int answer;
    int result;
    CString last;
  } cases[] = {
      {false, false, true, IDNO, 1, unreachable},
      {true, false, true, IDNO, 1, silent},
      {true, true, false, IDOK, 3, bail},
      // The server does not know the site and the user keeps the file.
      {true, true, true, IDCANCEL, 1, CString(pl::FromUtf8(Text(u"sitesetup/wizard/repair/qhs no site/no remove")))},
  };
  for (const auto& c : cases) {
    calls_.clear();
    host_.servers = c.installed ? &servers_ : nullptr;
    servers_.answers = c.answers;
    servers_.addable = c.addable;
    // A successful Add leaves the server listed, so each round starts by unlisting it.
    servers_.listed = false;
    boxes_.Answer(c.answer);
    EXPECT_EQ(controller_.RepairSettingsFile(), c.result) << c.result;
    EXPECT_EQ(LastShown(), pl::ToUtf8(c.last.View()));
  }
  // None of the four answers may end the wizard or delete the shared file.
  EXPECT_FALSE(host_.cancelled);
  EXPECT_TRUE(std::filesystem::exists(SettingsFolder() / "qlhub7.qsi"));
}

// The question about a site its server does not know offers the topic
// that explains it, and stays up until it is answered.
TEST_F(ServerManagedSettingsTest, TheQuestionAboutASiteTheServerLacksOffersItsHelp) {
  std::vector<DWORD> helped;
  SetDialogHelpHandler([&](DWORD topic, UINT) { helped.push_back(topic); });
  // The answers are used up in this order: Help for the question, Cancel for the same question
  // asked again, and OK for the notice that the file stays.
  boxes_.Answer(IDHELP);
  boxes_.Answer(IDCANCEL);
  boxes_.Answer(IDOK);
  EXPECT_EQ(controller_.RepairSettingsFile(), 1);
  EXPECT_EQ(helped, std::vector<DWORD>{kSiteNotOnServerHelpTopic});
  ASSERT_GE(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].text, boxes_.Shown()[1].text) << "asked again after the help";
  EXPECT_TRUE(boxes_.Shown()[0].type & MB_HELP);
  // The handler refers to a local vector, so it must be taken out before the test returns.
  SetDialogHelpHandler(nullptr);
}

// The program asks it in its own question dialog, whose Help reaches the
// same topic and leaves the question up.
TEST_F(ServerManagedSettingsTest, TheProgramsQuestionDialogOffersTheSameHelp) {
  // The real dialog needs its resources and window classes in place before the question is asked.
  UseResourceLibrary();
  pl::RegisterDialogClasses();
  CustomMessageDialogAsker programDialog;
  std::vector<DWORD> helped;
  SetDialogHelpHandler([&](DWORD topic, UINT) { helped.push_back(topic); });
  bool upAfterHelp = false;
  // Plays the user: presses Help if the button is visible, notes whether the dialog is still open,
  // and then presses Cancel. The note must be taken before Cancel, which ends the dialog in any
  // case.
  pl::SetDialogAutomation([&](HWND question) {
    const HWND help = ::GetDlgItem(question, IDHELP);
    if (::IsWindowVisible(help)) {
      ::SendMessageW(question, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), reinterpret_cast<LPARAM>(help));
      upAfterHelp = !pl::DialogEnded(question);
    }
    ::SendMessageW(question, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  // Only the closing notice still goes through the scripted boxes, so a single answer is enough
  // here.
  boxes_.Answer(IDOK);
  EXPECT_EQ(controller_.RepairSettingsFile(), 1);
  // The automation refers to locals of this test and must not stay installed after it.
  pl::SetDialogAutomation(nullptr);
  SetDialogHelpHandler(nullptr);
  EXPECT_EQ(helped, std::vector<DWORD>{kSiteNotOnServerHelpTopic});
  EXPECT_TRUE(upAfterHelp);
  EXPECT_EQ(LastShown(), Text(u"sitesetup/wizard/repair/qhs no site/no remove")) << "Cancel keeps the file";
}

}  // namespace
