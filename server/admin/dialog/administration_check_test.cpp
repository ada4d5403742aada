// The check before a site's administration opens, on a folder server with
// the program's dialog templates: the first administration of a site
// without a settings file, a file too new for this program, and an older
// file brought up to date.
#include "server/admin/dialog/administration_check.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "SiteManager/guard/guard_page.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/reg/profile.h"
#include "server/admin/dialog/first_time_admin_dialog.h"
#include "server/admin/testing/site_files_test_support.h"
#include "server/admin/validation/site_states.h"
#include "shell/dialogs/base/run_modes.h"
#include "shell/dialogs/progress/progress.h"

namespace {

namespace fs = std::filesystem;

// The administrator takes the guard page name the dialog offers: the test's
// server shows no pages to find it by.
class TakingGuardPageName : public GuardPageNameAsker {
 public:
  // True tells the caller that a name was given.
  bool Ask(CString& name) override {
    name = u"index.htm";
    return true;
  }
};

class AdministrationCheckTest : public SiteFilesTest {
 protected:
  // The base class goes first, since the scratch folder it provides is used for the registry
  // directory below.
  void SetUp() override {
    SiteFilesTest::SetUp();
    gdi::EnsureGuiApplication();
    pl::RegisterDialogClasses();
    // Set before the profile gets its key, so that values saved during a test go to the scratch
    // folder.
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory Administration Test");
    UseResourceLibrary();
    // Kept so that TearDown can put it back; the asker set next is a member of this fixture and
    // must not be used after it.
    formerAsker_ = GetGuardPageNameAsker();
    SetGuardPageNameAsker(&guardPageAsker_);
    // An empty role lets the first-time test see that setup fills it in.
    site_->m_GroupName = u"";
  }
  void TearDown() override {
    // The automation holds references to locals of the finished test, so it is dropped before
    // anything else.
    pl::SetDialogAutomation(nullptr);
    SetGuardPageNameAsker(formerAsker_);
    DestroyProgressDialog();
    // The choice outlives a single test. Left in place, it would be preselected in the next one,
    // which expects OK to be disabled at first.
    SetEditingExperience(kEditingExperienceUnchosen);
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    SiteFilesTest::TearDown();
  }
  // Sends the notification a real button would send. A click that ends the dialog is not followed
  // by pumping, as there is nothing left to serve.
  static void Click(HWND dialog, int id) {
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
  // Null when there are no settings of this type, which is why the tests assert on it before
  // reading a field.
  const CZAdminSettings* Settings() const {
    return dynamic_cast<const CZAdminSettings*>(site_->m_pAdminSettings.get());
  }
  TakingGuardPageName guardPageAsker_;
  GuardPageNameAsker* formerAsker_ = nullptr;
  // Setup generates the file's name, so only the fixed prefix can be looked for.
  bool ServerHasSettingsFile() const {
    for (const auto& entry : fs::directory_iterator(ServerPath("_qv")))
      if (entry.path().filename().string().starts_with("qlhub")) return true;
    return false;
  }
};

// Three dialogs in turn: one cancelled, one answered, and one opened only to see what it
// preselects.
TEST_P(AdministrationCheckTest, ASiteWithoutSettingsFileIsSetUpAfterTheAdministratorChooses) {
  pl::ScriptedMessageBoxes boxes;
  // Both start at the opposite of what is expected, so a dialog that never opens fails the test.
  bool okAtFirst = true, okAfterChoice = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    okAtFirst = Enabled(dialog, IDOK);
    Click(dialog, IDCANCEL);
  });
  EXPECT_FALSE(CheckSiteForAdministration(nullptr, index_));
  EXPECT_FALSE(okAtFirst) << "nothing is chosen yet";
  EXPECT_FALSE(ServerHasSettingsFile());
  ASSERT_NE(Settings(), nullptr);
  // Settings exist even without a file; loaded_from_file is what sends the check into setup.
  EXPECT_FALSE(Settings()->loaded_from_file);

  pl::SetDialogAutomation([&](HWND dialog) {
    ::CheckDlgButton(dialog, CZFirstTimeAdminDialog::kSecondChoiceId, BST_CHECKED);
    // Checking the button sends no command of its own; this click lets the dialog notice the
    // choice and enable OK.
    Click(dialog, CZFirstTimeAdminDialog::kSecondChoiceId);
    okAfterChoice = Enabled(dialog, IDOK);
    Click(dialog, IDOK);
  });
  // The cancelled run changed nothing, so the same site reaches setup again.
  ASSERT_TRUE(CheckSiteForAdministration(nullptr, index_))
      << (boxes.Shown().empty() ? "" : pl::ToUtf8(boxes.Shown().back().text));
  EXPECT_TRUE(okAfterChoice);
  EXPECT_TRUE(ServerHasSettingsFile());
  // The group name started empty, so this text can only have been set by the setup.
  EXPECT_EQ(Utf8(site_->m_GroupName), Text(u"QuilloristAdmin/AdminGroupName"));
  EXPECT_EQ(State(), kSiteEnabled);
  ASSERT_NE(Settings(), nullptr);
  EXPECT_TRUE(Settings()->loaded_from_file);
  EXPECT_FALSE(Settings()->roles.front()->edit_allow_multiple_spaces) << "the simpler pages were chosen";
  EXPECT_EQ(GetEditingExperience(), kEditingExperienceSimple);
  // The test's web address (".test") never resolves, so the guard page
  // experiment finds no server that lists folders: no guard page is named.
  EXPECT_EQ(Utf8(Settings()->guard_index_filename), "");
  EXPECT_TRUE(fs::exists(ServerPath("robots.txt")));

  // Stays 0 if the dialog never opens or the button is not checked, and the comparison below then
  // fails.
  int preselected = 0;
  pl::SetDialogAutomation([&](HWND dialog) {
    preselected = ::IsDlgButtonChecked(dialog, CZFirstTimeAdminDialog::kSecondChoiceId) == BST_CHECKED
                      ? CZFirstTimeAdminDialog::kSecondChoiceId
                      : 0;
    Click(dialog, IDCANCEL);
  });
  // Opened directly, because the site has its settings file by now and the check would no longer
  // show this dialog.
  CZFirstTimeAdminDialog again(nullptr);
  again.DoModal();
  EXPECT_EQ(preselected, CZFirstTimeAdminDialog::kSecondChoiceId) << "the remembered choice is preselected";
}

TEST_P(AdministrationCheckTest, AFileTooNewIsRefusedAndAnOlderOneBroughtUpToDate) {
  site_->m_GroupName = u"Admins";
  // The last number becomes the minor version: 2 is above 1 and so too new, while the older file
  // below has 0.
  WriteServerSettings(SettingsFile(Role("Admins"), 5, 2));
  pl::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(CheckSiteForAdministration(nullptr, index_));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[0].text), Text(u"AdminDialog/too old"));

  // An older file still under the sibling editor's name.
  fs::remove(ServerPath(std::string("_qv/") + kSettingsName));
  // The local copy goes as well as the server's, so the refused version 2 file cannot be found in
  // either place.
  fs::remove(LocalPath(std::string("_qv/") + kSettingsName));
  const std::string older = SettingsFile(Role("Admins"), 5, 0);
  WriteServerSettings(older, "quillory.xml");
  // A copy is read again only when its time differs from the one read last.
  TouchLater(ServerPath("_qv/quillory.xml"), 60);
  // This name makes the upgrade rename the file as well; under another name it would change only
  // the settings.
  site_->m_HubFileName = u"quillory.xml";
  ASSERT_TRUE(CheckSiteForAdministration(nullptr, index_));
  // The boxes are collected over the whole test: the first is the refusal above, the second the
  // upgrade notice.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(pl::ToUtf8(boxes.Shown()[1].text), Text(u"siteadmin/compatibility/notice"));
  const std::string name = Utf8(site_->m_HubFileName);
  EXPECT_TRUE(std::regex_match(name, std::regex("qlhub[0-9a-f]{16}\\.qsi"))) << name;
  // Both copies still hold the old text, although the settings in memory already say version 1:
  // the rename copies the file and does not store the upgrade.
  EXPECT_EQ(pl::ScratchFolder::Read(LocalPath("_qv/" + name)), older);
  EXPECT_EQ(pl::ScratchFolder::Read(ServerPath("_qv/" + name)), older);
  ASSERT_NE(Settings(), nullptr);
  EXPECT_EQ(Settings()->read_vers_minor, 1);
  EXPECT_TRUE(Settings()->roles.front()->enable_third_party_insert);
}

// Version 0 would normally bring the notice and the upgrade; a site with an administration server
// is let through before either.
TEST_P(AdministrationCheckTest, ASiteOfAPublishingServerSkipsTheManagedCheckAndTheUpgrade) {
  SetAutomatedTestRun(true);
  site_->m_GroupName = u"Admins";
  site_->m_AdminServerId = u"server";
  WriteServerSettings(SettingsFile(Role("Admins"), 5, 0));
  pl::ScriptedMessageBoxes boxes;
  // The result is kept so that the test run mode is switched off before any expectation can end
  // the test early.
  const bool allowed = CheckSiteForAdministration(nullptr, index_);
  SetAutomatedTestRun(false);
  EXPECT_TRUE(allowed);
  EXPECT_TRUE(boxes.Shown().empty());
  ASSERT_NE(Settings(), nullptr);
  // Upgrade would have made this 1, so 0 proves that it did not run.
  EXPECT_EQ(Settings()->read_vers_minor, 0);
}

// Runs on the folder server alone, where the tests can look at the server's files directly on
// disk.
INSTANTIATE_TEST_SUITE_P(Servers, AdministrationCheckTest, ::testing::Values(ServerKind::kFolder), KindName);

}  // namespace
