// Connection keys in the running program: a key the program's export wrote
// for a site on the loopback servers is imported through Site > Import
// Connection Key... and through a key file handed to the program, the
// imported site proved against those servers and kept on disk; the launch
// for administration imports its key without a question.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/keys/site_import_dialog.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/wizard/export_pages.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/wizard/wizard_view.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace connection_key_program_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

class ConnectionKeyProgramTest : public RunningProgramTest {
 protected:
  ConnectionKeyProgramTest() : ConnectionKeyProgramTest(QVVerIR::testing::FtpServerOptions()) {}
  // The FTP server serves the web server's folder, as these options and
  // the web root say.
  explicit ConnectionKeyProgramTest(QVVerIR::testing::FtpServerOptions ftp)
      : ftp_([&] {
          ftp.root = web_.root();
          return ftp;
        }()) {}

  void SetUp() override {
    setenv("no_proxy", "*", 1);
    const fs::path shop = fs::path(web_.root()) / "shop";
    fs::create_directories(shop);
    std::ofstream(shop / "index.html") << "<html><head><title>Shop</title></head><body>Hi</body></html>";
    web_.handOver(shop);
    RunningProgramTest::SetUp();
    keyPath_ = CString(pl::FromNative(scratch_ / "Key Shop.stc"));
    ASSERT_NO_FATAL_FAILURE(ExportKey());
  }
  // The administrator's export of his own connection.
  void ExportKey() {
    CSiteInfo administrators;
    administrators.m_SiteName = u"Key Shop";
    administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop/"));
    UseLoopbackFtp(administrators.m_RemoteAccess, ftp_.port());
    administrators.m_RemoteAccess.m_RemoteDirectory = u"/shop/";
    ASSERT_TRUE(ExportConnectionKey(administrators, CString(u"open sesame"), keyPath_));
  }
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
    unsetenv("no_proxy");
  }

  // Answers the file dialog with the key and the import dialog with the
  // user's name, e-mail and the key's password.
  void AnswerImport() {
    pl::SetDialogAutomation([this](HWND window) {
      if (::GetDlgItem(window, kFileDialogNameBox)) {
        ::SetDlgItemTextW(window, kFileDialogNameBox, keyPath_.GetString());
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      if (!::GetDlgItem(window, CZSiteImport::kPasswordId)) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      importShown_ = true;
      ::SetDlgItemTextW(window, CZSiteImport::kNameId, u"Bea Lee");
      ::SetDlgItemTextW(window, CZSiteImport::kEmailId, u"bea@shop.test");
      ::SetDlgItemTextW(window, CZSiteImport::kPasswordId, u"open sesame");
      // A failed OK leaves the dialog open for another, up to three.
      for (int press = 0; press < 3 && !pl::DialogEnded(window); ++press) {
        ++importPresses_;
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
      if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
  }
  std::string SavedSettings() const {
    std::ifstream in(scratch_ / "registry/user.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ExpectImportedAndKept() {
    ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
    const CSiteInfo& site = *CSites::Get().GetAt(0);
    EXPECT_EQ(site.m_SiteName, u"Key Shop");
    EXPECT_EQ(site.m_FullName, u"Bea Lee");
    EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/shop/");
    EXPECT_EQ(site.GetConnectionState(), kSiteEnabled) << messages_;
    EXPECT_NE(web_.accessLog().find("/shop/"), std::string::npos) << "the site was proved on the web server";
    const std::string saved = SavedSettings();
    EXPECT_NE(saved.find("Key Shop"), std::string::npos) << saved;
    EXPECT_NE(saved.find("bea@shop.test"), std::string::npos) << saved;
  }

  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
  void ExportAdministeredDavKey();
  // What the test wrote below the desk's folder becomes the web server's.
  void HandOverDesk() const {
    web_.handOver(fs::path(web_.root()) / "desk");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(web_.root()) / "desk"))
      web_.handOver(entry.path());
  }

  CString keyPath_;
  bool importShown_ = false;
  int importPresses_ = 0;
};

TEST_F(ConnectionKeyProgramTest, TheSiteMenuImportsAKeyAndTheSiteIsProvedAndKept) {
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  EXPECT_TRUE(importShown_);
  ExpectImportedAndKept();
}

// The administrator's own site in his program: the loopback servers, his
// drafts in a folder of his.
CSiteInfo* AddAdministratorsSite(const fs::path& localFolder, int webPort, int ftpPort) {
  fs::create_directories(localFolder);
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = u"Export Shop";
  site->m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(webPort) + "/shop/"));
  site->m_LocalDirectory = CString(pl::FromNative(localFolder.string())) + u"\\";
  site->m_UseMetafile = false;
  UseLoopbackFtp(site->m_RemoteAccess, ftpPort);
  site->m_RemoteAccess.m_RemoteDirectory = u"/shop/";
  return CSites::Get().AddSite(std::move(site));
}

// Drives the export wizard as the administrator does: the connection kept
// with its login, saved to a file under a password.
void ExportToFile(CZSiteWizDialog& wizard, const CString& password) {
  CMultiPageView* pages = wizard.View()->PageView();
  const auto press = [&](int id) {
    const HWND view = wizard.View()->m_hWnd;
    ::SendMessageW(view, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view, id)));
  };
  const HWND exportPage = pages->GetCurrentPage()->m_hWnd;
  ASSERT_EQ(pages->CurrentId(), static_cast<unsigned>(kExportPage));
  if (::IsDlgButtonChecked(exportPage, CZSiteWizPageExport::kIncludeLoginBox) != BST_CHECKED)
    ::SendMessageW(::GetDlgItem(exportPage, CZSiteWizPageExport::kIncludeLoginBox), BM_CLICK, 0, 0);
  for (int step = 0; step < 4 && pages->CurrentId() != static_cast<unsigned>(kExportMethodPage); ++step)
    press(CWizardView::kNext);
  ASSERT_EQ(pages->CurrentId(), static_cast<unsigned>(kExportMethodPage));
  const HWND methodPage = pages->GetCurrentPage()->m_hWnd;
  ::SendMessageW(::GetDlgItem(methodPage, CZSiteWizPageExpMethod::kFileRadio), BM_CLICK, 0, 0);
  ::SetDlgItemTextW(methodPage, CZSiteWizPageExpMethod::kPasswordBox, password.GetString());
  ::SetDlgItemTextW(methodPage, CZSiteWizPageExpMethod::kConfirmBox, password.GetString());
  press(CWizardView::kNext);
  ASSERT_EQ(pages->CurrentId(), static_cast<unsigned>(kFinalPage));
  ::SendMessageW(wizard.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(ConnectionKeyProgramTest, AKeyExportedFromTheSiteListInOneProfileIsImportedInAnother) {
  AddAdministratorsSite(scratch_ / "admin/shop", web_.port(), ftp_.port());
  const CString exported(pl::FromNative(scratch_ / "handed over.stc"));
  bool wizardShown = false;
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    if (auto* list = dynamic_cast<ManageCZSiteDialog*>(dialog)) {
      for (int row = 0; row < list->Tree().GetCount(); ++row) {
        if (list->CellText(row, 0) != u"Export Shop") continue;
        list->Tree().SetSelection(row);
        list->Tree().SetCaretIndex(row);
        list->UpdateButtons();
      }
      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, ManageCZSiteDialog::kExportId)));
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(ManageCZSiteDialog::kExportId, BN_CLICKED), 0);
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else if (auto* wizard = dynamic_cast<CZSiteWizDialog*>(dialog)) {
      wizardShown = true;
      EXPECT_EQ(wizard->Mode(), WizardMode::ExportKey);
      ExportToFile(*wizard, CString(u"open sesame"));
      if (!pl::DialogEnded(window)) ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else if (::GetDlgItem(window, kFileDialogNameBox)) {
      ::SetDlgItemTextW(window, kFileDialogNameBox, exported.GetString());
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    } else {
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  RunMenuCommand(u"TLMenu_Site_ManageSites");
  EXPECT_TRUE(wizardShown);
  ASSERT_TRUE(fs::exists(scratch_ / "handed over.stc")) << messages_;
  std::ifstream in(scratch_ / "handed over.stc", std::ios::binary);
  const std::string key((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(key.find("<encryption>"), std::string::npos);
  EXPECT_EQ(key.find("remoteinfo"), std::string::npos) << "the connection travels encrypted";
  EXPECT_EQ(key.find(QVVerIR::testing::FtpTestServer::kPassword), std::string::npos);

  // The user's own program: another profile, with no site yet.
  CSites::Get().RemoveAll();
  RestartAsAnotherUser(scratch_ / "user");
  ASSERT_EQ(CSites::Get().GetCount(), 0);
  keyPath_ = exported;
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  EXPECT_TRUE(importShown_);
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  const CSiteInfo& site = *CSites::Get().GetAt(0);
  EXPECT_EQ(site.m_SiteName, u"Export Shop");
  EXPECT_EQ(site.m_FullName, u"Bea Lee");
  EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/shop/");
  EXPECT_EQ(site.GetConnectionState(), kSiteEnabled) << messages_;
  EXPECT_EQ(site.m_LocalDirectory.Find(CString(pl::FromNative(scratch_ / "admin"))), -1)
      << "the user's drafts go to a folder of his own";
  std::ifstream settings(scratch_ / "user/registry/user.reg", std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(settings)), {});
  EXPECT_NE(saved.find("Export Shop"), std::string::npos) << "kept in the user's profile";
}

TEST_F(ConnectionKeyProgramTest, AKeyFileHandedToTheProgramOpensTheImport) {
  AnswerImport();
  app_->OpenFileForDirectEdit(keyPath_);
  EXPECT_TRUE(importShown_);
  ExpectImportedAndKept();
}

TEST_F(ConnectionKeyProgramTest, TheAdministrationLaunchImportsItsKeyWithoutAQuestion) {
  pl::SetDialogAutomation([this](HWND window) {
    importShown_ = true;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(app_->ImportConnectionKey(keyPath_, CString(u"wrong")), -1);
  const int index = app_->ImportConnectionKey(keyPath_, CString(u"open sesame"));
  ASSERT_EQ(index, 0) << messages_;
  EXPECT_FALSE(importShown_);
  EXPECT_EQ(CSites::Get().GetAt(index)->m_SiteName, u"Key Shop");
  EXPECT_EQ(CSites::Get().GetCount(), 1) << "the failed import left no site";
}

// The user's entries in the site's user list on the server.
std::string ListedUsers(const DavTestServer& web) {
  std::string listed;
  const fs::path list = fs::path(web.root()) / "desk/_qv/ql3beta/messaging/users/list";
  if (!fs::exists(list)) return listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(list)) {
    if (entry.path().extension() != ".qsi") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    listed += std::string(std::istreambuf_iterator<char>(in), {});
  }
  return listed;
}

// The key of a site on the WebDAV server whose administration is set up,
// for its Writers. Neither its folder nor its guard pages are index pages,
// which the web server would answer for the folders with.
void ConnectionKeyProgramTest::ExportAdministeredDavKey() {
  WriteSharedSettingsFile(fs::path(web_.root()) / "desk/_qv", "qlhub00112233445566778.qsi",
                          {"<site_name value='Key Shop' />", "<guard_index_filename value='default.htm' />"},
                          {{"Writers", {}}});
  HandOverDesk();
  CSiteInfo administrators;
  administrators.m_SiteName = u"Key Shop";
  administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/desk/"));
  CRemoteAccess& access = administrators.m_RemoteAccess;
  access.m_AccessType = kAccessWebDAV;
  access.m_Host = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/basic/desk/"));
  access.m_User = CString(pl::FromUtf8(DavTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(DavTestServer::kPassword));
  access.m_SavePassword = true;
  administrators.m_GroupName = u"Writers";
  ASSERT_TRUE(ExportConnectionKey(administrators, CString(u"open sesame"), keyPath_));
}

// The user who imports the key is in the site's user list on the server
// as the import ends, ready to be sent drafts.
TEST_F(ConnectionKeyProgramTest, ImportingTheKeyOfAnAdministeredSiteEntersTheUserInItsUserList) {
  ASSERT_NO_FATAL_FAILURE(ExportAdministeredDavKey());
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  const std::string listed = ListedUsers(web_);
  EXPECT_NE(listed.find("<user_e_mail value=\"bea@shop.test\""), std::string::npos) << listed << messages_;
  EXPECT_NE(listed.find("<user_role value=\"Writers\""), std::string::npos) << listed;
}

// The server cannot take the entry as the key is imported (a file stands
// where the list's folder goes): the site is imported all the same, and
// its next connection enters the user.
TEST_F(ConnectionKeyProgramTest, AUserEntryTheServerRefusedAtTheImportIsWrittenAtTheNextConnection) {
  ASSERT_NO_FATAL_FAILURE(ExportAdministeredDavKey());
  const fs::path list = fs::path(web_.root()) / "desk/_qv/ql3beta/messaging/users/list";
  fs::create_directories(list.parent_path());
  std::ofstream(list) << "in the way";
  HandOverDesk();
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
  EXPECT_EQ(CSites::Get().GetAt(0)->GetConnectionState(), kSiteEnabled) << messages_;
  fs::remove(list);
  EXPECT_TRUE(ListedUsers(web_).empty());
  ASSERT_TRUE(ValidateSite(0, true, false, true)) << messages_;
  EXPECT_NE(ListedUsers(web_).find("<user_e_mail value=\"bea@shop.test\""), std::string::npos) << messages_;
}

// The server refuses the first login: the import says the connection
// failed, and the next OK, with the same password, reaches the server and
// imports the site.
class RefusedLoginConnectionKeyProgramTest : public ConnectionKeyProgramTest {
 protected:
  RefusedLoginConnectionKeyProgramTest() : ConnectionKeyProgramTest(RefusingFirstLogin()) {}
  static QVVerIR::testing::FtpServerOptions RefusingFirstLogin() {
    QVVerIR::testing::FtpServerOptions options;
    options.refuse = "PASS:1";
    return options;
  }
};

TEST_F(RefusedLoginConnectionKeyProgramTest, AnImportWhoseConnectionFailedIsTriedAgainWithTheSamePassword) {
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  EXPECT_GE(importPresses_, 2) << messages_;
  CString unreadable;
  GetLocalizedString(unreadable, u"sitesetup/import/error/corruptfile");
  EXPECT_EQ(messages_.find(pl::ToUtf8(unreadable.View())), std::string::npos) << messages_;
  ExpectImportedAndKept();
}

}  // namespace connection_key_program_test
