// The key export's pages inside the wizard on real windows with the
// program's templates and texts: the include box by access kind, the login
// left out only when the connection is kept without it, the password
// checks, and the question when the default mail program is a web-mail
// service.
#include "server/connect/wizard/export_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "SiteFTP/definitions/remote_access.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "platform/win/system/message_box.h"
#include "server/connect/wizard/protocol_page.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/program_dialog_test.h"
#include "shell/dialogs/wizard/wizard_view.h"

namespace {

// Answers every check with success and without a network, so that moving between pages depends
// only on the pages' own rules.
class QuietChecks : public WizardSiteChecks {
 public:
  bool GuessRemoteRoot(CSiteInfo&) override { return true; }
  ConnectionTestOutcome TestConnection(CSiteInfo&, bool) override { return {true, 0, CString()}; }
  ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo&) override { return {true, 0, CString()}; }
  bool LoadSettingsFile(CSiteInfo&) override { return true; }
};

// Opens a real wizard for each Run and lets the test drive it from inside the modal loop. The
// scripted message boxes record what was asked and supply the answers, and the site list is
// emptied after each test.
class ExportPagesTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Export Test",
                 {"connection_keys.xml", "site_wizard.xml", "sites.xml", "shell.xml", "site_administration.xml"});
    // Must be set before Run, which hands the services to the dialog's constructor.
    services_.checks = &checks_;
  }
  void TearDown() override {
    // The hook that Run installs refers to that call's own dialog and stays installed after it
    // returns, so it is taken out before the rest is torn down.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    CSites::Get().RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  static int AddSite(int kind) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_RootURL = u"http://127.0.0.1:9/shop/";
    site->m_RemoteAccess.m_AccessType = kind;
    site->m_RemoteAccess.m_Host = u"127.0.0.1:9";
    CSites::Get().AddSite(std::move(site));
    // The new site is taken to be the last in the list, so the index holds as long as no site is
    // removed.
    return CSites::Get().GetCount() - 1;
  }
  // Writes the default value of the same key that the method page reads on leaving, so it has to
  // run before the page is left.
  static void SetDefaultMailProgram(const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Clients\\Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string text(name);
    // The size is in bytes and counts the terminator: "hotmail" gives (7 + 1) * 2 = 16.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }

  // Runs the export wizard for the site; act drives it while it shows.
  void Run(int siteIndex, const std::function<void(CZSiteWizDialog&)>& act) {
    // DoModal does not return until the dialog closes, so act runs from the automation hook and
    // the Cancel sent after it ends the loop. A failed ASSERT inside act returns from act alone,
    // and the Cancel still follows. The choices live in the dialog, so tests read them within act.
    CZSiteWizDialog dialog(nullptr, siteIndex, WizardMode::ExportKey, services_);
    pl::SetDialogAutomation([&](HWND window) {
      // Other windows, such as a message box, also may reach the hook; act must run for the wizard
      // alone.
      if (window != dialog.m_hWnd) return;
      act(dialog);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    dialog.DoModal();
  }
  // Looked up on every call, since a press of Next or Back changes the current page and a kept
  // handle would mean the old one.
  static HWND Page(CZSiteWizDialog& dialog) { return dialog.View()->PageView()->GetCurrentPage()->m_hWnd; }
  static unsigned Current(CZSiteWizDialog& dialog) { return dialog.View()->PageView()->CurrentId(); }
  // BM_CLICK makes the button act as if clicked and notify its parent, so the page's OnCommand has
  // finished when this returns. On a check box it toggles the state rather than setting it.
  static void Click(CZSiteWizDialog& dialog, int id) { ::SendMessageW(::GetDlgItem(Page(dialog), id), BM_CLICK, 0, 0); }
  static bool Checked(CZSiteWizDialog& dialog, int id) { return ::IsDlgButtonChecked(Page(dialog), id) == BST_CHECKED; }
  // Sends the view the same notification the button would, so the page's CanLeave has run, and the
  // page has changed or refused, by the time this returns.
  static void Press(CZSiteWizDialog& dialog, int id) {
    const HWND view = dialog.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  }
  static void Passwords(CZSiteWizDialog& dialog, const char16_t* password, const char16_t* confirmation) {
    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageExpMethod::kPasswordBox, password);
    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageExpMethod::kConfirmBox, confirmation);
  }
  static CString Text(const char16_t* key) {
    CString text;
    return GetLocalizedString(text, key);
  }
  // Gives an empty text when no box has been shown, so a comparison with an expected message fails
  // instead of reading a missing element.
  std::u16string LastBox() const { return boxes_.Shown().empty() ? std::u16string() : boxes_.Shown().back().text; }

  QuietChecks checks_;
  SiteWizardServices services_;
  pl::ScriptedMessageBoxes boxes_;
};

// Covers each kind with a label of its own, and the folder kind, which falls through to the FTP
// label but has its box disabled.
TEST_F(ExportPagesTest, TheIncludeBoxReadsTheAccessKindAndIsOffForAFolderSite) {
  struct Case {
    int kind;
    const char16_t* label;
    bool enabled;
  };
  const Case cases[] = {{kAccessSFTP, u"sitesetup/wizard/export/includeSFTPlogininfo", true},
                        {kAccessWebDAV, u"sitesetup/wizard/export/includeWEBDAVlogininfo", true},
                        {kAccessFTP, u"sitesetup/wizard/export/includeFTPlogininfo", true},
                        {kAccessLocalFolder, u"sitesetup/wizard/export/includeFTPlogininfo", false}};
  // Every case opens a new wizard, because the page notes the access kind only once in its life.
  for (const Case& c : cases) {
    const int index = AddSite(c.kind);
    Run(index, [&](CZSiteWizDialog& dialog) {
      ASSERT_EQ(Current(dialog), kExportPage);
      CString label;
      dialog.View()->PageView()->GetCurrentPage()->GetDlgItemText(CZSiteWizPageExport::kIncludeLoginBox, label);
      EXPECT_EQ(label, Text(c.label)) << c.kind;
      const HWND box = ::GetDlgItem(Page(dialog), CZSiteWizPageExport::kIncludeLoginBox);
      EXPECT_EQ(::IsWindowEnabled(box) != FALSE, c.enabled) << c.kind;
      // Change disables the box and Keep enables it again for the kinds with a login; for a folder
      // both handlers leave it alone, so it must still be disabled.
      Click(dialog, CZSiteWizPageExport::kChangeRadio);
      Click(dialog, CZSiteWizPageExport::kKeepRadio);
      EXPECT_EQ(::IsWindowEnabled(box) != FALSE, c.enabled) << "whichever radio is chosen: " << c.kind;
    });
  }
}

// Goes through one wizard three times, so it also shows that each leave overwrites omitExportLogin
// from the visit before.
TEST_F(ExportPagesTest, OnlyKeepingTheSettingsWithoutTheBoxLeavesTheLoginOut) {
  Run(AddSite(kAccessFTP), [&](CZSiteWizDialog& dialog) {
    KeyExportChoices& choices = dialog.ExportChoices();
    // One click toggles the box on; the assertion after it confirms that it started unchecked,
    // which the later toggles rely on.
    Click(dialog, CZSiteWizPageExport::kIncludeLoginBox);
    ASSERT_TRUE(Checked(dialog, CZSiteWizPageExport::kIncludeLoginBox));
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(Current(dialog), kExportMethodPage);
    EXPECT_FALSE(choices.omitExportLogin);

    Press(dialog, CWizardView::kBack);
    // The page still has the check mark from the first visit, so this click removes it while the
    // keep radio stays chosen.
    Click(dialog, CZSiteWizPageExport::kIncludeLoginBox);
    Press(dialog, CWizardView::kNext);
    EXPECT_TRUE(choices.omitExportLogin) << "kept, without the box";

    Press(dialog, CWizardView::kBack);
    // Checked again first, so that the next expectation proves the change radio clears the box and
    // does not merely find it empty.
    Click(dialog, CZSiteWizPageExport::kIncludeLoginBox);
    Click(dialog, CZSiteWizPageExport::kChangeRadio);
    EXPECT_FALSE(Checked(dialog, CZSiteWizPageExport::kIncludeLoginBox)) << "changing unchecks the box";
    Press(dialog, CWizardView::kNext);
    // The box is unchecked here just as in the second round; only the radio differs, and it alone
    // turns the result to false.
    EXPECT_FALSE(choices.omitExportLogin) << "changed settings carry the typed login";
    // With changed settings Next leads to the protocol page, where keeping them led straight to
    // the method page.
    EXPECT_EQ(Current(dialog), kProtocolPage);
  });
}

// Compares the wizard's working site with the one in the list: the names must be gone and the
// firewall replaced in the first, and nothing changed in the second.
TEST_F(ExportPagesTest, TheKeyLeavesTheAdministratorsNamesBehindAndTakesThisComputersFirewall) {
  const int index = AddSite(kAccessFTP);
  CSiteInfo& own = *CSites::Get().GetAt(index);
  own.m_UserAlias = u"ann";
  own.m_FullName = u"Ann Admin";
  own.m_EmailAddress = u"ann@shop.test";
  // Differs from the profile's firewall written below, so the test can tell which of the two the
  // wizard took.
  own.m_FirewallHost = u"old.fw.test";
  own.m_FirewallPort = 99;
  WriteSiteProfileString(kSitePreferencesSection, u"Firewall Host", u"fw.test");
  WriteSiteProfileInt(kSitePreferencesSection, u"Firewall Port", 1080);
  Run(index, [&](CZSiteWizDialog& dialog) {
    const CSiteInfo& working = *dialog.Site();
    EXPECT_TRUE(working.m_UserAlias.IsEmpty());
    EXPECT_TRUE(working.m_FullName.IsEmpty());
    EXPECT_TRUE(working.m_EmailAddress.IsEmpty());
    EXPECT_EQ(working.m_FirewallHost, u"fw.test");
    EXPECT_EQ(working.m_FirewallPort, 1080);
    // The connection itself must survive the clearing, as the key would otherwise lead nowhere.
    EXPECT_EQ(working.m_RemoteAccess.m_Host, own.m_RemoteAccess.m_Host);
  });
  // Checked after the dialog has closed, so a write-back on Cancel would show up here too.
  EXPECT_EQ(own.m_FullName, u"Ann Admin") << "the administrator's own site keeps them";
  EXPECT_EQ(own.m_FirewallHost, u"old.fw.test");
}

// The limit is one byte a character: the euro sign is U+20AC, or 8364, and is refused, while e
// with an acute accent is U+00E9, or 233, and passes.
TEST_F(ExportPagesTest, AServerPasswordWiderThanOneByteACharacterIsRefusedAtInput) {
  Run(AddSite(kAccessFTP), [&](CZSiteWizDialog& dialog) {
    // The protocol page comes up only when the settings are to be changed, so this radio has to be
    // chosen first.
    Click(dialog, CZSiteWizPageExport::kChangeRadio);
    Press(dialog, CWizardView::kNext);
    ASSERT_EQ(Current(dialog), kProtocolPage);
    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageProtocol::kServerBox, u"127.0.0.1:9");
    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageProtocol::kLoginBox, u"ann");
    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageProtocol::kPasswordBox, u"pass\u20AC");
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(Current(dialog), kProtocolPage);
    EXPECT_EQ(LastBox(), Text(u"sitesetup/wizard/error/password/wide").GetString());
    // A refused password must not reach the site either, not only keep the page open.
    EXPECT_NE(dialog.Site()->m_RemoteAccess.m_Password, u"pass\u20AC");

    ::SetDlgItemTextW(Page(dialog), CZSiteWizPageProtocol::kPasswordBox, u"pass\u00E9");
    Press(dialog, CWizardView::kNext);
    EXPECT_NE(Current(dialog), kProtocolPage) << "a Western European letter fits";
    EXPECT_EQ(dialog.Site()->m_RemoteAccess.m_Password, u"pass\u00E9");
  });
}

// The key's password follows a different rule from the server's: here U+00E9 is refused and U+20AC
// accepted.
TEST_F(ExportPagesTest, ThePasswordMustBeConfirmedExactlyAndHoldNoAccentedLatin) {
  Run(AddSite(kAccessFTP), [&](CZSiteWizDialog& dialog) {
    Press(dialog, CWizardView::kNext);
    ASSERT_EQ(Current(dialog), kExportMethodPage);
    Click(dialog, CZSiteWizPageExpMethod::kFileRadio);
    struct Case {
      const char16_t* password;
      const char16_t* confirmation;
      const char16_t* refusal;
    };
    // Each row passes the checks before the one it is meant for: "Secret" and "secret" are both
    // filled in and differ in case alone, and the accented word is confirmed exactly, so only the
    // character check is left to refuse it.
    const Case refused[] = {{u"", u"x", u"sitesetup/export/error/empty/password1"},
                            {u"x", u"", u"sitesetup/export/error/empty/password2"},
                            {u"Secret", u"secret", u"sitesetup/export/error/nonmatchingpw"},
                            {u"caf\u00e9", u"caf\u00e9", u"CorvelPassword/NoHighASCII"}};
    for (const Case& c : refused) {
      // Both boxes are filled anew for each row, so nothing typed for the row before can affect
      // the result.
      Passwords(dialog, c.password, c.confirmation);
      Press(dialog, CWizardView::kNext);
      EXPECT_EQ(Current(dialog), kExportMethodPage);
      EXPECT_EQ(LastBox(), std::u16string(Text(c.refusal).View()));
    }
    Passwords(dialog, u"5\u20ac", u"5\u20ac");
    Press(dialog, CWizardView::kNext);
    EXPECT_EQ(Current(dialog), kFinalPage) << "a character above 255 passes";
    EXPECT_EQ(dialog.ExportChoices().exportPassword, u"5\u20ac");
    // Method 2 is the file, as chosen by the radio before the refused attempts, which must not
    // have changed it.
    EXPECT_EQ(dialog.ExportChoices().exportMethod, 2);
  });
}

// Leaves the method page twice with the same mail program registered, so the chosen radio alone
// decides whether the question comes.
TEST_F(ExportPagesTest, AWebMailProgramOffersSavingAndSavingReadsNoMailProgram) {
  // Written in lower case, while the page's list has "Hotmail", so the match has to ignore case.
  SetDefaultMailProgram(u"hotmail");
  Run(AddSite(kAccessFTP), [&](CZSiteWizDialog& dialog) {
    Press(dialog, CWizardView::kNext);
    Click(dialog, CZSiteWizPageExpMethod::kFileRadio);
    Passwords(dialog, u"pw", u"pw");
    Press(dialog, CWizardView::kNext);
    EXPECT_TRUE(boxes_.Shown().empty()) << "saving to a file asks nothing";
    EXPECT_EQ(dialog.ExportChoices().exportMethod, 2);

    Press(dialog, CWizardView::kBack);
    Click(dialog, CZSiteWizPageExpMethod::kEmailRadio);
    // Set before Next is pressed, because the question is asked and answered inside that press.
    boxes_.Answer(IDYES);
    Press(dialog, CWizardView::kNext);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_NE(boxes_.Shown()[0].text.find(u"hotmail"), std::u16string::npos);
    EXPECT_EQ(Current(dialog), kFinalPage);
    // E-mail was the chosen radio, but the yes to the question turned it into saving, and the page
    // was left in the same press.
    EXPECT_EQ(dialog.ExportChoices().exportMethod, 2);
  });
}

}  // namespace
