// The workspace as the user meets it on a desktop of its own: a site on a
// loopback web server is defined, and the next start's window opens on the
// site's start page. File > Drafts shows the drafts page, the browse bar's
// Back and Forward move between it and the site, and the window's title
// follows the page shown. The screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/net/loopback_http_server.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace workspace_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;

class WorkspaceDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  WorkspaceDesktopTest() : ProgramDesktopTest("workspace-desktop") {}

  static fs::path ScreenshotFolder() {
    const fs::path folder =
        fs::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots/workspace";
    fs::create_directories(folder);
    return folder;
  }
  // A second start of the program hands the script to the running one,
  // which has run it when the start ends.
  void HandOver(const std::string& name, const std::string& script) {
    ASSERT_EQ(program_.Run({program_.CommandFileSwitch(name, script)}), 0) << program_.Printed();
  }
  // The site's definition file, as another program or the site's
  // administrator hands it out.
  std::string SiteDefinition() {
    fs::create_directories(scratch_ / "loop-local");
    const std::string local = pl::ToUtf8(pl::FromNative(scratch_ / "loop-local"));
    const std::string file =
        scratch_.Write("loop.ste",
                       "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<site>\r\n"
                       "<localinfo sitename=\"Loop\" localroot=\"" +
                           local + "\\\" httpaddress=\"" + server_.Url("/") + "\" />\r\n</site>\r\n");
    return pl::ToUtf8(pl::PathToFileURL(pl::FromNative(file)));
  }

  pl::LoopbackHttpServer server_{[](const pl::LoopbackRequest& request) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    const std::string name = request.target == "/" ? "/index.htm" : request.target;
    const std::string title = name == "/index.htm" ? "Loop home" : "Loop page " + name.substr(1);
    response.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
                    "</h1><p><a href=\"two.htm\">two</a> <a href=\"three.htm\">three</a></p></body></html>";
    return response;
  }};
};

TEST_F(WorkspaceDesktopTest, TheWindowOpensOnTheSitesStartAndTheBrowseBarMovesToTheDraftsPageAndBack) {
  // The first start: the site is defined, and kept when the program ends.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory")) << desktop_.ActiveWindowName();
  HandOver("import.htm", "tl.snapshotString('imported.txt', '' + site.importSite('" + SiteDefinition() + "'));");
  ASSERT_EQ(program_.Snapshot("imported.txt"), "true");
  ASSERT_TRUE(desktop_.CloseSidebar());
  Keys("alt+F4");
  ASSERT_EQ(program_process::ProgramProcess::Wait(child_), 0);
  child_ = 0;

  // The next start: the window shows the site's start page, the sidebar
  // still closed.
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "start.xwd");

  // File > Drafts.
  Keys("alt+f");
  Keys("d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder() / "drafts.xwd");

  // The browse bar's Back and Forward.
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "36", "179", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", "98", "179", "click", "1"}));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[My Drafts]")) << desktop_.ActiveWindowName();
}

}  // namespace workspace_desktop_test
