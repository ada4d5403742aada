// A site of the site list whose server is a folder on this machine or the
// tests' loopback FTP server, with the user's local folder beside it, the
// site manager reachable from the site definition, and the texts of the
// string files the validation shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_definition_access.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "foundation/config/config_test_fixture.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"
#include "server/admin/records/settings_defaults.h"
#include "server/admin/testing/admin_test_support.h"

enum class ServerKind { kFolder, kFtp };

inline constexpr char kSettingsName[] = "qlhub0123456789abcdef.qsi";

// A settings file with those roles (each "<group_list_item>" body) and
// read version.
inline std::string SettingsFile(const std::string& roles, int readMajor = 5, int readMinor = 1) {
  // The defaults give read_vers_major='5' and read_vers_minor='1'; the write version stays 3. The
  // roles text goes in unescaped, one Role() result after another.
  return "<?xml version='1.0' encoding='utf-8'?>\r\n\r\n<orvanel_tessaline_hub write_vers_major='3' read_vers_major='" +
         std::to_string(readMajor) + "' read_vers_minor='" + std::to_string(readMinor) +
         "'>\r\n\t<site_name value='Shop' />\r\n\t<group_list>\r\n" + roles +
         "\t</group_list>\r\n</orvanel_tessaline_hub>\r\n";
}

inline std::string Role(const std::string& name) {
  return "\t\t<group_list_item>\r\n\t\t\t<group_name value='" + name + "' />\r\n\t\t</group_list_item>\r\n";
}

// Tests on this fixture are parameterised, and SetUp picks the server by the ServerKind given.
// Paths on the server go through ServerRoot(), which hides whether the FTP server's root or a
// scratch folder is behind them.
class SiteFilesTest : public ConfigurationTest, public ::testing::WithParamInterface<ServerKind> {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    // The string files are copied into the test's shared configuration before LoadStringTables
    // runs, so that Text() and the messages under test find their keys.
    for (const char* file :
         {"Strings/sites.xml", "Strings/site_administration.xml", "Strings/shell.xml", "Strings/connection_keys.xml"})
      WriteShared(file, pl::ReadFileBytes(pl::SourceDir() + "/config/" + file));
    LoadStringTables();
    // Host lookups are replaced so that the settings code does not depend on name resolution;
    // TearDown puts the former one back.
    formerLookup_ = SetSettingsHostLookup(&NoHostResolves);
    SetWorkingOnline(true);
    std::filesystem::create_directories(LocalPath("_qv"));
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = u"Shop";
    site->m_RootURL = u"http://www.example.test/";
    site->m_LocalDirectory = CString(pl::FromNative(local_.path())) + u"\\";
    site->m_GroupName = u"writers";
    site->m_UseMetafile = false;
    if (GetParam() == ServerKind::kFtp) {
      // The options are read at this moment, so a derived fixture must set ftpOptions_ before it
      // calls this SetUp.
      server_ = std::make_unique<QVVerIR::testing::FtpTestServer>(ftpOptions_);
      site->m_RemoteAccess.m_AccessType = kAccessFTP;
      site->m_RemoteAccess.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(server_->port())));
      site->m_RemoteAccess.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
      site->m_RemoteAccess.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
      site->m_RemoteAccess.m_SavePassword = true;
      site->m_RemoteAccess.m_RemoteDirectory = u"/";
    } else {
      folderServer_ = std::make_unique<pl::ScratchFolder>("ql-site-server");
      site->m_RemoteAccess.m_AccessType = kAccessLocalFolder;
      site->m_RemoteAccess.m_RemoteDirectory = CString(pl::FromNative(folderServer_->path())) + u"\\";
    }
    // Has to wait until here, since ServerPath needs server_ or folderServer_ to exist.
    std::filesystem::create_directories(ServerPath("_qv"));
    // The site list takes ownership; site_ is a borrowed pointer that ends with RemoveAll in
    // TearDown.
    site_ = CSites::Get().AddSite(std::move(site));
    index_ = CSites::Get().GetCount() - 1;
  }

  void TearDown() override {
    // The sites go first, and site_ with them, while the server they refer to is still there.
    CSites::Get().RemoveAll();
    server_.reset();
    SetSettingsHostLookup(formerLookup_);
    ConfigurationTest::TearDown();
  }

  std::string ServerRoot() const { return server_ ? server_->root() : folderServer_->path(); }
  std::string ServerPath(const std::string& relative) const { return ServerRoot() + "/" + relative; }
  std::string LocalPath(const std::string& relative) const { return local_.path() + "/" + relative; }

  void WriteServerSettings(const std::string& text, const std::string& name = kSettingsName) {
    // Binary mode keeps the line ends as given, and the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(ServerPath("_qv/" + name), std::ios::binary) << text;
  }
  // A later write time than any the file had, as another writer leaves it.
  void TouchLater(const std::string& path, int seconds) {
    // Counts from the file's present time, so two calls with 60 put it 120 seconds on.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
  }

  static std::string Utf8(const CString& text) { return pl::ToUtf8(text.View()); }
  static std::string Text(const char16_t* key) {
    CString text;
    return Utf8(GetLocalizedString(text, key));
  }
  int State(std::string* reason = nullptr) const {
    CString text;
    const int state = site_->GetConnectionState(&text);
    if (reason) *reason = Utf8(text);
    return state;
  }

  QVVerIR::testing::FtpServerOptions ftpOptions_;
  DocumentTestServices services_;
  SiteDefinitionAccess access_;
  pl::ScratchFolder local_{"ql-site-local"};
  // Just one of the two servers is set, by the test's ServerKind; ServerRoot tests server_ to tell
  // which.
  std::unique_ptr<pl::ScratchFolder> folderServer_;
  std::unique_ptr<QVVerIR::testing::FtpTestServer> server_;
  CSiteInfo* site_ = nullptr;
  int index_ = -1;
  SettingsHostLookup formerLookup_ = nullptr;
};

// Gives the suffix of the test names; googletest wants plain letters and digits there, and a
// different one for each parameter.
inline std::string KindName(const ::testing::TestParamInfo<ServerKind>& info) {
  return info.param == ServerKind::kFtp ? "Ftp" : "Folder";
}
