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

class LoopbackFtpSiteEntry {
 public:
  LoopbackFtpSiteEntry(const CString& name, int port, const std::string& localFolder) : name_(name) {
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RemoteAccess.m_AccessType = kAccessFTP;
    site->m_RemoteAccess.m_Host = CString(pl::FromUtf8("127.0.0.1:" + std::to_string(port)));
    site->m_RemoteAccess.m_User = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kUser));
    site->m_RemoteAccess.m_Password = CString(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
    site->m_RemoteAccess.m_SavePassword = true;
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
