// The key import dialog on real windows with the program's templates and
// texts, over keys written by the program's own export: replacing a site
// only when the user agrees, the login asked for when the key has none, the
// role checked against the site's settings, the key's version, a wizard
// open at the time, a key that names folders of its own, and a key for a
// folder whose page is edited directly.
#include "server/connect/keys/site_import_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/startup_password.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_definition_access.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/reg/profile.h"
#include "platform/win/paint/print_window.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/group_settings.h"
#include "server/connect/password_dialog.h"
#include "server/connect/site_advanced_dialog.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/wizard_site_checks.h"
#include "shell/dialogs/base/dialog_geometry.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/testing/program_dialog_test.h"

namespace {

// The site's server as the import sees it: every test passes, and the
// settings file holds one role.
class SettledChecks : public WizardSiteChecks {
 public:
  // Passes without touching the site, so the remote folder a test set in its key is the one the
  // rest of the import works with.
  bool GuessRemoteRoot(CSiteInfo&) override { return true; }
  // Records the login name of each test, so an empty `tested` proves that no connection was tried.
  // The result follows `passing`, with code 0 and no error text; the second argument makes no
  // difference here.
  ConnectionTestOutcome TestConnection(CSiteInfo& site, bool) override {
    tested.push_back(site.m_RemoteAccess.m_User);
    return {passing, 0, CString()};
  }
  // Goes through TestConnection, so a test in a folder without permissions is recorded and fails
  // in the same way.
  ConnectionTestOutcome TestInFolderWithoutPermissions(CSiteInfo& site) override { return TestConnection(site, true); }
  // Builds new settings on each call and hands them to the site, which owns them from then on. The
  // one role takes its name from `roleName`, and the role check compares the key's group name with
  // it.
  bool LoadSettingsFile(CSiteInfo& site) override {
    auto settings = std::make_unique<CZAdminSettings>(false, site.m_RootURL);
    auto role = std::make_unique<CZGroupSettings>(false);
    role->SetName(roleName);
    settings->roles.push_back(std::move(role));
    settings->loaded_from_file = true;
    site.SetAdminSettings(std::move(settings));
    return true;
  }
  // Matches the group name KeySite puts in a key, so the role check passes unless a test changes
  // one of the two.
  CString roleName{u"Writers"};
  // Read at the time of each test, so a test can let one run fail and the next succeed.
  bool passing = true;
  // Grows over the runs of one test; nothing clears it between them.
  std::vector<CString> tested;
};

// Each test writes a key with WriteKey, drives the dialog through Run with a callback that types
// and clicks, and then looks at the site list, the message boxes and what `checks_` recorded. The
// site list, the online state and the neighbour hooks are global, so whatever a test changes there
// has to be undone for the next one.
class SiteImportTest : public ProgramDialogTest {
 protected:
  void SetUp() override {
    ProgramDialogTest::SetUp();
    SetUpDialogs(u"Quillory Import Test", {"connection_keys.xml", "site_wizard.xml", "sites.xml", "shell.xml",
                                           "site_connections.xml", "site_administration.xml"});
    // The import refuses to run offline, so every test starts online; the offline test switches
    // this off for itself.
    SetWorkingOnline(true);
  }
  void TearDown() override {
    // The automation callback holds references into the fixture, so it goes before the rest is
    // taken down.
    pl::SetDialogAutomation(nullptr);
    DestroyProgressDialog();
    // The list is shared by the whole process; a site left in it would count in the next test's
    // GetCount and could serve the same address as its key.
    CSites::Get().RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    ConfigurationTest::TearDown();
  }

  // The site most keys here are made from. Its address is fixed, so two sites built by it collide,
  // which the replacement test relies on. Without a login the user and password stay empty, and
  // that makes the import ask for them.
  static std::unique_ptr<CSiteInfo> KeySite(bool withLogin) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_RootURL = u"http://127.0.0.1:9/shop/";
    site->m_GroupName = u"Writers";
    site->m_RemoteAccess.m_AccessType = kAccessFTP;
    site->m_RemoteAccess.m_Host = u"127.0.0.1:9";
    site->m_RemoteAccess.m_RemoteDirectory = u"/shop/";
    if (withLogin) {
      site->m_RemoteAccess.m_User = u"ann";
      site->m_RemoteAccess.m_Password = u"secret";
    }
    return site;
  }
  // Exports the site under the password that Fill later types, then lets `edit` change the
  // finished file's bytes. Reading and writing are binary, so apart from that edit the bytes stay
  // as exported. Returns the path in the form the program uses, not the native one.
  CString WriteKey(CSiteInfo& site, const char* name, const std::function<void(std::string&)>& edit = {}) {
    const CString path(pl::FromNative(scratch_ / name));
    EXPECT_TRUE(ExportConnectionKey(site, CString(u"key pw"), path));
    if (edit) {
      std::ifstream in(scratch_ / name, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      edit(bytes);
      std::ofstream(scratch_ / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    return path;
  }
  // Runs the dialog; answer acts on it once it shows.
  INT_PTR Run(const CString& path, const std::function<void(HWND)>& answer) {
    CZSiteImport dialog(nullptr, -1, checks_);
    dialog.SetKeyPath(path);
    // Called for the dialogs that open while the import runs, including one opened from inside a
    // click made by `answer`. The login question is recognised by its user field and cancelled
    // here, so `answer` sees the other windows. The references captured stay valid because DoModal
    // returns before Run does.
    pl::SetDialogAutomation([&](HWND window) {
      if (::GetDlgItem(window, CZPasswordDialog::kUserEditId)) {
        loginAsked_ = true;
        Click(window, IDCANCEL);
      } else if (answer) {
        answer(window);
      }
    });
    return dialog.DoModal();
  }
  // Sends the command instead of posting it, so the handler, with any dialog it opens, has
  // finished when Click returns. Tests can therefore read the outcome on the next line, even when
  // the click has ended the dialog.
  static void Click(HWND window, int id) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
  }
  // Gives the three fields the import insists on. The password is the one WriteKey exports with.
  static void Fill(HWND window) {
    ::SetDlgItemTextW(window, CZSiteImport::kNameId, u"Bea");
    ::SetDlgItemTextW(window, CZSiteImport::kEmailId, u"bea@shop.test");
    ::SetDlgItemTextW(window, CZSiteImport::kPasswordId, u"key pw");
  }
  // Compares the first 20 characters of the localized text, so a box still matches when values
  // filled in further on make its full text differ from the table's.
  bool Shown(const char16_t* key) const {
    CString text;
    GetLocalizedString(text, key);
    for (const auto& box : boxes_.Shown())
      if (box.text.find(std::u16string(text.Left(20).View())) != std::u16string::npos) return true;
    return false;
  }

  // The dialog takes this by reference, so changes to it between or during runs take effect at
  // once.
  SettledChecks checks_;
  pl::ScriptedMessageBoxes boxes_;
  // Set by Run when the login question appeared; a new fixture for each test starts it at false.
  bool loginAsked_ = false;
};

TEST_F(SiteImportTest, AKeyForAServedAddressReplacesTheSiteOnlyWhenTheUserAgrees) {
  auto existing = KeySite(true);
  // Differs from the key's "Shop", so the name found afterwards tells which site's name was kept.
  existing->m_SiteName = u"Mine";
  existing->m_FullName = u"Ann";
  existing->m_EmailAddress = u"ann@shop.test";
  std::filesystem::create_directories(scratch_ / "mine");
  existing->m_LocalDirectory = CString(pl::FromNative(scratch_ / "mine")) + u"\\";
  CSiteInfo* mine = CSites::Get().AddSite(std::move(existing));
  const CString path = WriteKey(*KeySite(true), "shop.stc");

  // First the refusal: the user's own site must stay in the list as the very same object, which
  // the pointer comparison below checks.
  boxes_.Answer(IDNO);
  EXPECT_EQ(Run(path, [](HWND window) { Click(window, IDCANCEL); }), IDCANCEL);
  EXPECT_TRUE(Shown(u"sitesetup/import/importing/editexisting"));
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_EQ(CSites::Get().GetAt(0), mine);

  // Now the agreement. The callback types just the key's password; the name and e-mail address,
  // without which OK is refused, have to come from the site being replaced.
  boxes_.Answer(IDYES);
  EXPECT_EQ(Run(path,
                [](HWND window) {
                  ::SetDlgItemTextW(window, CZSiteImport::kPasswordId, u"key pw");
                  Click(window, IDOK);
                }),
            IDOK);
  ASSERT_EQ(CSites::Get().GetCount(), 1) << "the key's site took the old one's place";
  // Read from the list again rather than through `mine`, since the replaced object is freed once
  // the working site has taken its place.
  const CSiteInfo& replaced = *CSites::Get().GetAt(0);
  EXPECT_EQ(replaced.m_SiteName, u"Mine");
  EXPECT_EQ(replaced.m_FullName, u"Ann") << "the user's name stays his";
  EXPECT_EQ(replaced.m_RemoteAccess.m_Password, u"secret");
  EXPECT_EQ(replaced.m_LocalDirectory, CString(pl::FromNative(scratch_ / "mine")) + u"\\") << "its files stay";
}

TEST_F(SiteImportTest, AKeyWithoutLoginAsksForItAndCancellingRemovesTheWorkingSite) {
  // The key carries no login, so OK leads to the login question, which Run cancels.
  const CString path = WriteKey(*KeySite(false), "nologin.stc");
  bool ended = false;
  EXPECT_EQ(Run(path,
                [&](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                  // Taken right after OK and without a click on Cancel from this test, so the
                  // IDCANCEL result can come only from the abandoned login.
                  ended = pl::DialogEnded(window);
                }),
            IDCANCEL);
  EXPECT_TRUE(loginAsked_);
  EXPECT_TRUE(ended) << "a cancelled login abandons the import";
  EXPECT_TRUE(checks_.tested.empty()) << "nothing connects without a login";
  EXPECT_EQ(CSites::Get().GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "Sites/Site1")) << "the fresh folder went with it";
}

// A static list, so that a hook without captures can write to it. It outlives the fixture, which
// is why the test clears it first.
std::vector<int>& PreferencePagesOpened() {
  static std::vector<int> pages;
  return pages;
}

TEST_F(SiteImportTest, AKeyThatAsksForALoginPasswordOpensTheSecurityPreferencesFirst) {
  auto keySite = KeySite(true);
  // Exported with the key; it makes the import demand a start-up password on this computer.
  keySite->m_RemoteAccess.m_RequirePassword = true;
  const CString path = WriteKey(*keySite, "guarded.stc");
  PreferencePagesOpened().clear();
  // Stands in for the preferences dialog and records the page asked for. It sets no password, so
  // the second run below still ends without a site.
  GetSiteAdvancedNeighbours().openPreferences = [](CWnd*, int page) { PreferencePagesOpened().push_back(page); };
  const auto fillAndLeave = [](HWND window) {
    Fill(window);
    Click(window, IDOK);
    // A refused import leaves the dialog open and DoModal would not return; a successful one has
    // already ended it, and a Cancel must not follow then.
    if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
  };

  boxes_.Answer(IDCANCEL);
  EXPECT_EQ(Run(path, fillAndLeave), IDCANCEL);
  EXPECT_TRUE(Shown(u"czSecurity/importConnection/reqLoginPwd"));
  EXPECT_TRUE(PreferencePagesOpened().empty()) << "Cancel opens nothing";
  EXPECT_EQ(CSites::Get().GetCount(), 0);

  // OK opens the security page; still no password, no import.
  boxes_.Answer(IDOK);
  EXPECT_EQ(Run(path, fillAndLeave), IDCANCEL);
  EXPECT_EQ(PreferencePagesOpened(), std::vector<int>{CZSiteAdvanced::kSecurityPage});
  EXPECT_EQ(CSites::Get().GetCount(), 0);

  // A password set there lets the import go on.
  GetSiteAdvancedNeighbours().openPreferences = [](CWnd*, int page) {
    PreferencePagesOpened().push_back(page);
    const CString accepted(u"start");
    // Set before the hook returns, as a user would do on the page, so the import finds the
    // password when it goes on.
    SetStartUpPassword(true, &accepted);
  };
  EXPECT_EQ(Run(path, fillAndLeave), IDOK);
  EXPECT_EQ(CSites::Get().GetCount(), 1);
  // The start-up password and the hook are global; left in place, they would change what later
  // tests see.
  SetStartUpPassword(false, nullptr);
  GetSiteAdvancedNeighbours().openPreferences = nullptr;
}

TEST_F(SiteImportTest, ARoleTheSettingsFileDoesNotKnowDisablesTheSiteWithState11) {
  // The key still says "Writers", so the role it names is missing from the settings file.
  checks_.roleName = u"Editors";
  const CString path = WriteKey(*KeySite(true), "role.stc");
  int state = -1;
  EXPECT_EQ(Run(path,
                [&](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                  // Read while the dialog is open: the working site is in the list at that time,
                  // at index 0 as the sole entry, and Cancel removes it again.
                  state = CSites::Get().GetAt(0)->GetConnectionState();
                  Click(window, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_EQ(state, 11);
  EXPECT_TRUE(Shown(u"sitesetup/import/error/verify"));
  EXPECT_EQ(CSites::Get().GetCount(), 0);
}

std::vector<CString>& StartPagesVisited() {
  static std::vector<CString> visited;
  return visited;
}

TEST_F(SiteImportTest, Version30ImportsIntoAFreshFolderAndVersion31IsRefused) {
  StartPagesVisited().clear();
  GetSiteListNeighbours().goToSiteStartPage = [](const CString& page) { StartPagesVisited().push_back(page); };
  // Puts a local folder, an image folder and a cloaked folder into the key's readable part, as a
  // key made elsewhere could carry them. If the marker were missing, the insert would throw and
  // the test would fail instead of testing an unchanged key.
  const auto crafted = [](std::string& bytes) {
    bytes.insert(bytes.find("<encryption>"),
                 "<localinfo localroot=\"/tmp/victim/\" imagefolder=\"/etc/\" />\r\n"
                 "<cloaking><cloakedfolder folder=\"/x/\" /></cloaking>\r\n");
  };
  const CString newer = WriteKey(*KeySite(true), "newer.stc", [](std::string& bytes) {
    // Both strings are 9 characters long, so the version turns from 3.0 into 3.1 and the rest of
    // the file keeps its place.
    bytes.replace(bytes.find("minor=\"0\""), 9, "minor=\"1\"");
  });
  EXPECT_EQ(Run(newer, [](HWND window) { Click(window, IDCANCEL); }), IDCANCEL);
  EXPECT_TRUE(Shown(u"sitesetup/import/error/incompatibleversion/upgrade"));
  EXPECT_EQ(CSites::Get().GetCount(), 0);
  // The start page belongs to a finished import; a refused key must not lead anywhere.
  EXPECT_TRUE(StartPagesVisited().empty());

  const CString path = WriteKey(*KeySite(true), "current.stc", crafted);
  EXPECT_EQ(Run(path,
                [](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                }),
            IDOK);
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  EXPECT_EQ(site.m_FullName, u"Bea");
  EXPECT_EQ(site.m_EmailAddress, u"bea@shop.test");
  EXPECT_EQ(site.m_RemoteAccess.m_User, u"ann");
  EXPECT_EQ(site.GetConnectionState(), kSiteEnabled);
  // The local folder is chosen by the program under its own Sites folder, whatever the key says;
  // the image folder and the cloaked folders from the key are dropped as well.
  EXPECT_EQ(site.m_LocalDirectory.Find(u"victim"), -1);
  EXPECT_NE(site.m_LocalDirectory.Find(u"\\Sites\\Site"), -1) << pl::ToUtf8(site.m_LocalDirectory.View());
  EXPECT_TRUE(site.m_ImageDirectory.IsEmpty());
  EXPECT_TRUE(site.m_CloakedDirs.empty());
  std::string native;
  // An assertion, because `native` is of use below only when the conversion succeeded, which 0
  // stands for.
  ASSERT_EQ(pl::ToNative(site.m_LocalDirectory.View(), pl::PathLookup::kExisting, native), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native));
  // Comparing the whole list also proves that the page was shown exactly once.
  EXPECT_EQ(StartPagesVisited(), std::vector<CString>{site.m_RootURL}) << "the imported site's start page is shown";
  GetSiteListNeighbours().goToSiteStartPage = nullptr;
}

TEST_F(SiteImportTest, TheKeysFirewallReplacesTheSharedOneOnlyWhenTheUserAgrees) {
  auto other = KeySite(true);
  other->m_SiteName = u"Other";
  // Another address than the key's, so no question about replacing a site gets in the way of the
  // firewall question.
  other->m_RootURL = u"http://127.0.0.1:9/other/";
  // A site that already uses the shared firewall is what makes a change of it matter to the user.
  other->m_RemoteAccess.m_UseFirewall = true;
  CSites::Get().AddSite(std::move(other));
  // The firewall in use belongs to the site list and not to one site, so an import that changes it
  // changes it for the other site too.
  CSites::Get().m_FirewallHost = u"fw.old.test";
  auto keyed = KeySite(true);
  keyed->m_RemoteAccess.m_UseFirewall = true;
  keyed->m_FirewallHost = u"fw.key.test";
  keyed->m_FirewallPort = 2121;
  const CString path = WriteKey(*keyed, "firewall.stc");

  boxes_.Answer(IDNO);
  EXPECT_EQ(Run(path,
                [](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                  // After the refusal the dialog stays open, so it has to be left by Cancel.
                  Click(window, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_TRUE(Shown(u"sitesetup/import/overwritefirewall"));
  EXPECT_EQ(CSites::Get().m_FirewallHost, u"fw.old.test");
  EXPECT_TRUE(checks_.tested.empty()) << "a refused firewall stops the import";

  boxes_.Answer(IDYES);
  EXPECT_EQ(Run(path,
                [](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                }),
            IDOK);
  EXPECT_EQ(CSites::Get().m_FirewallHost, u"fw.key.test");
  EXPECT_EQ(CSites::Get().m_FirewallPort, 2121);
  // The other site and the imported one: agreeing to the firewall replaces settings, not a site.
  EXPECT_EQ(CSites::Get().GetCount(), 2);
}

TEST_F(SiteImportTest, OfflineNothingIsImported) {
  const CString path = WriteKey(*KeySite(true), "offline.stc");
  SetWorkingOnline(false);
  EXPECT_EQ(Run(path, [](HWND window) { Click(window, IDCANCEL); }), IDCANCEL);
  // Switched back before the checks, so the global state is restored whatever they find.
  SetWorkingOnline(true);
  EXPECT_TRUE(Shown(u"sitesetup/import/error/offline"));
  EXPECT_EQ(CSites::Get().GetCount(), 0);
}

TEST_F(SiteImportTest, AnOpenNewConnectionWizardClosesBeforeTheImport) {
  // A key of version 3.1 ends the import with a message box of its own. That box is the proof that
  // the import ran, and no fields need filling.
  const CString path = WriteKey(*KeySite(true), "wizard.stc",
                                [](std::string& bytes) { bytes.replace(bytes.find("minor=\"0\""), 9, "minor=\"1\""); });
  SiteWizardServices services;
  services.checks = &checks_;
  {
    CZSiteWizDialog wizard(nullptr, -1, WizardMode::NewConnection, services);
    // Run is not used here because the wizard is the outer dialog: the import is started from
    // inside its modal loop, and any other dialog that opens is cancelled.
    pl::SetDialogAutomation([&](HWND window) {
      if (window == wizard.m_hWnd) {
        ImportConnectionKeyFile(-1, path);
        // Checked as soon as the call returns, so the wizard was ended by the import itself and
        // not by a click.
        EXPECT_TRUE(pl::DialogEnded(window)) << "the wizard was told to close";
      } else {
        Click(window, IDCANCEL);
      }
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  }
  EXPECT_TRUE(Shown(u"sitesetup/import/error/incompatibleversion/upgrade")) << "the import ran";
  EXPECT_EQ(CSites::Get().GetCount(), 0);
}

// A page of a folder on this computer edited directly has a site made for
// it; a key for that folder's site takes that site over: it keeps its
// drafts, which are then locked in the user's name on both sides. A failed
// test gives the made site back as it was.
TEST_F(SiteImportTest, AKeyForAFolderEditedDirectlyTakesOverItsSiteAndItsDrafts) {
  SiteDefinitionAccess siteManager;
  const std::filesystem::path web = scratch_ / "web";
  std::filesystem::create_directories(web);
  // The live page and the draft get different contents, so the check at the end can tell that the
  // draft was not overwritten.
  std::ofstream(web / "page.htm") << "<html><body>live</body></html>";
  CSiteInfo* made = CSites::Get().AddSiteForURL(CString(pl::FromNative((web / "page.htm").string())));
  ASSERT_TRUE(made && made->m_IsTemporary);
  std::string drafts;
  // A lexical conversion, as the folder need not exist yet; it is made on the next line.
  ASSERT_EQ(pl::ToNative(made->m_LocalDirectory.View(), pl::PathLookup::kLexical, drafts), 0u);
  std::filesystem::create_directories(drafts);
  std::ofstream(drafts + "/page.htm") << "<html><body>draft</body></html>";
  // An empty lock file: the owner found in it at the end must have been written by the import.
  std::ofstream(drafts + "/page.htm.LCK") << "";
  // Copied now, because the import changes this same site object and there would be nothing left
  // to compare with.
  const CString madeFolder = made->m_LocalDirectory;
  const CString madeName = made->m_SiteName;

  // Not made by KeySite, since it must have the made site's address and folder and reach them as a
  // local folder, which needs no login.
  auto keySite = std::make_unique<CSiteInfo>();
  keySite->m_SiteName = u"Folder";
  keySite->m_RootURL = made->m_RootURL;
  keySite->m_GroupName = u"Writers";
  keySite->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
  keySite->m_RemoteAccess.m_RemoteDirectory = made->m_RemoteAccess.m_RemoteDirectory;
  const CString path = WriteKey(*keySite, "folder.stc");

  // The same address: the user agrees to the made site's replacement.
  boxes_.Answer(IDYES);
  // The first run fails its connection test, to see the taken-over site given back; the second one
  // passes.
  checks_.passing = false;
  int countWhileOpen = 0;
  bool givenBack = false;
  EXPECT_EQ(Run(path,
                [&](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                  // Both values are taken before Cancel, which removes the imported definition and
                  // brings the count from 2 back to 1.
                  countWhileOpen = CSites::Get().GetCount();
                  // Fill has typed "Bea" by then, so another name shows that the user's fields
                  // were undone along with the temporary mark.
                  givenBack = made->m_IsTemporary && made->m_FullName != u"Bea";
                  Click(window, IDCANCEL);
                }),
            IDCANCEL);
  EXPECT_TRUE(Shown(u"sitesetup/import/error/verify"));
  EXPECT_EQ(countWhileOpen, 2) << "the imported definition is back beside the made site";
  EXPECT_TRUE(givenBack);
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  EXPECT_EQ(CSites::Get().GetAt(0), made);
  EXPECT_TRUE(made->m_IsTemporary);

  checks_.passing = true;
  EXPECT_EQ(Run(path,
                [](HWND window) {
                  Fill(window);
                  Click(window, IDOK);
                }),
            IDOK);
  ASSERT_EQ(CSites::Get().GetCount(), 1);
  // The same object, unlike an ordinary replacement, where the working site takes the old one's
  // place.
  EXPECT_EQ(CSites::Get().GetAt(0), made) << "the import went on over the made site";
  EXPECT_FALSE(made->m_IsTemporary);
  EXPECT_EQ(made->m_FullName, u"Bea");
  EXPECT_EQ(made->m_EmailAddress, u"bea@shop.test");
  // The made site's name is kept; the key's "Folder" is not taken over.
  EXPECT_EQ(made->m_SiteName, madeName);
  EXPECT_EQ(made->m_LocalDirectory, madeFolder) << "its drafts stay where they are";
  EXPECT_EQ(pl::ReadFileBytes(drafts + "/page.htm"), "<html><body>draft</body></html>");
  // A lock holds the user's alias, two bars and the e-mail address. The alias is read from the
  // site, because the test does not set it.
  const std::string owner = pl::ToUtf8(made->m_UserAlias.View()) + "||bea@shop.test";
  // The live folder had no lock file before, so this one was made by the import.
  EXPECT_EQ(pl::ReadFileBytes((web / "page.htm.LCK").string()), owner) << "locked on the live side";
  EXPECT_EQ(pl::ReadFileBytes(drafts + "/page.htm.LCK"), owner) << "and locked again here";
  // The user joined the site's users.
  const auto user = made->m_SiteUsers.find(CString(u"bea@shop.test"));
  // An assertion, so the lines below do not read through the end iterator.
  ASSERT_NE(user, made->m_SiteUsers.end());
  EXPECT_EQ(user->second.userName, u"Bea");
  EXPECT_EQ(user->second.roleName, u"Writers");
}

// The banner stands above the header band, whose colour shows through the
// header's texts, drawn white; a long address keeps its host and loses the
// middle of its path.
TEST_F(SiteImportTest, TheHeaderBandStandsUnderTheBannerAndALongAddressLosesItsMiddle) {
  CorvelURLObjectStore store;
  // Set before the dialog opens, because the banner is loaded from this store while the dialog is
  // prepared.
  SetURLObjectStore(&store);
  auto keySite = KeySite(true);
  keySite->m_RootURL = u"http://127.0.0.1:9/a/very/long/path/of/folders/that/cannot/fit/on/the/line/at/all/index/";
  const CString path = WriteKey(*keySite, "long.stc");
  // Filled in while the dialog is open and checked after it has closed. Should printing fail, the
  // pixel stays 0 and the comparison with the band's colour fails.
  SIZE banner{};
  RECT band{};
  RECT label{};
  RECT address{};
  CString shown;
  COLORREF text = 0;
  int mode = 0;
  COLORREF bandPixel = 0;
  COLORREF belowPixel = 0;
  Run(path, [&](HWND window) {
    // Gives the dialog object behind the window handle, which is needed for BannerSize and
    // HeaderBand; null if the window belongs to another class.
    auto* dialog = dynamic_cast<CZSiteImport*>(CWnd::FromHandlePermanent(window));
    ASSERT_TRUE(dialog);
    banner = dialog->BannerSize();
    band = dialog->HeaderBand();
    label = dialog_geometry::ItemRect(window, CZSiteImport::kHeaderId);
    address = dialog_geometry::ItemRect(window, CZSiteImport::kAddressId);
    dialog->GetDlgItemText(CZSiteImport::kAddressId, shown);
    const HDC dc = ::CreateCompatibleDC(nullptr);
    ::SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(::GetDlgItem(window, CZSiteImport::kHeaderId)));
    // The message sent above makes the dialog set its colours on this device context, as it would
    // before a label is drawn; they are read back from there.
    text = ::GetTextColor(dc);
    mode = ::GetBkMode(dc);
    RECT client{};
    ::GetClientRect(window, &client);
    // A new memory device context holds a single monochrome pixel, so a 32-bit bitmap of the
    // client area's size has to be selected before the window is printed into it.
    const HBITMAP picture = ::CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
    // Kept so that the bitmap can be taken out of the device context again; it cannot be deleted
    // while selected.
    const HGDIOBJ former = ::SelectObject(dc, picture);
    ::UpdateWindow(window);
    if (::PrintWindow(window, dc, PW_CLIENTONLY)) {
      // The print covers the client area alone, so the band's coordinates apply directly. The two
      // points lie 2 pixels from the right edge, one just inside the band's top and one just below
      // its bottom.
      bandPixel = ::GetPixel(dc, client.right - 2, band.top + 1);
      belowPixel = ::GetPixel(dc, client.right - 2, band.bottom + 2);
    }
    ::SelectObject(dc, former);
    ::DeleteObject(picture);
    ::DeleteDC(dc);
    Click(window, IDCANCEL);
  });
  // The store is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  SetURLObjectStore(nullptr);
  EXPECT_GT(banner.cy, 0) << "the library holds the banner";
  EXPECT_EQ(band.top, banner.cy);
  // At least 32 pixels and not exactly 32, because the band grows when the header's texts need
  // more room.
  EXPECT_GE(band.bottom - band.top, CZSiteImport::kHeaderBandHeight);
  EXPECT_GE(label.top, band.top) << "the header's texts stand on the band";
  EXPECT_LE(address.bottom, band.bottom);
  EXPECT_EQ(text, RGB(255, 255, 255));
  EXPECT_EQ(mode, TRANSPARENT);
  EXPECT_EQ(bandPixel, RGB(119, 102, 187));
  EXPECT_NE(belowPixel, RGB(119, 102, 187));
  const std::string line = pl::ToUtf8(shown.View());
  // Searching backwards from position 0 can match at the very start alone, so this checks that the
  // line begins with the scheme, the host and the first folders.
  EXPECT_EQ(line.rfind("http://127.0.0.1:9/a/very", 0), 0u) << line;
  EXPECT_NE(line.find("..."), std::string::npos) << line;
  // The last six characters are the end of the address, so the part left out lies in the middle.
  EXPECT_EQ(line.substr(line.size() - 6), "index/") << line;
}

}  // namespace
