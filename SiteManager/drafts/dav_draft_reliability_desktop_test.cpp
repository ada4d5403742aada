// A draft of a page on a WebDAV site outlives the connection that locked
// it: Page > Edit takes the server's lock, then the program quits and the
// server restarts (on a new port, the site's connection told so); the
// next run's Page > Publish finds the user's lock on the server, sends its
// token, and the page is published and unlocked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"

// Named: the program tests share unity batches.
namespace dav_draft_reliability_desktop_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;

// The sidebar's chosen row, and where its rows' texts lie.
constexpr uint32_t kChosenRowColour = 0x000080;
constexpr int kSidebarRight = 215;
constexpr int kRowTextX = 45;
constexpr int kRowMiddle = 10;
constexpr int kRowsApart = 20;

constexpr char kLivePage[] = "<html><head><title>Dav home</title></head><body><p>live</p></body></html>";

class DavDraftReliabilityRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  DavDraftReliabilityRoadTest() : ProgramDesktopTest("dav-draft-road") {}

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
    WriteSiteList();
  }

  // The site reaches the WebDAV server where it listens now; the rest of
  // its record, the program's, stays.
  void WriteSiteList() {
    const CString host(pl::FromUtf8("http://127.0.0.1:" + std::to_string(dav_.port()) + "/basic/www/"));
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      for (int i = 0; i < sites.GetCount(); ++i)
        if (sites.GetAt(i)->m_SiteName == u"Dav") {
          sites.GetAt(i)->m_RemoteAccess.m_Host = host;
          sites.GetAt(i)->m_Modified = true;
          return;
        }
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
      access.m_Host = host;
      access.m_RemoteDirectory = u"/basic/www/";
      access.m_User = CString(pl::FromUtf8(DavTestServer::kUser));
      access.m_Password = CString(pl::FromUtf8(DavTestServer::kPassword));
      access.m_SavePassword = true;
      sites.AddSite(std::move(site));
    });
  }

  // The owner of the server's lock on the page; empty when it is free.
  std::string LockOwner() {
    QVVerIR::testing::ChannelPtr channel(QVVerIR::NetChannelFactory::createNetChannel("NetIODAV"));
    channel->connect(QVVerIR::URI(dav_.address("/basic/www/")), nullptr);
    QVVerIR::NetLockInfo lock;
    channel->asLock()->queryLock(QVVerIR::URI("index.htm"), lock, nullptr);
    return lock.owner;
  }

  void StartOnTheSitePage() {
    child_ = program_.Start({});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("[Dav home]")) << desktop_.ActiveWindowName() << program_.Printed();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // My Pages lists the browser, then the drafts: the row below the
  // browser's, chosen while it browses, edits the draft again.
  void EditTheDraftFromMyPages() {
    int x = 0, chosenTop = 0;
    ASSERT_TRUE(desktop_.FindColour(kChosenRowColour, x, chosenTop, 0, 0, kSidebarRight))
        << "no row chosen" << (desktop_.Screenshot(ScreenshotFolder("dav-draft") / "my-pages.xwd"), "");
    ASSERT_TRUE(desktop_.Xdotool(
        {"mousemove", std::to_string(kRowTextX), std::to_string(chosenTop + kRowsApart + kRowMiddle), "click", "1"}));
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "700", "700"}));
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; }))
        << desktop_.ActiveWindowName() << (desktop_.Screenshot(ScreenshotFolder("dav-draft") / "again.xwd"), "");
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  void EditThePage() {
    Keys("alt+p");
    Keys("e");
    ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; }))
        << desktop_.ActiveWindowName() << program_.Printed()
        << (desktop_.Screenshot(ScreenshotFolder("dav-draft") / "edit.xwd"), "");
  }

  DavTestServer dav_;
  const fs::path www_ = fs::path(dav_.root()) / "www";
  pl::LoopbackHttpServer http_{ServeFolderAsHtml((fs::path(dav_.root()) / "www").string())};
};

TEST_F(DavDraftReliabilityRoadTest, ADraftLockedBeforeARestartIsPublishedAndUnlocked) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSitePage());
  ASSERT_NO_FATAL_FAILURE(EditThePage());
  ASSERT_EQ(LockOwner(), "Ann||ann@site.test") << "the draft holds the server's lock";
  ASSERT_NO_FATAL_FAILURE(TypeIntoPage("Fresh"));
  Keys("ctrl+s");
  const fs::path draft = scratch_ / "dav-local/index.htm";
  ASSERT_TRUE(WaitFor([&] { return program_process::ReadFile(draft.string()).find("Fresh") != std::string::npos; }))
      << program_process::ReadFile(draft.string());
  const std::string edited = program_process::ReadFile(draft.string());

  // The connection that took the lock ends with the program, quit with
  // its draft kept; the server's lock stays through its restart.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }));
  Keys("alt+F4");
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName() == "Quillory"; })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+q");
  ASSERT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;
  dav_.Restart();
  WriteSiteList();
  ASSERT_EQ(LockOwner(), "Ann||ann@site.test");
  EXPECT_EQ(program_process::ReadFile((www_ / "index.htm").string()), kLivePage);

  // The next run shows the page of the site; its draft's row in My Pages
  // takes the draft up.
  ASSERT_NO_FATAL_FAILURE(StartOnTheSitePage());
  ASSERT_NO_FATAL_FAILURE(EditTheDraftFromMyPages());
  EXPECT_EQ(program_process::ReadFile(draft.string()), edited) << "the draft is the one saved before";
  Keys("alt+p");
  Keys("p");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Published"))
      << desktop_.ActiveWindowName() << program_.Printed()
      << (desktop_.Screenshot(ScreenshotFolder("dav-draft") / "publish.xwd"), "");
  ASSERT_TRUE(WaitForProgramIdle());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "browse"; })) << program_.Printed();
  EXPECT_EQ(program_process::ReadFile((www_ / "index.htm").string()), edited);
  EXPECT_EQ(LockOwner(), "") << "the publish released the lock";
  EXPECT_FALSE(fs::exists(www_ / "index.htm.new"));
}

}  // namespace dav_draft_reliability_desktop_test
