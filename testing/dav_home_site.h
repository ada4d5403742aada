// A program whose one site, "Dav", is a WebDAV server on loopback holding a
// single page, index.htm, and browsed through a web server over the same
// folder; Ann is its user.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "testing/program_desktop_test.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Gives a desktop test a site list whose "Dav" record joins two servers over one folder: the
// program reaches the files through dav_ and browses the same files through http_. SetUp puts the
// page in the folder and sets the environment before it writes the list. WriteSiteList may run
// again later, and then it changes only where the record points.
class DavHomeSiteDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  static constexpr char kLivePage[] = "<html><head><title>Dav home</title></head><body><p>live</p></body></html>";

  explicit DavHomeSiteDesktopTest(const char* name) : ProgramDesktopTest(name) {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    // A skip or fatal failure in the base's SetUp returns only from that function, so it has to be
    // asked for here.
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(www_);
    std::ofstream(www_ / "index.htm") << kLivePage;
    dav_.handOver(www_);
    dav_.handOver(www_ / "index.htm");
    // Keeps a proxy configured on the machine from taking the requests meant for loopback.
    program_.AddEnvironment("no_proxy=*");
    std::filesystem::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    WriteSiteList();
  }

  // The site reaches the WebDAV server where it listens now; the rest of
  // its record, the program's, stays.
  void WriteSiteList() {
    using QVVerIR::testing::DavTestServer;
    const CString host(pl::FromUtf8("http://127.0.0.1:" + std::to_string(dav_.port()) + "/basic/www/"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      for (int i = 0; i < sites.GetCount(); ++i)
        if (sites.GetAt(i)->m_SiteName == u"Dav") {
          sites.GetAt(i)->m_RemoteAccess.m_Host = host;
          sites.GetAt(i)->m_Modified = true;
          // Leaves the lambda, so a second call adds no second "Dav".
          return;
        }
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Dav";
      site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
      const std::filesystem::path local = scratch_ / "dav-local";
      std::filesystem::create_directories(local);
      site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
      site->m_UseMetafile = false;
      site->m_UserAlias = u"Ann";
      site->m_FullName = u"Ann";
      site->m_EmailAddress = u"ann@site.test";
      CRemoteAccess& access = site->m_RemoteAccess;
      access.m_AccessType = kAccessWebDAV;
      access.m_Host = host;
      access.m_RemoteDirectory = u"/basic/www/";
      access.m_User = CString(pl::FromUtf8(DavTestServer::kUser));
      access.m_Password = CString(pl::FromUtf8(DavTestServer::kPassword));
      access.m_SavePassword = true;
      sites.AddSite(std::move(site));
    });
  }

  QVVerIR::testing::DavTestServer dav_;
  // Members are initialised in the order declared: www_ needs dav_'s root, and http_ needs www_.
  // The folder itself is only made in SetUp.
  const std::filesystem::path www_ = std::filesystem::path(dav_.root()) / "www";
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(www_.string())};
};
