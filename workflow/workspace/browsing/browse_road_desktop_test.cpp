// The browse pane as the user meets it on a desktop of its own: a site on a
// loopback FTP server whose folder a loopback web server serves. The start
// page draws with the style sheet it links to, the sheet that one imports
// and its background picture, and with its own picture; after
// the page is edited and published, with its picture replaced on the
// server, the pane shows the new picture without a Refresh. A frameset's
// frames show, and the frame Edit Page proposes is outlined. The screens
// are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "platform/base/strings/utf.h"
#include "platform/net/loopback_http_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"
#include "testing/program_site_list.h"

// Named: the program tests share unity batches.
namespace browse_road_desktop_test {

namespace fs = std::filesystem;

// A square picture of one colour (0xRRGGBB), as PNG bytes.
std::string Png(uint32_t rgb) {
  QImage picture(60, 60, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(static_cast<QRgb>(rgb)));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

class BrowseRoadDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  BrowseRoadDesktopTest() : ProgramDesktopTest("browse-road-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fs::create_directories(ftp_.root() + "/www/css");
    std::ofstream(ftp_.root() + "/www/index.htm")
        << "<html><head><title>Loop home</title><link rel=\"stylesheet\" href=\"css/site.css\"></head>"
        << "<body><div class=\"band\">Band</div><div class=\"tiles\">Tiles</div><p><img src=\"pic.png\"></p>"
        << "<p style=\"font-size:40px\"><a href=\"frames.htm\">Frames</a></p></body></html>";
    std::ofstream(ftp_.root() + "/www/frames.htm")
        << "<html><head><title>Loop frames</title></head><frameset cols=\"40%,60%\">"
        << "<frame src=\"left.htm\" name=\"left\"><frame src=\"right.htm\" name=\"right\">"
        << "<noframes><body>This part of the site uses frames</body></noframes></frameset></html>";
    WriteColouredPage("left.htm", "#00CCCC", "next.htm");
    WriteColouredPage("right.htm", "#CCCC00", "index.htm");
    WriteColouredPage("next.htm", "#CC00CC", "left.htm");
    std::ofstream(ftp_.root() + "/www/css/site.css")
        << "@import url(more.css);\nbody { margin: 0 } p { margin: 0 }\n"
        << "div.band { background-color: #00AA00; color: #00AA00; height: 80px; margin: 0 }\n";
    // The sheet the linked one imports draws its box with a picture.
    std::ofstream(ftp_.root() + "/www/css/more.css")
        << "div.tiles { background: #FFFFFF url(tile.png) repeat; color: #990066; height: 60px; margin: 0 }\n";
    std::ofstream(ftp_.root() + "/www/css/tile.png", std::ios::binary) << Png(kTileColour);
    WritePicture(kOldPicture);
    program_.AddEnvironment("no_proxy=*");
    SaveProgramSiteList(scratch_.path(), [&](CSites&) {
      CSiteInfo* site = AddLoopbackFtpSite(u"Loop", scratch_.path(), "loop-local", ftp_.port());
      site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
      site->m_RemoteAccess.m_RemoteDirectory = u"/www/";
      site->m_UserAlias = u"Ann";
      site->m_FullName = u"Ann";
    });
  }

  // A page of one colour with one large link.
  void WriteColouredPage(const std::string& name, const std::string& colour, const std::string& link) {
    std::ofstream(ftp_.root() + "/www/" + name)
        << "<html><body style=\"margin:0; background-color:" << colour << "\">"
        << "<p style=\"font-size:60px; margin:0\"><a href=\"" << link << "\">Go</a></p></body></html>";
  }
  bool ClickLink(int left, int right) {
    int x = 0, y = 0;
    return desktop_.WaitUntilStill() && desktop_.FindColour(kLinkColour, x, y, left, kPageTop, right) &&
           desktop_.Xdotool({"mousemove", std::to_string(x + 2), std::to_string(y + 2), "click", "1"});
  }
  void WritePicture(uint32_t rgb) { std::ofstream(ftp_.root() + "/www/pic.png", std::ios::binary) << Png(rgb); }
  bool Requested(const std::string& target) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(requests_.begin(), requests_.end(), target) != requests_.end();
  }
  // Whether the colour shows in the browse pane, below the bars.
  bool Shows(uint32_t rgb, int left = 0, int right = 1 << 20) {
    int x = 0, y = 0;
    return desktop_.FindColour(rgb, x, y, left, kPageTop, right);
  }
  void AnswerPublishedMessage() {
    if (!desktop_.WindowNamed("Published").empty()) Keys("Return");
  }

  static constexpr uint32_t kBandColour = 0x00AA00;
  static constexpr uint32_t kTileColour = 0x990066;
  static constexpr uint32_t kOldPicture = 0xCC3300;
  static constexpr uint32_t kNewPicture = 0x3300CC;
  static constexpr uint32_t kLinkColour = 0x0000CC;
  static constexpr uint32_t kLeftColour = 0x00CCCC;
  static constexpr uint32_t kRightColour = 0xCCCC00;
  static constexpr uint32_t kNextColour = 0xCC00CC;
  static constexpr uint32_t kChosenFrameColour = 0xFF0000;
  static constexpr int kPageTop = 120;

  QVVerIR::testing::FtpTestServer ftp_;
  std::mutex lock_;
  std::vector<std::string> requests_;
  // The FTP server's folder over HTTP, each file with its type.
  pl::LoopbackHttpServer http_{[this](const pl::LoopbackRequest& request) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      requests_.push_back(request.target);
    }
    const std::string name = request.target == "/" ? "/index.htm" : request.target;
    pl::LoopbackResponse response;
    const std::string type = name.ends_with(".css") ? "text/css" : name.ends_with(".png") ? "image/png" : "text/html";
    response.headers = {{"Content-Type", type}};
    response.body = program_process::ReadFile(ftp_.root() + "/www" + name);
    return response;
  }};
};

TEST_F(BrowseRoadDesktopTest, ThePageDrawsWithItsStyleSheetAndAPublishShowsTheNewPicture) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(desktop_.CloseSidebar());

  // The style sheet came over HTTP and colours the band; the picture shows.
  EXPECT_TRUE(WaitFor([&] { return Requested("/css/site.css"); })) << "the style sheet was never asked for";
  EXPECT_TRUE(WaitFor([&] { return Shows(kBandColour); })) << "the band the style sheet colours";
  // The sheet it imports came too, and the picture that one draws with.
  EXPECT_TRUE(WaitFor([&] { return Requested("/css/more.css"); })) << "the imported sheet was never asked for";
  EXPECT_TRUE(WaitFor([&] { return Requested("/css/tile.png"); })) << "the background picture was never asked for";
  EXPECT_TRUE(WaitFor([&] { return Shows(kTileColour); })) << "the box the imported sheet draws with its picture";
  EXPECT_TRUE(WaitFor([&] { return Shows(kOldPicture); })) << "the picture";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "styled.xwd");

  // Page > Edit Page, then Page > Publish with the picture replaced on the
  // server as a publish of it does: back in the browse pane, the new
  // picture shows without a Refresh.
  Menu({"p", "e"});
  ASSERT_TRUE(WaitFor([&] { return WorkspaceState() == "edit"; })) << program_.Printed();
  WritePicture(kNewPicture);
  ASSERT_TRUE(WaitFor([&] { return Evaluate("CZWorkspaceManager.getManager().canProcessEvent('publish')") == "true"; }))
      << "Page > Publish is not offered";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The message telling of the publish may show before the menu is seen
  // closed: the item is chosen by its key alone.
  Keys("alt+p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Page menu";
  Keys("p");
  ASSERT_TRUE(WaitFor([&] {
    AnswerPublishedMessage();
    return WorkspaceState() == "browse" && desktop_.WindowNamed("Published").empty();
  })) << program_.Printed();
  EXPECT_TRUE(WaitFor([&] { return Shows(kNewPicture); })) << "the new picture";
  EXPECT_TRUE(Shows(kBandColour)) << "still styled";
  EXPECT_TRUE(Shows(kTileColour)) << "still with its background picture";
  EXPECT_FALSE(Shows(kOldPicture));
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "published.xwd");

  // The frames page: both frames show, side by side, and a link in the
  // left one loads into it.
  ASSERT_TRUE(ClickLink(0, 1 << 20)) << "the link to the frames page";
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop frames]")) << desktop_.ActiveWindowName();
  int x = 0, y = 0;
  ASSERT_TRUE(WaitFor([&] { return desktop_.FindColour(kRightColour, x, y, 0, kPageTop); })) << "the right frame";
  const int middle = x;
  EXPECT_TRUE(Shows(kLeftColour, 0, middle)) << "the left frame";
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "frames.xwd");
  ASSERT_TRUE(ClickLink(0, middle)) << "the left frame's link";
  EXPECT_TRUE(WaitFor([&] { return Shows(kNextColour, 0, middle); })) << "the next page in the left frame";
  EXPECT_TRUE(Shows(kRightColour, middle)) << "the right frame stays";
  EXPECT_EQ(desktop_.ActiveWindowName().find("[Loop frames]") != std::string::npos, true);
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "frame-link.xwd");

  // Page > Edit Page asks which frame: the one proposed, the larger, is
  // outlined in red on the page while the question shows, and the outline
  // goes with the question.
  EXPECT_FALSE(Shows(kChosenFrameColour));
  // The question shows as the menu closes: the item is chosen by its key.
  Keys("alt+p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > 1; })) << "the Page menu";
  Keys("e");
  ASSERT_TRUE(WaitFor([&] { return !desktop_.WindowNamed("Choose a Frame").empty(); })) << program_.Printed();
  EXPECT_TRUE(WaitFor([&] { return Shows(kChosenFrameColour, middle); })) << "the chosen frame's outline";
  EXPECT_FALSE(Shows(kChosenFrameColour, 0, middle - 10)) << "the other frame is not outlined in red";
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "choose-a-frame.xwd");
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Choose a Frame").empty(); }));
  EXPECT_TRUE(WaitFor([&] { return !Shows(kChosenFrameColour); })) << "the outline stays after the question";
  EXPECT_TRUE(Shows(kNextColour, 0, middle)) << "the frameset stays shown";
}

// The main window resized after the start: the browse pane's page is laid
// out again at each new size.
TEST_F(BrowseRoadDesktopTest, TheWindowResizedLaysItsPageOutAgain) {
  child_ = program_.Start({});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("[Loop home]")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(WaitFor([&] { return Shows(kBandColour); }));
  ASSERT_TRUE(desktop_.Xdotool({"getactivewindow", "windowmove", "0", "0", "windowsize", "600", "500"}));
  EXPECT_TRUE(WaitFor([&] { return Shows(kBandColour) && !Shows(kBandColour, 600); })) << "the band within the window";
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "smaller.xwd");
  ASSERT_TRUE(desktop_.Xdotool({"getactivewindow", "windowsize", "1000", "700"}));
  EXPECT_TRUE(WaitFor([&] { return Shows(kBandColour, 900); })) << "the band across the wider window";
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "larger.xwd");

  // Smaller again, then maximised through the window manager's menu.
  ASSERT_TRUE(desktop_.Xdotool({"getactivewindow", "windowsize", "600", "500"}));
  ASSERT_TRUE(WaitFor([&] { return Shows(kBandColour) && !Shows(kBandColour, 600); }));
  ASSERT_TRUE(desktop_.ActAndSettle({"key", "alt+space"})) << "the window manager's menu";
  Keys("x");
  EXPECT_TRUE(WaitFor([&] { return Shows(kBandColour, 1000); })) << "the band across the maximised window";
  desktop_.Screenshot(ScreenshotFolder("browse-road") / "maximised.xwd");
}

}  // namespace browse_road_desktop_test
