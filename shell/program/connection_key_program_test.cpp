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
#include "platform/base/strings/utf.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "server/connect/keys/site_import_dialog.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/wizard/export_pages.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "server/connect/wizard/site_wizard_view.h"
#include "shell/dialogs/pages/multi_page_view.h"
#include "shell/dialogs/wizard/wizard_view.h"
#include "shell/program/testing/loopback_ftp_site.h"
#include "shell/program/testing/running_program.h"

// Named: the program tests share unity batches.
namespace connection_key_program_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

// Proves the round trip of a connection key between an export and an import, with a web and an FTP
// server on the local machine. SetUp puts a page on the servers and exports a key for it; a test
// then installs an automation that answers the dialogs, starts the import by one of its entries
// and looks at the site list, the web server's log and the saved settings. The automation has to
// be installed before the command, since the dialogs open while the command runs. One test first
// makes its own key with the export wizard and then restarts the program under another profile.
class ConnectionKeyProgramTest : public RunningProgramTest {
 protected:
  ConnectionKeyProgramTest() : ftp_(FtpOverWebRoot(web_)) {}

  void SetUp() override {
    setenv("no_proxy", "*", 1);
    const fs::path shop = fs::path(web_.root()) / "shop";
    fs::create_directories(shop);
    // The temporary stream closes at the end of the statement, so the page is complete on disk
    // before the folder is handed over.
    std::ofstream(shop / "index.html") << "<html><head><title>Shop</title></head><body>Hi</body></html>";
    web_.handOver(shop);
    RunningProgramTest::SetUp();
    // The administrator's export of his own connection.
    CSiteInfo administrators;
    administrators.m_SiteName = u"Key Shop";
    administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop/"));
    UseLoopbackFtp(administrators.m_RemoteAccess, ftp_.port());
    // The FTP server is built over the web server's root, so this directory and the /shop/ of the
    // address above are the same folder.
    administrators.m_RemoteAccess.m_RemoteDirectory = u"/shop/";
    keyPath_ = CString(pl::FromNative(scratch_ / "Key Shop.stc"));
    // The password must match the one AnswerImport types. Without the key file no test here can
    // work, hence the fatal check.
    ASSERT_TRUE(ExportConnectionKey(administrators, CString(u"open sesame"), keyPath_));
  }
  void TearDown() override {
    // The site list is shared by the whole process; a site left in it would upset the counts that
    // the next test expects.
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
    unsetenv("no_proxy");
  }

  // Answers the file dialog with the key and the import dialog with the
  // user's name, e-mail and the key's password.
  void AnswerImport() {
    // Called for each dialog that opens, and tells them apart by a control they contain: the name
    // box marks the file dialog, the password box the import dialog.
    pl::SetDialogAutomation([this](HWND window) {
      if (::GetDlgItem(window, kFileDialogNameBox)) {
        ::SetDlgItemTextW(window, kFileDialogNameBox, keyPath_.GetString());
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
      }
      // Any other dialog is cancelled, so an unexpected question cannot hold up the test;
      // importShown_ then stays false and the test reports it.
      if (!::GetDlgItem(window, CZSiteImport::kPasswordId)) {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      importShown_ = true;
      ::SetDlgItemTextW(window, CZSiteImport::kNameId, u"Bea Lee");
      ::SetDlgItemTextW(window, CZSiteImport::kEmailId, u"bea@shop.test");
      ::SetDlgItemTextW(window, CZSiteImport::kPasswordId, u"open sesame");
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }
  // A missing file gives an empty string, which makes the searches in it fail instead of stopping
  // the test here.
  std::string SavedSettings() const {
    std::ifstream in(scratch_ / "registry/user.reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ExpectImportedAndKept() {
    // Guards GetAt(0) below. A failed ASSERT leaves only this helper, not the test that called it,
    // so the call belongs at a test's end.
    ASSERT_EQ(CSites::Get().GetCount(), 1) << messages_;
    const CSiteInfo& site = *CSites::Get().GetAt(0);
    EXPECT_EQ(site.m_SiteName, u"Key Shop");
    EXPECT_EQ(site.m_FullName, u"Bea Lee");
    EXPECT_EQ(site.m_RemoteAccess.m_RemoteDirectory, u"/shop/");
    EXPECT_EQ(site.GetConnectionState(), kSiteEnabled) << messages_;
    EXPECT_NE(web_.accessLog().find("/shop/"), std::string::npos) << "the site was proved on the web server";
    // Read while the program is still running, so the site must have been saved by the import
    // itself and not only at exit.
    const std::string saved = SavedSettings();
    EXPECT_NE(saved.find("Key Shop"), std::string::npos) << saved;
    EXPECT_NE(saved.find("bea@shop.test"), std::string::npos) << saved;
  }

  // Must stay declared ahead of ftp_: members are constructed in this order, and the FTP server is
  // set up from this one.
  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
  CString keyPath_;
  // False at the start of each test, as every test gets its own fixture object.
  bool importShown_ = false;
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
  // The name sets this site apart from "Key Shop", the one in the key that SetUp wrote, although
  // both point to the same folder on the servers.
  site->m_SiteName = u"Export Shop";
  site->m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(webPort) + "/shop/"));
  site->m_LocalDirectory = CString(pl::FromNative(localFolder.string())) + u"\\";
  site->m_UseMetafile = false;
  UseLoopbackFtp(site->m_RemoteAccess, ftpPort);
  site->m_RemoteAccess.m_RemoteDirectory = u"/shop/";
  // The list takes the site over; the pointer returned is borrowed and must not be deleted.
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
  // BM_CLICK toggles the box, so it is clicked only when it is not checked yet; a click on a
  // checked box would leave the login out.
  if (::IsDlgButtonChecked(exportPage, CZSiteWizPageExport::kIncludeLoginBox) != BST_CHECKED)
    ::SendMessageW(::GetDlgItem(exportPage, CZSiteWizPageExport::kIncludeLoginBox), BM_CLICK, 0, 0);
  // The limit of four steps ends the loop when a page refuses to be left; the ASSERT after it then
  // reports the wrong page.
  for (int step = 0; step < 4 && pages->CurrentId() != static_cast<unsigned>(kExportMethodPage); ++step)
    press(CWizardView::kNext);
  ASSERT_EQ(pages->CurrentId(), static_cast<unsigned>(kExportMethodPage));
  // Fetched anew, because exportPage is the window of an earlier page and does not hold these
  // controls.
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
  // Runs nested: Manage Sites is answered by a click on Export, the wizard that opens enters this
  // function again, and so does the file dialog that asks where to save.
  pl::SetDialogAutomation([&](HWND window) {
    CWnd* dialog = CWnd::FromHandlePermanent(window);
    // FromHandlePermanent gives null for a window without an object of its own. The casts then
    // give null too, and the window is judged by its controls further down.
    if (auto* list = dynamic_cast<ManageCZSiteDialog*>(dialog)) {
      for (int row = 0; row < list->Tree().GetCount(); ++row) {
        if (list->CellText(row, 0) != u"Export Shop") continue;
        // Selection and caret are set from code, so UpdateButtons is called by hand to bring the
        // Export button up to date before it is checked.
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
      // An ASSERT that fails in ExportToFile returns early with the wizard still open; cancelling
      // it here keeps the test from waiting for ever.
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
  // The login was included in the export, so the password is in the key but must not be readable
  // there.
  EXPECT_EQ(key.find(QVVerIR::testing::FtpTestServer::kPassword), std::string::npos);

  // The user's own program: another profile, with no site yet.
  CSites::Get().RemoveAll();
  RestartAsAnotherUser(scratch_ / "user");
  // With a site still in the list, the count of 1 expected after the import would prove nothing.
  ASSERT_EQ(CSites::Get().GetCount(), 0);
  // AnswerImport types keyPath_, which until now names the key from SetUp; this points it to the
  // file the wizard wrote.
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
  // The administrator's local folder lies under scratch_ / "admin"; finding that path here would
  // mean it had travelled with the key.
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
  // Every dialog counts as a question here, whichever it is, and is cancelled at once.
  pl::SetDialogAutomation([this](HWND window) {
    importShown_ = true;
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(app_->ImportConnectionKey(keyPath_, CString(u"wrong")), -1);
  // Index 0 shows that the attempt with the wrong password, which returned -1, had added nothing
  // before this one.
  const int index = app_->ImportConnectionKey(keyPath_, CString(u"open sesame"));
  ASSERT_EQ(index, 0) << messages_;
  EXPECT_FALSE(importShown_);
  EXPECT_EQ(CSites::Get().GetAt(index)->m_SiteName, u"Key Shop");
  EXPECT_EQ(CSites::Get().GetCount(), 1) << "the failed import left no site";
}

}  // namespace connection_key_program_test
