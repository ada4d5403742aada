// The advanced site settings on a real window with the program's template
// and texts, driven as a user drives them: the form of SFTP and WebDAV
// sites, the automatic FTP settings, the firewall of an exported
// connection, and the login-password requirement.
#include "server/connect/site_advanced_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/startup_password.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "shell/dialogs/testing/dialog_test_support.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

using Dialog = CZSiteAdvanced;

// Globals, because the opener is a plain function pointer and a lambda with captures would not fit
// it.
std::vector<int> preferencePagesOpened;
bool preferencesGivePassword = false;

// Plays the preferences dialog: it records the page asked for and, when told to, sets a program
// password before returning, as a user might there.
void OpenPreferences(CWnd*, int page) {
  preferencePagesOpened.push_back(page);
  if (preferencesGivePassword) SetStartUpPassword(true, nullptr);
}

// Runs the dialog against a plain FTP site, with a program that starts without a login password
// and with preferences that are merely recorded.
class SiteAdvancedDialogTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Advanced Test", {"site_connections.xml"});
    // The password, the page list and the flag are not members of the fixture, so an earlier
    // test's values would otherwise carry over.
    SetStartUpPassword(false, nullptr);
    preferencePagesOpened.clear();
    preferencesGivePassword = false;
    GetSiteAdvancedNeighbours().openPreferences = &OpenPreferences;
    site_.m_SiteName = u"Shop";
    site_.m_RemoteAccess.m_AccessType = kAccessFTP;
    site_.m_RemoteAccess.m_RequirePassword = false;
  }
  void TearDown() override {
    // The automation and the message box hook can hold lambdas that refer to a test's local
    // variables, so they are dropped once the test is over.
    pl::SetDialogAutomation(nullptr);
    pl::SetMessageBoxHook(nullptr);
    GetSiteAdvancedNeighbours().openPreferences = nullptr;
    SetStartUpPassword(false, nullptr);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  // Sends the message a real button sends its parent: the id in the low word, BN_CLICKED in the
  // high word and the button's handle beside them.
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // A click on OK or Cancel may have ended the dialog, and then there is nothing left to pump.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  // A box or radio button as a click leaves it.
  static void Check(HWND dialog, int id, bool checked) {
    // The state is set before the click, because a WM_COMMAND sent to the parent does not toggle
    // the button and the handlers read the box. For a radio button the checked argument plays no
    // part.
    if (id == Dialog::kAutomaticId || id == Dialog::kByHandId) {
      ::CheckRadioButton(dialog, Dialog::kAutomaticId, Dialog::kByHandId, id);
    } else {
      ::CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    Click(dialog, id);
  }
  // IsWindowVisible is also false while a parent is hidden, so the answer means something just
  // while the dialog itself is on screen.
  static bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  static bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static std::string Text(HWND dialog, int id) { return pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, id))); }
  // Expected texts are looked up by key, so the tests do not depend on their wording.
  static std::string Key(const char16_t* key) {
    CString text;
    return pl::ToUtf8(GetLocalizedString(text, key).View());
  }

  // The callback plays the user on the dialog's window and should finish by clicking OK or Cancel,
  // which ends DoModal. The constructor used takes the form from the site's access type, so a test
  // sets that first.
  INT_PTR Run(Dialog::Context context, const std::function<void(HWND)>& user) {
    pl::SetDialogAutomation(user);
    Dialog dialog(site_, context, nullptr);
    return dialog.DoModal();
  }

  // Shared by the runs of one test, so what one run stores with OK is what the next run opens
  // with.
  CSiteInfo site_;
};

// What a restricted form must not show. The firewall host and port are here too, although
// InitLoginPassword hides them and not InitRestricted.
constexpr int kFtpOnly[] = {Dialog::kAutomaticId,     Dialog::kByHandId,           Dialog::kFirewallBoxId,
                            Dialog::kFirewallLabelId, Dialog::kFirewallSettingsId, Dialog::kPassiveBoxId,
                            Dialog::kPassiveLabelId,  Dialog::kOptimizationBoxId,  Dialog::kOptimizationLabelId,
                            Dialog::kRenameBoxId,     Dialog::kRenameLabelId,      Dialog::kFirewallHostId,
                            Dialog::kFirewallPortId};

TEST_F(SiteAdvancedDialogTest, SftpAndWebDAVSitesAreOfferedOnlyTheLoginPassword) {
  for (int kind : {kAccessSFTP, kAccessWebDAV}) {
    SCOPED_TRACE(kind);
    site_.m_RemoteAccess.m_AccessType = kind;
    // Passive mode, firewall and alternate rename start as true, so they would turn false if OnOK
    // stored the cleared boxes of the restricted form.
    site_.m_RemoteAccess.m_PassiveFTP = true;
    site_.m_RemoteAccess.m_UseFirewall = true;
    site_.m_RemoteAccess.m_FTPOptimization = false;
    site_.m_RemoteAccess.m_AlternateRename = true;
    std::vector<int> shownFtpControls;
    RECT loginBox{}, firewallBox{}, separator{}, ok{};
    // The rectangles are taken inside the callback, because the window is gone once DoModal
    // returns; they are compared afterwards.
    const INT_PTR result = Run(Dialog::kEditing, [&](HWND dialog) {
      for (int id : kFtpOnly)
        if (Shown(dialog, id)) shownFtpControls.push_back(id);
      loginBox = dlgtest::ItemRect(dialog, Dialog::kLoginPasswordBoxId);
      firewallBox = dlgtest::ItemRect(dialog, Dialog::kFirewallBoxId);
      separator = dlgtest::ItemRect(dialog, Dialog::kSeparatorId);
      ok = dlgtest::ItemRect(dialog, IDOK);
      EXPECT_TRUE(Shown(dialog, Dialog::kLoginPasswordBoxId));
      EXPECT_EQ(Text(dialog, Dialog::kLoginPasswordLabelId), Key(u"czSecurity/prefsSecurity/reqLoginPwd"));
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The streamed part is evaluated just when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(shownFtpControls.empty()) << shownFtpControls.front();
    // The firewall box is hidden but not moved, so its rectangle still marks the place the
    // login-password box should take.
    EXPECT_EQ(loginBox.top, firewallBox.top) << "the login password takes the firewall's place";
    EXPECT_GT(ok.top, separator.bottom);
    // The FTP options are left as they were.
    EXPECT_TRUE(site_.m_RemoteAccess.m_PassiveFTP);
    EXPECT_TRUE(site_.m_RemoteAccess.m_UseFirewall);
    EXPECT_FALSE(site_.m_RemoteAccess.m_FTPOptimization);
    EXPECT_TRUE(site_.m_RemoteAccess.m_AlternateRename);
  }
}

TEST_F(SiteAdvancedDialogTest, AutomaticSettingsGreyTheFtpOptionsAndOkKeepsTheChoice) {
  site_.m_RemoteAccess.m_ProbeSettings = false;
  site_.m_RemoteAccess.m_FTPOptimization = true;
  std::vector<bool> optionsEnabled;
  const INT_PTR result = Run(Dialog::kNewConnection, [&](HWND dialog) {
    EXPECT_TRUE(Checked(dialog, Dialog::kByHandId));
    EXPECT_TRUE(Checked(dialog, Dialog::kOptimizationBoxId));
    EXPECT_TRUE(Shown(dialog, Dialog::kFirewallSettingsId));
    EXPECT_FALSE(Shown(dialog, Dialog::kFirewallHostId)) << "only an exported connection carries its firewall";
    EXPECT_FALSE(Enabled(dialog, Dialog::kFirewallSettingsId)) << "no firewall in use";
    // Zero looks at the form as it opened. By hand, automatic, by hand, automatic should then give
    // enabled, greyed, enabled, greyed, which shows that the change works in both directions.
    for (int choice : {0, Dialog::kAutomaticId, Dialog::kByHandId, Dialog::kAutomaticId}) {
      if (choice) Check(dialog, choice, true);
      bool all = true, none = true;
      for (int id : {Dialog::kPassiveBoxId, Dialog::kOptimizationBoxId, Dialog::kRenameBoxId}) {
        all = all && Enabled(dialog, id);
        none = none && !Enabled(dialog, id);
      }
      // The three boxes must agree, so that one value can stand for them in the list.
      ASSERT_TRUE(all || none);
      optionsEnabled.push_back(all);
    }
    // The automatic choice is active here and the box is greyed, yet setting it by message still
    // works. OnOK stores the state of a greyed box as well, so the option survives for a later
    // return to settings by hand.
    Check(dialog, Dialog::kPassiveBoxId, true);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(optionsEnabled, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(site_.m_RemoteAccess.m_ProbeSettings);
  EXPECT_TRUE(site_.m_RemoteAccess.m_PassiveFTP);
  EXPECT_FALSE(site_.m_RemoteAccess.m_RequirePassword) << "a cleared box changes nothing";
}

TEST_F(SiteAdvancedDialogTest, AnExportedConnectionTakesTheTypedFirewall) {
  site_.m_FirewallHost = u"fw.example.test";
  site_.m_FirewallPort = 2121;
  std::string filledHost, filledPort;
  // The box starts cleared, so the host field is visible but greyed until the firewall is ticked.
  const INT_PTR result = Run(Dialog::kExporting, [&](HWND dialog) {
    EXPECT_FALSE(Shown(dialog, Dialog::kFirewallSettingsId));
    EXPECT_TRUE(Shown(dialog, Dialog::kFirewallHostId));
    EXPECT_FALSE(Enabled(dialog, Dialog::kFirewallHostId));
    EXPECT_EQ(Text(dialog, Dialog::kPassiveLabelId), Key(u"siteexport/advanced/usepasv"));
    EXPECT_EQ(Text(dialog, Dialog::kLoginPasswordLabelId),
              Key(u"czSecurity/exportAdvancedSiteSettings/reqLoginPasswordLabel"));
    Check(dialog, Dialog::kFirewallBoxId, true);
    EXPECT_TRUE(Enabled(dialog, Dialog::kFirewallHostId));
    // Read before the fields are overwritten: the tick must have filled them from the site, with
    // port 2121 turned into text.
    filledHost = Text(dialog, Dialog::kFirewallHostId);
    filledPort = Text(dialog, Dialog::kFirewallPortId);
    ::SetDlgItemTextW(dialog, Dialog::kFirewallHostId, u"gate.example.test");
    ::SetDlgItemTextW(dialog, Dialog::kFirewallPortId, u"8021");
    // The program has no password here, and an export must still accept the requirement without a
    // question.
    Check(dialog, Dialog::kLoginPasswordBoxId, true);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(filledHost, "fw.example.test");
  EXPECT_EQ(filledPort, "2121");
  EXPECT_EQ(pl::ToUtf8(site_.m_FirewallHost.View()), "gate.example.test");
  EXPECT_EQ(site_.m_FirewallPort, 8021);
  EXPECT_TRUE(site_.m_RemoteAccess.m_UseFirewall);
  EXPECT_TRUE(site_.m_RemoteAccess.m_RequirePassword) << "an export needs no program password of its own";
  // Neither page was opened: ticking the firewall in an export fills the fields, and the login
  // password is not checked against the program.
  EXPECT_TRUE(preferencePagesOpened.empty());
}

TEST_F(SiteAdvancedDialogTest, RequiringTheLoginPasswordNeedsTheProgramToHaveOne) {
  std::vector<std::string> asked;
  int answer = IDCANCEL;
  // The hook reads answer by reference, so each round of the loop can change the reply without
  // installing a new hook.
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    asked.push_back(pl::ToUtf8(request.text));
    return answer;
  });
  // One attempt at OK: the reply to the question, whether the preferences then set a password, and
  // whether the dialog should end.
  struct Round {
    int answer;
    bool preferencesGivePassword;
    bool ended;
  };
  std::vector<bool> clearedAfter;
  const INT_PTR result = Run(Dialog::kEditing, [&](HWND dialog) {
    // Refused, then the preferences closed without a password: the box is
    // cleared and the dialog stays; then a password is set there.
    for (const Round& round : {Round{IDCANCEL, false, false}, Round{IDOK, false, false}, Round{IDOK, true, true}}) {
      answer = round.answer;
      preferencesGivePassword = round.preferencesGivePassword;
      // Ticked again in each round, because a refused attempt clears it and OK would then close
      // the dialog without asking.
      Check(dialog, Dialog::kLoginPasswordBoxId, true);
      Click(dialog, IDOK);
      EXPECT_EQ(pl::DialogEnded(dialog), round.ended);
      // Read just while the dialog is still open; so two entries are expected from three rounds.
      if (!round.ended) clearedAfter.push_back(!Checked(dialog, Dialog::kLoginPasswordBoxId));
    }
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(clearedAfter, (std::vector<bool>{true, true}));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], Key(u"czSecurity/advancedSiteSettings/requireLoginPasswordMsg"));
  // The question came three times but the page opened twice, since the first round answered
  // Cancel.
  EXPECT_EQ(preferencePagesOpened, (std::vector<int>{Dialog::kSecurityPage, Dialog::kSecurityPage}));
  EXPECT_TRUE(site_.m_RemoteAccess.m_RequirePassword);

  // Once the program has a password every site follows it.
  site_.m_RemoteAccess.m_RequirePassword = true;
  // The third round left the program with a password, so this second run opens with the box and
  // note greyed. It ends with Cancel because just the opening state matters.
  Run(Dialog::kEditing, [&](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, Dialog::kLoginPasswordBoxId));
    EXPECT_FALSE(Enabled(dialog, Dialog::kLoginPasswordNoteId));
    EXPECT_EQ(Text(dialog, Dialog::kLoginPasswordNoteId),
              Key(u"czSecurity/advancedSiteSettings/cannotChangeReqLoginPassword"));
    Click(dialog, IDCANCEL);
  });
}

TEST_F(SiteAdvancedDialogTest, TheFirewallSettingsOpenWhenNoFirewallIsSetUp) {
  // The first tick finds no stored host and opens the page. After a host is written, the second
  // tick opens nothing, and the settings button opens the page regardless, which makes two
  // openings in all.
  Run(Dialog::kEditing, [&](HWND dialog) {
    Check(dialog, Dialog::kFirewallBoxId, true);
    // Written straight into the profile, as if the user had filled in the preferences, where
    // FirewallHostStored looks it up at the next tick.
    pl::AppProfile().WriteProfileString(u"Site Preferences", u"Firewall Host", u"fw.example.test");
    Check(dialog, Dialog::kFirewallBoxId, false);
    Check(dialog, Dialog::kFirewallBoxId, true);
    EXPECT_TRUE(Enabled(dialog, Dialog::kFirewallSettingsId));
    Click(dialog, Dialog::kFirewallSettingsId);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(preferencePagesOpened, (std::vector<int>{Dialog::kFirewallPage, Dialog::kFirewallPage}));
}

}  // namespace
