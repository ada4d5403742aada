// A site of the site list on the tests' loopback FTP server: its login is
// the server's, its local folder the one given. Gone from the list with the
// object.
#pragma once

#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/verir/ftp_test_server.h"

// The site reaches the server with its login, the password kept.
inline void UseLoopbackFtp(CRemoteAccess& access, int port) {
  access.m_AccessType = kAccessFTP;
  access.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(port)));
  access.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
  access.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  access.m_SavePassword = true;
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
