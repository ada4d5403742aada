// The Site menu's site list and server settings in the running program:
// Manage Sites lists the loopback sites and the stored publishing server,
// switches a site off with its reason, sends the drafts of a site whose
// server is gone to the trash and drops the site, and keeps the start-up
// preference, holding the windows' page checks back while open; from a
// script, the dialog keeps the list in use while open
// and answers true, and removing the last site takes the per-user sites
// folder along. New Server edits a configuration, tests it against the
// loopback FTP server (without a host, in a folder the server lacks, then
// passing) and adds it to the stored site list, which the next run reads
// back; over SFTP the server's key is asked about once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/ssh_key_change_dialog.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/net/verir/ssh_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "server/connect/servers/server_views.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "shell/app/corvel_app.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace site_list_program_test {

namespace fs = std::filesystem;

// Every test has three sites: "Shop" on the running loopback FTP server, "Blog" on a port where
// its server is gone, and "Bare", whose address has no host. A stored publishing server comes on
// top from the profile and is not part of CSites.
class SiteListProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    fs::create_directories(scratch_ / "data");
    fs::create_directories(scratch_ / "Documents");
    // Set before the base class's SetUp, so the program finds its user folders, the trash among
    // them, in the scratch folder from the start.
    setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (scratch_ / "Documents").c_str(), 1);
    RunningProgramTest::SetUp();
    AddSite(u"Shop", "shop", ftp_.port());
    // Its server has gone: the drafts cannot be published any more.
    AddSite(u"Blog", "blog", 1);
    // The draft that must turn up in the trash when "Blog" is removed.
    std::ofstream(scratch_ / "sites/blog/page.htm") << "<html><body>draft</body></html>";
    std::ofstream(scratch_ / "sites/blog/page.htm.LCK") << "ann";
    auto bare = std::make_unique<CSiteInfo>();
    bare->m_SiteName = u"Bare";
    // A scheme without a host. The dialog does not list such a site, which is why no expected row
    // names it.
    bare->m_RootURL = u"http://";
    CSites::Get().AddSite(std::move(bare));
  }
  // The variables stay set until the base class has finished its own TearDown. They are then
  // removed, not put back to an earlier value.
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
  }

  // A publishing server a former run stored, switched off.
  void AdjustConfiguration(const fs::path&) override {
    UseScratchUserFolders(scratch_.path());
    // The key comes first, because it decides where the profile values below are written.
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Summary", u"Number of Servers", 1);
    pl::AppProfile().WriteProfileInt(u"AdminServers\\-Server0", u"Enabled", 0);
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Id", u"100");
    pl::AppProfile().WriteProfileString(u"AdminServers\\-Server0", u"Host", u"http://127.0.0.1:1/hub/ckm");
  }

  void AddSite(const char16_t* name, const std::string& folder, int port) {
    AddLoopbackFtpSite(name, scratch_ / "sites", folder, port);
  }

  // Runs the steps on the site list once it waits; other dialogs the
  // commands open are closed with Cancel.
  void OnSiteList(const std::function<void(ManageCZSiteDialog&)>& steps) {
    // The steps are copied, since the dialog opens only after this function has returned. What
    // they capture by reference must live until the dialog has closed.
    pl::SetDialogAutomation([steps](HWND window) {
      auto* dialog = dynamic_cast<ManageCZSiteDialog*>(CWnd::FromHandlePermanent(window));
      if (!dialog) {
        // A window that has already ended must not be sent another click.
        if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
        return;
      }
      steps(*dialog);
      // Steps that do not end the dialog themselves leave it to this Cancel; otherwise its modal
      // loop would go on.
      if (!pl::DialogEnded(window)) Click(window, IDCANCEL);
    });
  }
  static void Click(HWND dialog, int id) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    // Handles what the click left waiting, unless the click ended the dialog.
    if (!pl::DialogEnded(dialog)) dlgtest::Pump(dialog);
  }
  static std::vector<CString> Rows(ManageCZSiteDialog& dialog) {
    std::vector<CString> rows;
    for (int row = 0; row < dialog.Tree().GetCount(); ++row)
      rows.push_back(dialog.CellText(row, 0) + u" " + dialog.CellText(row, 1));
    return rows;
  }
  static void SelectNamed(ManageCZSiteDialog& dialog, const CString& name) {
    for (int row = 0; row < dialog.Tree().GetCount(); ++row) {
      if (dialog.CellText(row, 0) != name) continue;
      // Selection and caret both move to the row, and the buttons are then updated by hand to
      // match it. A name that is not listed leaves everything as it was.
      dialog.Tree().SetSelection(row);
      dialog.Tree().SetCaretIndex(row);
      dialog.UpdateButtons();
    }
  }
  // Built with the fixture, so its port is known when SetUp adds "Shop".
  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(SiteListProgramTest, TheSiteMenuListsSwitchesOffAndRemovesSites) {
  std::vector<CString> rows;
  std::vector<CString> rowsAfter;
  answer_ = IDYES;
  CString caption;
  int runningOperations = 0;
  OnSiteList([&](ManageCZSiteDialog& dialog) {
    // Read while the dialog is open, because the count is back at 0 once it has closed.
    runningOperations = WorkspaceManager::RunningOperationCount();
    dialog.GetWindowText(caption);
    rows = Rows(dialog);
    SelectNamed(dialog, u"Shop");
    Click(dialog.m_hWnd, ManageCZSiteDialog::kEnableDisableId);
    SelectNamed(dialog, u"Blog");
    Click(dialog.m_hWnd, ManageCZSiteDialog::kRemoveId);
    // Taken before OK, to show that the removal takes effect in the open dialog.
    rowsAfter = Rows(dialog);
    dialog.CheckDlgButton(ManageCZSiteDialog::kDisableOnStartupId, BST_CHECKED);
    Click(dialog.m_hWnd, IDOK);
  });
  // Returns once the dialog has closed, so all the values gathered by the steps are ready below.
  RunMenuCommand(u"TLMenu_Site_ManageSites");

  const CString port(pl::FromUtf8(std::to_string(ftp_.port())));
  const CString server(LookupLocalizedString(u"SetupCZSite/serverlabel"));
  const std::vector<CString> listed = {u"Shop http://127.0.0.1:" + port + u"/shop/", u"Blog http://127.0.0.1:1/blog/",
                                       server + u" http://127.0.0.1:1/hub"};
  EXPECT_EQ(caption, u"Manage Sites");
  EXPECT_EQ(runningOperations, 1) << "no window checks its page while the dialog is open";
  EXPECT_EQ(WorkspaceManager::RunningOperationCount(), 0);
  EXPECT_EQ(rows, listed) << messages_;
  // Switching "Shop" off keeps its row; only the removed "Blog", row 1, is missing.
  const std::vector<CString> left = {listed[0], listed[2]};
  EXPECT_EQ(rowsAfter, left) << messages_;

  CSiteInfo* shop = CSites::Get().FindSiteByName(u"Shop");
  ASSERT_TRUE(shop);
  CString reason;
  EXPECT_EQ(shop->GetConnectionState(&reason), kSiteSwitchedOff);
  EXPECT_NE(reason.Find(u"Shop"), -1) << pl::ToUtf8(reason.GetString());
  EXPECT_FALSE(CSites::Get().FindSiteByName(u"Blog"));
  EXPECT_FALSE(fs::exists(scratch_ / "sites/blog"));
  // The trash folder carries the site's name, "Blog", and not that of its local folder, "blog".
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "data/Trash/files/Blog/page.htm"), "<html><body>draft</body></html>");
  EXPECT_EQ(pl::AppProfile().GetProfileInt(u"General Preferences", u"Disable Sites On Startup", 0), 1);
}

TEST_F(SiteListProgramTest, RemovingTheLastSiteTakesThePerUserSitesFolderAlong) {
  // "Bare" has no row in the dialog and so could not be removed there; left in, it would keep the
  // list from becoming empty. The loop runs backwards because a removal moves the later sites down
  // by one.
  for (int i = CSites::Get().GetCount() - 1; i >= 0; --i)
    if (CSites::Get().GetAt(i)->m_SiteName == u"Bare") CSites::Get().RemoveAt(i);
  CString dataFolder;
  ASSERT_TRUE(GetCorvelApp());
  GetCorvelApp()->GetUserDataFolder(dataFolder);
  dataFolder.TrimRight(u'\\');
  // The sites folder lies beside the user data folder: "D:\A\B\" is trimmed to "D:\A\B", cut after
  // its last backslash and becomes "D:\A\Sites".
  const CString sitesFolder = dataFolder.Left(dataFolder.ReverseFind(u'\\') + 1) + u"Sites";
  std::string userSites;
  ASSERT_EQ(pl::ToNative(sitesFolder.View(), pl::PathLookup::kLexical, userSites), 0u);
  fs::create_directories(userSites);
  // A file inside, so the folder has to be removed with its contents.
  std::ofstream(userSites + "/left.txt") << "left";

  std::vector<CString> rowsAfter;
  bool listInUse = false;
  answer_ = IDYES;
  OnSiteList([&](ManageCZSiteDialog& dialog) {
    // A list in use hands every reader of its stamp a new one.
    listInUse = CSites::Get().GetChangeCount() != CSites::Get().GetChangeCount();
    for (const char16_t* name : {u"Blog", u"Shop"}) {
      SelectNamed(dialog, name);
      Click(dialog.m_hWnd, ManageCZSiteDialog::kRemoveId);
    }
    // The steps click neither OK nor Cancel; OnSiteList closes the dialog after them.
    rowsAfter = Rows(dialog);
  });
  // The script needs an open document to run in, which is also made the current one below.
  ASSERT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
  CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
  SetJSCurrentDocument(page);
  CString answer;
  ASSERT_EQ(JSEvaluateInDocument(nullptr, page, u"tl.manageCZSites()", u"sites.js", CString(), 1, u"test", &answer, 0,
                                 true, true, true, true, 0, false),
            0)
      << messages_;
  EXPECT_EQ(pl::ToUtf8(answer.View()), "true") << "the dialog answers its script";
  EXPECT_TRUE(listInUse);
  EXPECT_EQ(CSites::Get().GetChangeCount(), CSites::Get().GetChangeCount()) << "the list's use ended";

  const CString server(LookupLocalizedString(u"SetupCZSite/serverlabel"));
  // The publishing server keeps its row although no site is left, because it is stored apart from
  // CSites.
  EXPECT_EQ(rowsAfter, std::vector<CString>{server + u" http://127.0.0.1:1/hub"}) << messages_;
  EXPECT_EQ(CSites::Get().GetCount(), 0);
  EXPECT_FALSE(fs::exists(userSites)) << "no site left, no per-user sites folder";
}

TEST_F(SiteListProgramTest, NewServerTestsTheConfigurationAndAddsItToTheStoredList) {
  // The folder the last of the three tests finds on the server; "/gone" is never made.
  fs::create_directories(ftp_.root() + "/www");
  pl::SetDialogAutomation([this](HWND window) {
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(CWnd::FromHandlePermanent(window));
    if (!dialog) return;
    // The FTP fields and the test button sit on a page with a window of its own, so their clicks
    // go to that page, while the name and OK belong to the dialog around it.
    CWnd& page = *dialog->FtpPage();
    const auto type = [&](int id, const std::string& text) {
      page.GetDlgItem(id)->SetWindowText(CString(pl::FromUtf8(text)).GetString());
    };
    // Without a host, and then in a folder the server does not have.
    Click(page.m_hWnd, FTPView::kTestId);
    type(FTPView::kHostId, "127.0.0.1:" + std::to_string(ftp_.port()));
    type(FTPView::kHostFolderId, "/gone");
    type(FTPView::kLoginId, QVVerIR::testing::FtpTestServer::kUser);
    type(FTPView::kPasswordId, QVVerIR::testing::FtpTestServer::kPassword);
    Click(page.m_hWnd, FTPView::kTestId);
    type(FTPView::kHostFolderId, "www");
    dialog->GetDlgItem(ConfigureServerDlg::kNameId)->SetWindowText(u"Loopback Files");
    Click(page.m_hWnd, FTPView::kTestId);
    Click(window, IDOK);
  });
  RunMenuCommand(u"TLMenu_Site_NewServer");

  CString passed;
  FormatLocalizedString(passed, u"site/wizard/testingServer/testSuccessMsg", u"Quillory");
  const std::string emptyHost = pl::ToUtf8(LookupNumberedString(FTPView::kEmptyHostText)) + "\n";
  const std::string passedOnce = pl::ToUtf8(passed.GetString()) + "\n";
  // A search from the back limited to position 0 matches only at the start: the first message must
  // be the one about the missing host.
  EXPECT_EQ(messages_.rfind(emptyHost, 0), 0u) << messages_;
  EXPECT_NE(messages_.find("/gone/"), std::string::npos) << "the missing folder is named: " << messages_;
  // The first place the success message is found must also be the end of the log. With a log of 50
  // characters and a message of 20 that is position 30; an earlier success would be found sooner
  // and fail the check.
  EXPECT_EQ(messages_.find(passedOnce), messages_.size() - passedOnce.size()) << "only the last test passes";
  CSiteInfo* server = CSites::Get().FindSiteByName(u"Loopback Files");
  ASSERT_TRUE(server) << messages_;
  EXPECT_TRUE(server->m_ServerConfiguration);
  EXPECT_EQ(server->m_RemoteAccess.m_RemoteDirectory, u"www");
  // The address is put together from the host with its port and the folder, with a slash between
  // them.
  EXPECT_EQ(server->m_URLPrefix, CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(ftp_.port()) + "/www")));
  const std::string settings = pl::ScratchFolder::Read(scratch_ / "registry/user.reg");
  EXPECT_NE(settings.find("Loopback Files"), std::string::npos) << settings;
  EXPECT_EQ(settings.find(QVVerIR::testing::FtpTestServer::kPassword), std::string::npos)
      << "the password is not stored in the clear";

  // The next run of the program reads the configuration back.
  StopProgram();
  // After the restart the site is looked up anew. Its password comes back whole, although the
  // settings file did not show it in the clear.
  StartProgram();
  const CSiteInfo* again = CSites::Get().FindSiteByName(u"Loopback Files");
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->m_ServerConfiguration);
  EXPECT_EQ(again->m_RemoteAccess.m_Host, CString(pl::FromUtf8("127.0.0.1:" + std::to_string(ftp_.port()))));
  EXPECT_EQ(again->m_RemoteAccess.m_Password, CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword)));
}

// Over SFTP the server's key is asked about at the first test only, and
// each test passes without a listing.
TEST_F(SiteListProgramTest, NewServerOverSftpAsksAboutTheServersKeyOnce) {
  const std::string password = "sftp-pw";
  QVVerIR::testing::SshTestServer sftp(password);
  fs::create_directories(sftp.root() + "/www");
  int keyQuestions = 0;
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* shown = CWnd::FromHandlePermanent(window);
    // The question about the key opens while the click on the test button is still being handled,
    // so this function is entered a second time and accepts the key here.
    if (dynamic_cast<SSHKeyChangeDialog*>(shown)) {
      ++keyQuestions;
      Click(window, IDOK);
      return;
    }
    auto* dialog = dynamic_cast<ConfigureServerDlg*>(shown);
    if (!dialog) return;
    CWnd& page = *dialog->FtpPage();
    const auto type = [&](int id, const std::string& text) {
      page.GetDlgItem(id)->SetWindowText(CString(pl::FromUtf8(text)).GetString());
    };
    type(FTPView::kHostId, "127.0.0.1:" + std::to_string(sftp.port()));
    // The full path on disk, unlike the FTP test's plain "www".
    type(FTPView::kHostFolderId, sftp.root() + "/www");
    type(FTPView::kLoginId, QVVerIR::testing::SshTestServer::user());
    type(FTPView::kPasswordId, password);
    ::SendMessageW(page.GetDlgItem(FTPView::kSecureId)->m_hWnd, BM_CLICK, 0, 0);
    dialog->GetDlgItem(ConfigureServerDlg::kNameId)->SetWindowText(u"Secure Files");
    // Two tests in a row with the same settings: the first asks about the key, the second must
    // rely on the answer already given.
    Click(page.m_hWnd, FTPView::kTestId);
    Click(page.m_hWnd, FTPView::kTestId);
    Click(window, IDOK);
  });
  RunMenuCommand(u"TLMenu_Site_NewServer");

  EXPECT_EQ(keyQuestions, 1);
  CString passed;
  FormatLocalizedString(passed, u"site/wizard/testingServer/testSuccessMsg", u"Quillory");
  const std::string once = pl::ToUtf8(passed.GetString()) + "\n";
  // The log holds the two success messages and nothing else, so neither test gave a warning.
  EXPECT_EQ(messages_, once + once);
  const CSiteInfo* server = CSites::Get().FindSiteByName(u"Secure Files");
  ASSERT_TRUE(server) << messages_;
  EXPECT_TRUE(server->m_RemoteAccess.m_UseSFTP);
  // The password must not be readable in the stored settings over SFTP either.
  EXPECT_EQ(pl::ScratchFolder::Read(scratch_ / "registry/user.reg").find(password), std::string::npos);
}

}  // namespace site_list_program_test
