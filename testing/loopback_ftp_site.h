// A site of the site list on the tests' loopback FTP server: its login is
// the server's, its local folder the one given. Gone from the list with the
// object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"

// An FTP server of the web server's folder, so that what one writes the
// other serves.
inline QVVerIR::testing::FtpServerOptions FtpOverWebRoot(const QVVerIR::testing::DavTestServer& web) {
  QVVerIR::testing::FtpServerOptions options;
  options.root = web.root();
  return options;
}

// The site reaches the server with its login, the password kept.
inline void UseLoopbackFtp(CRemoteAccess& access, int port) {
  access.m_AccessType = kAccessFTP;
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(port)));
  access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  access.m_SavePassword = true;
}

// A site of the server's folder, served at http://127.0.0.1:PORT/FOLDER/,
// with its local copy in a folder of that name under localRoot (made here).
inline CSiteInfo* AddLoopbackFtpSite(const char16_t* name, const std::filesystem::path& localRoot,
                                     const std::string& folder, int port) {
  const std::filesystem::path local = localRoot / folder;
  std::filesystem::create_directories(local);
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = name;
  site->m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(port) + "/" + folder + "/"));
  site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
  site->m_UseMetafile = false;
  UseLoopbackFtp(site->m_RemoteAccess, port);
  return CSites::Get().AddSite(std::move(site));
}

// Who a test's site is defined for; a null alias is left unset.
struct LoopbackSiteUser {
  const char16_t* alias;
  const char16_t* fullName;
  const char16_t* email;
};

// A site of the server's "/www/" folder, served at rootURL, defined for
// the user given, with its local copy in the folder given (made here). The
// caller sets what more it needs and adds it to the list.
inline std::unique_ptr<CSiteInfo> MakeWwwFtpSite(const char16_t* name, const std::string& rootURL,
                                                 const std::filesystem::path& local, int port,
                                                 const LoopbackSiteUser& user) {
  std::filesystem::create_directories(local);
  auto site = std::make_unique<CSiteInfo>();
  site->m_SiteName = name;
  site->m_RootURL = CString(pl::FromUtf8(rootURL));
  site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
  site->m_UseMetafile = false;
  if (user.alias) site->m_UserAlias = user.alias;
  site->m_FullName = user.fullName;
  site->m_EmailAddress = user.email;
  UseLoopbackFtp(site->m_RemoteAccess, port);
  site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
  return site;
}

class LoopbackFtpSiteEntry {
 public:
  LoopbackFtpSiteEntry(const CString& name, int port, const std::string& localFolder) : name_(name) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    UseLoopbackFtp(site->m_RemoteAccess, port);
    site->m_LocalDirectory = CString(pl::FromNative(localFolder)) + u"\\";
    site->m_UseMetafile = false;
    CSites::Get().AddSite(std::move(site));
  }
  ~LoopbackFtpSiteEntry() {
    CSites& sites = CSites::Get();
    for (int i = sites.GetCount() - 1; i >= 0; --i)
      if (sites.GetAt(i)->m_SiteName == name_) sites.RemoveAt(i);
  }
  LoopbackFtpSiteEntry(const LoopbackFtpSiteEntry&) = delete;
  LoopbackFtpSiteEntry& operator=(const LoopbackFtpSiteEntry&) = delete;

 private:
  CString name_;
};
