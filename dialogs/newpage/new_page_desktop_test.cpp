// Page > New Page in the program on a desktop, by keyboard, over a site on
// a loopback FTP server whose shared settings let the user's role make
// pages anywhere in the site: the shipped starter page is picked from the
// starter pages' folder, opened by keyboard, the title typed,
// and OK makes the page's draft in the site's local folder, titled, and
// opens it for editing; the chosen page shows in the dialog's preview
// meanwhile. The screens are left in the build folder's
// "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/event_loop_ping.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"
#include "testing/served_folder.h"
#include "testing/shared_settings_file.h"

// Named: the program tests share unity batches.
namespace new_page_desktop_test {

namespace fs = std::filesystem;

constexpr char kHubName[] = "qlhub00112233445566779.qsi";

class NewPageDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  NewPageDesktopTest() : ProgramDesktopTest("new-page-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Shop home</title></head><body><p>Prices</p></body></html>";
    WriteSiteSharedSettings(fs::path(ftp_.root()) / "www", local_, kHubName, "Shop", "Editors");
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites& sites) {
      auto site =
          MakeWwwFtpSite(u"Shop", http_.Url("/"), local_, ftp_.port(), {u"Ann", u"Ann Archer", u"ann@shop.test"});
      site->m_GroupName = u"Editors";
      site->m_HubFileName = CString(pl::FromUtf8(kHubName));
      sites.AddSite(std::move(site));
    });
  }

  // The page files below the site's local folder that hold the text.
  std::string LocalPageHolding(const std::string& text) const {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(local_)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".htm") continue;
      if (program_process::ReadFile(entry.path().string()).find(text) != std::string::npos)
        return entry.path().string();
    }
    return std::string();
  }

  // How many pixels of the active dialog's preview area, inset from the
  // place its template gives the preview, are not the dialog's face, out
  // of how many.
  std::pair<size_t, size_t> PreviewPixelsDrawn() {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
    if (width <= 0 || height <= 0) return {0, 1};
    const auto x = [&](int units) { return left + units * width / kTemplateWidth; };
    const auto y = [&](int units) { return top + units * height / kTemplateHeight; };
    const uint32_t face = desktop_.ColourAt(left + 5, top + 5);
    const size_t area = static_cast<size_t>(x(380) - x(260)) * static_cast<size_t>(y(110) - y(40));
    return {desktop_.PixelsOtherThan(face, x(260), y(40), x(380), y(110)), area};
  }
  static constexpr int kTemplateWidth = 400;
  static constexpr int kTemplateHeight = 236;

  void Shot(const std::string& name) { desktop_.Screenshot(ScreenshotFolder("new_page") / (name + ".xwd")); }

  QVVerIR::testing::FtpTestServer ftp_;
  pl::LoopbackHttpServer http_{ServeFolderAsHtml(ftp_.root() + "/www")};
  fs::path local_ = scratch_ / "shop-local";
};

TEST_F(NewPageDesktopTest, PageNewPageMakesATitledDraftFromAStarterPageAndOpensItForEditing) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Shop home]")) << desktop_.ActiveWindowName() << program_.Printed();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+p");
  Keys("n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Page")) << desktop_.ActiveWindowName() << program_.Printed();
  const std::string dialog = desktop_.ActiveWindow();
  ASSERT_TRUE(ping_.Answered(dialog, kPatience));
  Shot("dialog");

  // The title box has the focus; the list before it opens on the site's
  // blank page, followed by the copy of the page shown and the starter
  // pages' folder, closed: opened, its first entry is the shipped page.
  Keys("shift+Tab");
  for (const char* key : {"Down", "Down", "Right", "Down"}) Keys(key);
  Keys("Tab");
  Keys("ctrl+a");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", "Opening Hours"}));
  ASSERT_TRUE(ping_.Answered(dialog, kPatience));
  // The chosen starter page shows, shrunk, where the preview was blank.
  std::pair<size_t, size_t> drawn;
  EXPECT_TRUE(WaitFor([&] {
    drawn = PreviewPixelsDrawn();
    return drawn.first > drawn.second / 2;
  })) << drawn.first
      << " of " << drawn.second << " pixels are not the dialog's face\n"
      << program_.Printed();
  Shot("chosen");
  Keys("Return");

  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Opening Hours")) << desktop_.ActiveWindowName() << program_.Printed();
  EXPECT_EQ(WorkspaceState(), "edit");
  Shot("opened");
  const std::string draft = LocalPageHolding("<title>Opening Hours</title>");
  ASSERT_FALSE(draft.empty()) << program_.Printed();
  EXPECT_NE(program_process::ReadFile(draft).find("Type the text of the page here."), std::string::npos) << draft;
}

}  // namespace new_page_desktop_test
