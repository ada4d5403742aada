// A page of a WebDAV site left alone asks its server nothing, browsed or
// edited as a draft: its state is asked for when it is shown and when the
// user acts, never again on the quick timer of a running check.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/base/strings/utf.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/dav_test_server.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace idle_traffic_desktop_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;

constexpr char kLivePage[] = "<html><head><title>Dav home</title></head><body><p>live</p></body></html>";

class IdleTrafficTest : public desktop_session::ProgramDesktopTest {
 protected:
  IdleTrafficTest() : ProgramDesktopTest("idle-traffic") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(www_);
    std::ofstream(www_ / "index.htm") << kLivePage;
    dav_.handOver(www_);
    dav_.handOver(www_ / "index.htm");
    program_.AddEnvironment("no_proxy=*");
    fs::create_directories(scratch_ / "data");
    program_.AddEnvironment("XDG_DATA_HOME=" + (scratch_ / "data"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site = std::make_unique<CSiteInfo>();
      site->m_SiteName = u"Dav";
      site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
      const fs::path local = scratch_ / "dav-local";
      fs::create_directories(local);
      site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
      site->m_UseMetafile = false;
      site->m_UserAlias = u"Ann";
      site->m_FullName = u"Ann";
      site->m_EmailAddress = u"ann@site.test";
      CRemoteAccess& access = site->m_RemoteAccess;
      access.m_AccessType = kAccessWebDAV;
      access.m_Host = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(dav_.port()) + "/basic/www/"));
      access.m_RemoteDirectory = u"/basic/www/";
      access.m_User = CString(pl::FromUtf8(DavTestServer::kUser));
      access.m_Password = CString(pl::FromUtf8(DavTestServer::kPassword));
      access.m_SavePassword = true;
      sites.AddSite(std::move(site));
    });
  }

  DavTestServer dav_;
  const fs::path www_ = fs::path(dav_.root()) / "www";
  pl::LoopbackHttpServer http_{ServeFolderAsHtml((fs::path(dav_.root()) / "www").string())};
};

// Whether, within the tests' patience, the server is asked nothing over a
// stretch of the program left alone: a page checked on a timer never is.
testing::AssertionResult ServerLeftAlone(const DavTestServer& dav) {
  constexpr auto kStretch = std::chrono::seconds(3);
  std::string log = dav.accessLog();
  for (int stretches = 0; stretches < 10; ++stretches) {
    std::this_thread::sleep_for(kStretch);
    const std::string now = dav.accessLog();
    if (now == log) return testing::AssertionSuccess();
    log = now;
  }
  return testing::AssertionFailure() << "the server was asked all along:\n" << log;
}

TEST_F(IdleTrafficTest, APageBrowsedOrEditedAndLeftAloneAsksTheServerNothing) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Dav home]")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "browsing";

  Keys("alt+p");
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "editing the draft";

  ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Fresh"));
  Keys("ctrl+s");
  const fs::path draft = scratch_ / "dav-local/index.htm";
  ASSERT_TRUE(WaitFor([&] { return program_process::ReadFile(draft.string()).find("Fresh") != std::string::npos; }));
  EXPECT_TRUE(ServerLeftAlone(dav_)) << "a saved draft";
  EXPECT_EQ(program_process::ReadFile((www_ / "index.htm").string()), kLivePage);
  EXPECT_EQ(WorkspaceState(), "edit");
}

}  // namespace idle_traffic_desktop_test
