// The remote file browser in the program on a desktop of its own, by
// keyboard, over a site of the loopback FTP server: Format > Page
// Properties..., the background picture's Browse button and its "on the
// website" choice open the browser at the sites level; New Folder makes a
// folder on the server, and the picture chosen in the site's pics folder
// comes back into the dialog and from there into the page, which Page >
// Save and Publish writes back to its file. The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/reg/profile.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace remote_browser_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class RemoteBrowserDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  RemoteBrowserDesktopTest() : ProgramDesktopTest("remote-browser-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped()) return;
    program_.AddEnvironment("no_proxy=*");
    fs::create_directories(ftp_.root() + "/pics");
    std::ofstream(ftp_.root() + "/pics/logo.gif") << "GIF89a";
    std::ofstream(ftp_.root() + "/pics/notes.txt") << "text";
    StoreSite();
  }

  // "Shop" on the loopback FTP server, in the site list the program reads;
  // its login sealed with the program's key.
  void StoreSite() {
    const char* ownConfig = getenv("XDG_CONFIG_HOME");
    const std::string formerConfig = ownConfig ? ownConfig : "";
    setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    setenv("QUILLORY_REGISTRY_DIR", (scratch_ / "registry").c_str(), 1);
    pl::AppProfile().SetRegistryKey(u"Orvanel", u"Quillory 3");
    CSites& sites = CSites::Get();
    sites.RemoveAll();
    sites.LoadFromRegistry();
    AddLoopbackFtpSite(u"Shop", scratch_ / "home/sites", "shop", ftp_.port());
    sites.SaveToRegistry(0, false);
    sites.RemoveAll();
    pl::AppProfile().SetRegistryKey(u"", u"");
    unsetenv("QUILLORY_REGISTRY_DIR");
    if (ownConfig)
      setenv("XDG_CONFIG_HOME", formerConfig.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }

  // The window named is in front and has taken what was typed before.
  void InFront(const std::string& name, const std::string& shot) {
    const bool active = desktop_.WaitForActiveWindow(name);
    desktop_.WaitUntilStill(4);
    desktop_.Screenshot(ScreenshotFolder("remote_browser") / (shot + ".xwd"));
    ASSERT_TRUE(active) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  }

  QVVerIR::testing::FtpTestServer ftp_;
};

TEST_F(RemoteBrowserDesktopTest, ThePagesBackgroundPictureIsChosenOnTheServerWhereANewFolderIsMade) {
  const std::string page =
      scratch_.Write("pages/start.html", "<html><head><title>Start</title></head><body><p>start</p></body></html>");
  child_ = program_.Start({page});
  ASSERT_NO_FATAL_FAILURE(InFront("Quillory - [Start", "start"));

  Keys("alt+o");
  Keys("g");
  ASSERT_NO_FATAL_FAILURE(InFront("Page Properties", "properties"));
  // The list of the sheet's pages, before the title page's controls: its
  // second entry is Appearance.
  Keys("shift+Tab");
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill(4));
  desktop_.Screenshot(ScreenshotFolder("remote_browser") / "appearance.xwd");
  // Browse offers the computer or the website, in that order.
  Keys("alt+b");
  ASSERT_TRUE(desktop_.WaitUntilStill(4));
  desktop_.Screenshot(ScreenshotFolder("remote_browser") / "source-menu.xwd");
  Keys("Down");
  Keys("Down");
  Keys("Return");
  ASSERT_NO_FATAL_FAILURE(InFront("Select Image", "sites-level"));

  // The site's root is the one row; OK enters it, and New Folder is the
  // third stop after the list.
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill(4));
  desktop_.Screenshot(ScreenshotFolder("remote_browser") / "site-root.xwd");
  for (const char* key : {"Tab", "Tab", "Tab", "space"}) Keys(key);
  ASSERT_NO_FATAL_FAILURE(InFront("New Folder", "new-folder"));
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "made"}));
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return fs::is_directory(ftp_.root() + "/made"); })) << "no folder made on the server";
  ASSERT_NO_FATAL_FAILURE(InFront("Select Image", "made"));

  // Backspace goes up again; "p" finds pics, OK enters it and takes its
  // one picture.
  Keys("BackSpace");
  ASSERT_TRUE(desktop_.WaitUntilStill(4));
  Keys("p");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitUntilStill(4));
  desktop_.Screenshot(ScreenshotFolder("remote_browser") / "pics.xwd");
  Keys("Return");
  ASSERT_NO_FATAL_FAILURE(InFront("Page Properties", "chosen"));
  Keys("alt+i");
  Keys("Return");
  ASSERT_NO_FATAL_FAILURE(InFront("Quillory - [Start", "applied"));
  // The file gets the page with the picture in its style sheet.
  const std::string address = "http://127.0.0.1:" + std::to_string(ftp_.port()) + "/shop/pics/logo.gif";
  SaveAndPublish();
  std::string saved;
  EXPECT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved.find(address) != std::string::npos;
  })) << saved;
}

}  // namespace remote_browser_desktop_test
