// A draft of a page on a WebDAV site outlives the connection that locked
// it: Page > Edit takes the server's lock, then the program quits and the
// server restarts (on a new port, the site's connection told so); the
// next run's Page > Publish finds the user's lock on the server, sends its
// token, and the page is published and unlocked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/net/verir/channel_test_support.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/net_channel_factory.h"
#include "testing/dav_home_site.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace dav_draft_reliability_desktop_test {

namespace fs = std::filesystem;

// The sidebar's chosen row, and where its rows' texts lie.
constexpr uint32_t kChosenRowColour = 0x000080;
constexpr int kSidebarRight = 215;
constexpr int kRowTextX = 45;
constexpr int kRowMiddle = 10;
constexpr int kRowsApart = 20;

class DavDraftReliabilityRoadTest : public DavHomeSiteDesktopTest {
 protected:
  DavDraftReliabilityRoadTest() : DavHomeSiteDesktopTest("dav-draft-road") {}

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
