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
#include "shell/program/testing/loopback_ftp_site.h"
#include "shell/program/testing/running_program.h"

// Named: the program tests share unity batches.
namespace connection_key_program_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpServerOptions;
using QVVerIR::testing::FtpTestServer;

class ConnectionKeyProgramTest : public RunningProgramTest {
 protected:
  ConnectionKeyProgramTest() : ftp_(SharedRoot(web_)) {}

  static FtpServerOptions SharedRoot(const DavTestServer& web) {
    FtpServerOptions options;
    options.root = web.root();
    return options;
  }
  void SetUp() override {
    setenv("no_proxy", "*", 1);
    const fs::path shop = fs::path(web_.root()) / "shop";
    fs::create_directories(shop);
    std::ofstream(shop / "index.html") << "<html><head><title>Shop</title></head><body>Hi</body></html>";
    web_.handOver(shop);
    RunningProgramTest::SetUp();
    // The administrator's export of his own connection.
    CSiteInfo administrators;
    administrators.m_SiteName = u"Key Shop";
    administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop/"));
    UseLoopbackFtp(administrators.m_RemoteAccess, ftp_.port());
    administrators.m_RemoteAccess.m_RemoteDirectory = u"/shop/";
    keyPath_ = CString(pl::FromNative(scratch_ / "Key Shop.stc"));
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
      ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
  }
  void RunMenuCommand(const char16_t* command) {
    ASSERT_TRUE(OpenPage("start.html", "<html><body>start</body></html>"));
    CorvelDoc* page = GetActiveCorvelView()->GetCorvelDocument();
    SetJSCurrentDocument(page);
    CString result;
    const CString script = CString(u"tl.doMenuCommand('") + command + u"')";
    ASSERT_EQ(JSEvaluateInDocument(nullptr, page, script, u"menu.js", CString(), 1, u"test", &result, 0, true, true,
                                   true, true, 0, false),
              0)
        << messages_;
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
  CString keyPath_;
  bool importShown_ = false;
};

TEST_F(ConnectionKeyProgramTest, TheSiteMenuImportsAKeyAndTheSiteIsProvedAndKept) {
  AnswerImport();
  RunMenuCommand(u"TLMenu_Site_ImportKey");
  EXPECT_TRUE(importShown_);
  ExpectImportedAndKept();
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

}  // namespace connection_key_program_test
