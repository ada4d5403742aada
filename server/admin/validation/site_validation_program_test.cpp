// Start-up validation in the running program: the sites stored in the
// user's settings are checked against the settings files on their servers
// as the program starts, a server site without a stored password asks for
// it in the log-in dialog, a command file run as "-qvjs" runs one sees
// which of the sites the user may work with, and going back online checks
// the sites again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/states/file_state_manager.h"
#include "engine/view/services/active_document_site.h"
#include "foundation/config/app_folders.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/settings_file/settings_store.h"
#include "server/connect/password_dialog.h"
#include "shell/app/startup/startup_services.h"
#include "testing/program_process.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_validation_program_test {

namespace fs = std::filesystem;

constexpr char kSettingsName[] = "qlhub00112233445566778.qsi";

// Puts Admins first and the given role second. SettingsFile("Authors") thus lists Admins and
// Authors, in which a user with the role "writers" is not found.
std::string SettingsFile(const std::string& roleName) {
  return "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n"
         "<orvanel_tessaline_hub write_vers_major='3' read_vers_major='5' read_vers_minor='1'>\r\n"
         "\t<group_list>\r\n\t\t<group_list_item>\r\n\t\t\t<group_name value='Admins' />\r\n\t\t</group_list_item>\r\n"
         "\t\t<group_list_item>\r\n\t\t\t<group_name value='" +
         roleName + "' />\r\n\t\t</group_list_item>\r\n\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}

// The sites are stored in the user's settings before the program starts,
// as a former run left them.
class StoredSitesProgramTest : public RunningProgramTest {
 protected:
  // Called between loading and saving the list: an override adds its sites to CSites::Get() and
  // leaves the saving to the caller.
  virtual void StoreSites() = 0;

  // Saves the sites and then empties the list, so that a site the tests find must have been loaded
  // by the program itself. The scratch folders and the registry key are set before the list is
  // first loaded.
  void AdjustConfiguration(const fs::path&) override {
    UseScratchUserFolders(scratch_.path());
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.LoadFromRegistry();
    StoreSites();
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
  }

  // The list is shared by the whole process, so sites left in it would still be there for the next
  // test.
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // A site of the user "writers" whose server folder holds a settings file
  // with that role.
  CSiteInfo MakeSite(const std::string& name, const fs::path& server, const std::string& serverRole) {
    const fs::path local = scratch_ / ("local-" + name);
    // An output stream does not create folders, so the reserved folder must exist before the
    // settings file is written.
    fs::create_directories(server / "_qv");
    fs::create_directories(local);
    std::ofstream(server / "_qv" / kSettingsName, std::ios::binary) << SettingsFile(serverRole);
    CSiteInfo site;
    site.m_SiteName = CString(pl::FromUtf8(name));
    site.m_RootURL = CString(pl::FromUtf8("http://" + name + ".example.test/"));
    site.m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site.m_HubFileName = CString(pl::FromUtf8(kSettingsName));
    // In lower case, while the files say "Writers": the sites pass because CheckUserRole ignores
    // case.
    site.m_GroupName = u"writers";
    return site;
  }
  void StoreFolderSite(const std::string& name, const std::string& serverRole) {
    const fs::path server = scratch_ / ("server-" + name);
    CSiteInfo site = MakeSite(name, server, serverRole);
    // With this kind ValidateSite needs no log-in, so these tests run without a server process.
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server.string())) + u"\\";
    CSites::Get().Add(std::move(site));
  }

  // Returns the list's own entry, so a state that changes later can be read through the same
  // pointer. Null when no site has the name.
  CSiteInfo* Site(const char16_t* name) {
    CSites& sites = CSites::Get();
    for (int i = 0; i < sites.GetCount(); ++i)
      if (sites.GetAt(i)->m_SiteName == name) return sites.GetAt(i);
    return nullptr;
  }
};

// "Shop" still has the user's role, "Blog" renamed it.
class SiteValidationProgramTest : public StoredSitesProgramTest {
 protected:
  // The order gives the sites their positions, Shop 0 and Blog 1, which the command file below
  // uses.
  void StoreSites() override {
    StoreFolderSite("Shop", "Writers");
    StoreFolderSite("Blog", "Authors");
  }
};

// Nothing is validated in the body: the fixture has already started the program, and the test
// reads what the start-up left in the two sites.
TEST_F(SiteValidationProgramTest, AtStartUpEverySiteIsValidatedAndTheOneWithARenamedRoleIsDisabled) {
  CSiteInfo* shop = Site(u"Shop");
  CSiteInfo* blog = Site(u"Blog");
  ASSERT_NE(shop, nullptr) << "the stored sites were loaded at start-up";
  ASSERT_NE(blog, nullptr);
  EXPECT_EQ(shop->GetConnectionState(), kSiteEnabled);
  EXPECT_TRUE(fs::exists(fs::path(scratch_ / "local-Shop") / "_qv" / kSettingsName)) << "the settings file was fetched";
  // What the site manager reads off the settings: the site has them, and
  // the user's role may edit everywhere.
  EXPECT_TRUE(shop->hasSharedSettings);
  ASSERT_EQ(shop->editableFolders.size(), 1u);
  EXPECT_EQ(pl::ToUtf8(shop->editableFolders.front().View()), "/");
  EXPECT_TRUE(blog->editableFolders.empty()) << "no role of the user's name";
  CString reason, expected;
  // The number and the string key are spelled out rather than taken from the constants, so a
  // change to either fails here.
  EXPECT_EQ(blog->GetConnectionState(&reason), 11);
  GetLocalizedString(expected, u"action bar/site disbled/invalid group");
  // Two missing texts would compare equal, so the expected one must be shown to exist.
  EXPECT_FALSE(expected.IsEmpty());
  EXPECT_EQ(pl::ToUtf8(reason.View()), pl::ToUtf8(expected.View()));

  // Reads the same outcome through the script interface, by position in the site list.
  RunCommandFile("command.htm", "alert('enabled ' + tl.isCZSiteEnabled(0) + ' ' + tl.isCZSiteEnabled(1));");
  EXPECT_NE(messages_.find("enabled true false"), std::string::npos) << messages_;
}

// The workspace gives a window's page-state machine the address the page
// has on its site.
TEST_F(SiteValidationProgramTest, TheActivePagesSiteIsCheckedThroughItsWindow) {
  // A page has to be open for a window's state machine to be active.
  ASSERT_NE(OpenPage("page.htm", "<html><body><p>page</p></body></html>"), nullptr);
  FileStateManager* states = FileStateManager::GetActive();
  ASSERT_NE(states, nullptr);
  EXPECT_FALSE(ValidateActiveDocumentSite(false, false, false)) << "no site serves a loose file";
  const struct {
    const char16_t* address;
    bool valid;
  } cases[] = {
      {u"http://shop.example.test/index.htm", true},
      {u"http://blog.example.test/index.htm", false},  // its role was renamed
      {u"http://elsewhere.example.test/index.htm", false},
  };
  // The same page stays open throughout and only its address changes, so the differing answers
  // come from the site that serves the address. The last address belongs to no stored site.
  for (const auto& c : cases) {
    states->SetURL(c.address);
    EXPECT_EQ(ValidateActiveDocumentSite(false, false, false), c.valid) << pl::ToUtf8(CString(c.address).View());
  }
}

// The start-up's site login password step, answered by the test.
class LoginPasswordAnswers : public StartupServices {
 public:
  // Hands back an empty password and lets accept decide, so one object can first refuse and later
  // agree. The count shows whether the program asked at all.
  bool AcceptStartupPassword(CString& password) override {
    ++asked;
    password.Empty();
    return accept;
  }
  bool accept = false;
  int asked = 0;
};

// Toggles three times: offline, a refused attempt to go back online, and an accepted one. The role
// is renamed on the server in between, so the shop's state tells whether a check has run.
TEST_F(SiteValidationProgramTest, BackOnlineTheSitesAreCheckedAgainOnceTheLoginPasswordIsGiven) {
  CSiteInfo* shop = Site(u"Shop");
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->GetConnectionState(), kSiteEnabled);
  // Toggles and then reports the resulting state, so each run leaves its outcome in messages_.
  const std::string toggle = "tl.toggleCZOnline(); alert('online ' + tl.isCZOnline());";
  RunCommandFile("command.htm", toggle);
  EXPECT_NE(messages_.find("online false"), std::string::npos) << messages_;
  EXPECT_NE(::GetFileAttributes(GetAppConfigurationFolder() + u"CZ\\offline.htm"), INVALID_FILE_ATTRIBUTES)
      << "the offline page ships with the program";

  // While offline the administrator renamed the role on the server.
  const fs::path settings = fs::path(scratch_ / "server-Shop") / "_qv" / kSettingsName;
  // The new file lists Admins and Editors, so "writers" no longer has a role in it.
  std::ofstream(settings, std::ios::binary) << SettingsFile("Editors");
  // The program fetched the former file moments ago. Ten seconds more make the new one clearly
  // later, where two nearly equal times could pass for an unchanged file.
  fs::last_write_time(settings, fs::last_write_time(settings) + std::chrono::seconds(10));
  // Kept so that it can be put back before the test ends: answers is a local object, and the
  // program would otherwise keep a pointer to it.
  StartupServices& programStartup = app_->Startup();
  LoginPasswordAnswers answers;
  app_->SetStartupServices(&answers);
  // Makes going online ask again. While this is FALSE, ValidateSite also returns false before it
  // looks up a site.
  app_->startupPasswordAccepted = FALSE;

  // The first toggle left "online false" here, the very text expected after the refusal, so an old
  // message would satisfy the search.
  messages_.clear();
  RunCommandFile("command.htm", toggle);
  EXPECT_EQ(answers.asked, 1);
  EXPECT_NE(messages_.find("online false"), std::string::npos) << "refused: still offline\n" << messages_;
  // The server's file no longer has the role, so a site that is still enabled proves that it was
  // not compared with that file.
  EXPECT_EQ(shop->GetConnectionState(), kSiteEnabled) << "nothing was checked";

  answers.accept = true;
  messages_.clear();
  RunCommandFile("command.htm", toggle);
  app_->SetStartupServices(&programStartup);
  // Counts both attempts, the refused one included.
  EXPECT_EQ(answers.asked, 2);
  EXPECT_NE(messages_.find("online true"), std::string::npos) << messages_;
  EXPECT_TRUE(app_->startupPasswordAccepted);
  EXPECT_EQ(shop->GetConnectionState(), 11) << "the renamed role was seen on the way back";
}

// A site whose server has no settings file yet, of a user without a role.
class FirstSettingsFileProgramTest : public StoredSitesProgramTest {
 protected:
  void StoreSites() override {
    server_ = scratch_ / "server-Fresh";
    CSiteInfo site = MakeSite("Fresh", server_, "Writers");
    // MakeSite wrote a settings file. Removing it leaves the reserved folder in place but without
    // one.
    fs::remove(server_ / "_qv" / kSettingsName);
    // The default settings have a single role without a name, and an empty group name matches it.
    // A named role would disable the site at start-up.
    site.m_GroupName.Empty();
    site.m_RemoteAccess.m_AccessType = kAccessLocalFolder;
    site.m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(server_.string())) + u"\\";
    CSites::Get().Add(std::move(site));
  }
  fs::path server_;
};

TEST_F(FirstSettingsFileProgramTest, TheFirstSettingsFilePutsTheGuardPageIntoTheReservedFolder) {
  CSiteInfo* fresh = Site(u"Fresh");
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->GetConnectionState(), kSiteEnabled) << "a user without a role works with the defaults";
  // Shows that the page is not there beforehand, so finding it later is the work of
  // CreateSiteSettingsFile.
  EXPECT_FALSE(fs::exists(server_ / "_qv" / "index.htm"));
  CZAdminSettings* defaults = GetAdminSettingsOfSite(fresh);
  ASSERT_NE(defaults, nullptr);
  // Set on the settings in memory, since no file exists yet that could carry the name.
  defaults->guard_index_filename = u"index.htm";
  const unsigned char digest[16] = {};
  ASSERT_TRUE(CreateSiteSettingsFile(true, 0, digest, CString())) << messages_;
  const std::string guard = program_process::ReadFile(server_ / "_qv" / "index.htm");
  EXPECT_NE(guard.find("<html>"), std::string::npos) << "the guard page: " << guard;
  EXPECT_TRUE(fs::exists(server_ / "robots.txt"));
  // Looks for the name the site holds after the creation, not for the constant it was set up with.
  EXPECT_TRUE(fs::exists(server_ / "_qv" / pl::ToUtf8(fresh->m_HubFileName.View())));
}

// An FTP site whose password was not kept: the start-up's check logs in,
// and the server's refusal brings up the log-in dialog.
class SiteLoginProgramTest : public StoredSitesProgramTest {
 protected:
  // Runs before the program starts, so the FTP server's port is already needed here and the
  // settings file goes straight into the folder it serves.
  void StoreSites() override {
    CSiteInfo site = MakeSite("Files", server_.root(), "Writers");
    site.m_RemoteAccess.m_AccessType = kAccessFTP;
    site.m_RemoteAccess.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server_.port())));
    site.m_RemoteAccess.m_RemoteDirectory = u"/";
    site.m_RemoteAccess.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
    // No password is set on the site either, so the log-in begins without one.
    site.m_RemoteAccess.m_SavePassword = false;
    site.m_UseMetafile = false;
    CSites::Get().Add(std::move(site));
    // Installed before the start because the dialog comes up during start-up, when no line of the
    // test body has run yet.
    pl::SetDialogAutomation([this](HWND dialog) {
      // The hook sees other dialogs as well; those without the password field are left alone.
      if (!::GetDlgItem(dialog, CZPasswordDialog::kPasswordEditId)) return;
      // The texts are copied before OK is pressed, as the dialog is gone by the time the test
      // compares them.
      asked_ = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, CZPasswordDialog::kMessageId)));
      shownLogin_ = pl::ToUtf8(dlgtest::TextOf(::GetDlgItem(dialog, CZPasswordDialog::kUserEditId)));
      ::SetDlgItemTextW(dialog, CZPasswordDialog::kPasswordEditId,
                        CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword)));
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    });
  }

  QVVerIR::testing::FtpTestServer server_;
  std::string asked_;
  std::string shownLogin_;
};

// The log-in is over when the body begins. It checks what the hook recorded and what the log-in
// left in the site.
TEST_F(SiteLoginProgramTest, ConnectingWithoutAStoredPasswordAsksInTheLogInDialog) {
  EXPECT_NE(asked_.find("127.0.0.1"), std::string::npos) << asked_;
  EXPECT_NE(asked_.find("Files"), std::string::npos) << asked_;
  EXPECT_EQ(shownLogin_, QVVerIR::testing::FtpTestServer::kUser) << "the site's login stands in the dialog";
  CSiteInfo* files = Site(u"Files");
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->GetConnectionState(), kSiteEnabled) << messages_;
  // The typed password is kept in the site in memory even though m_SavePassword is false.
  EXPECT_EQ(pl::ToUtf8(files->m_RemoteAccess.m_Password.View()), QVVerIR::testing::FtpTestServer::kPassword);
  EXPECT_TRUE(fs::exists(fs::path(scratch_ / "local-Files") / "_qv" / kSettingsName))
      << "the settings file came over the logged-in connection";
}

}  // namespace site_validation_program_test
