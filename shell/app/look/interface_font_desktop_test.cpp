// The interface's fonts through a run, on a desktop of the test's own: two
// instances of the program, each with a home of its own, import a
// connection key through the connection wizard and edit a page; the text
// of the formatting toolbar, the action bar, the wizard's page and the link
// dialog stays as high as the run's first screens show it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/connection_key_export.h"
#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/dav_test_server.h"
#include "platform/net/verir/ftp_test_server.h"
#include "testing/loopback_ftp_site.h"
#include "testing/program_desktop_test.h"

// Named: the program tests share unity batches.
namespace interface_font_desktop_test {

namespace fs = std::filesystem;
using QVVerIR::testing::DavTestServer;
using QVVerIR::testing::FtpTestServer;

// The heights of the lines of text in a rectangle of the screen, top to
// bottom: runs of rows with some dark (text) pixels.
std::vector<int> TextLineHeights(const std::vector<uint32_t>& pixels, int width) {
  std::vector<int> heights;
  int run = 0;
  for (size_t row = 0; width > 0 && row * static_cast<size_t>(width) < pixels.size(); ++row) {
    int dark = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = pixels[row * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (((c >> 16) & 0xFF) < 100 && ((c >> 8) & 0xFF) < 100 && (c & 0xFF) < 100) ++dark;
    }
    if (dark >= 3) {
      ++run;
    } else if (run > 0) {
      heights.push_back(run);
      run = 0;
    }
  }
  if (run > 0) heights.push_back(run);
  return heights;
}

int Tallest(const std::vector<int>& heights) {
  int tallest = 0;
  for (const int height : heights) tallest = std::max(tallest, height);
  return tallest;
}

struct Look {
  std::vector<int> toolbar;  // the formatting toolbar's row
  int actionBar = 0;         // its tallest line of text; 0 while it is hidden
};

class InterfaceFontLookRoadTest : public desktop_session::ProgramDesktopTest {
 protected:
  InterfaceFontLookRoadTest() : ProgramDesktopTest("interface-font-look-road"), ftp_(FtpOverWebRoot(web_)) {}

  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", text})); }

  // The main window's look, read from the screen: under the toolbars lies
  // the action bar (pale yellow) or the page (white), the formatting
  // toolbar right above it.
  bool ReadLook(Look& look) {
    constexpr uint32_t kActionBarColour = 0xFFFFCC, kPageColour = 0xFFFFFF;
    const int probe = 1000;
    int top = 30;
    while (top < 700 && desktop_.ColourAt(probe, top) != kActionBarColour &&
           desktop_.ColourAt(probe, top) != kPageColour)
      ++top;
    if (top >= 700) return false;
    int left = 0;
    while (left < probe && desktop_.ColourAt(left, top + 60) != kPageColour) ++left;
    constexpr int kWidth = 650;
    look.toolbar = TextLineHeights(desktop_.Pixels(left, top - 28, left + kWidth, top - 2), kWidth);
    look.actionBar = 0;
    if (desktop_.ColourAt(probe, top) == kActionBarColour)
      look.actionBar =
          Tallest(TextLineHeights(desktop_.Pixels(left, top, left + kWidth, top + desktop_.ActionBarHeight()), kWidth));
    return !look.toolbar.empty();
  }

  // The action bar's text, when it shows, as high as where it first showed.
  void ExpectActionBarAsFirst(const Look& look, const std::string& when) {
    if (!look.actionBar) return;
    if (!firstActionBar_) firstActionBar_ = look.actionBar;
    EXPECT_EQ(look.actionBar, firstActionBar_) << when;
  }

  // The text lines of the active dialog's client area, below its title bar.
  std::vector<int> DialogLines() {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const auto value = [&](const std::string& name) {
      const size_t at = geometry.find(name + "=");
      return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    const int left = value("X"), top = value("Y"), width = value("WIDTH"), height = value("HEIGHT");
    if (left < 0 || top < 0 || width <= 0 || height <= 0) return {};
    return TextLineHeights(desktop_.Pixels(left, top, left + width, top + height), width);
  }

  // Insert > Hyperlink...'s dialog, opened by its shortcut with the caret
  // in the page and closed by Escape: its text lines, its screen kept.
  void LinkDialogLines(const std::filesystem::path& shot, std::vector<int>& lines) {
    ASSERT_TRUE(WaitFor([&] { return Evaluate(kCaretInBody) == "true"; })) << "the caret is not in the page";
    Keys("ctrl+k");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("Quillory - [") == std::string::npos; }))
        << "Ctrl+K opened no dialog";
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "1020", "760"}) && desktop_.WaitUntilStill());
    desktop_.Screenshot(shot);
    lines = DialogLines();
    ASSERT_FALSE(lines.empty());
    Keys("Escape");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }));
  }

  // One instance's road: the key imported through the wizard, then a word
  // typed into the page; its screens are compared with the run's first.
  void WalkOneInstance(int instance, const std::string& key) {
    const fs::path shots = ScreenshotFolder("look-road");
    const std::string at = "-" + std::to_string(instance);
    const std::string page = scratch_.Write("pages/start" + at + ".html", "<html><body><p>start</p></body></html>");
    child_ = program_.Start({page});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start" + at + ".html]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(shots / ("main-window" + at + ".xwd"));
    Look look;
    ASSERT_TRUE(ReadLook(look)) << "no toolbar above the page";
    if (instance == 1) first_ = look;
    EXPECT_EQ(look.toolbar, first_.toolbar) << "instance " << instance << " at its start";
    desktop_.ClickPage(600, 300);
    std::vector<int> link;
    ASSERT_NO_FATAL_FAILURE(LinkDialogLines(shots / ("link-dialog" + at + ".xwd"), link));
    if (instance == 1) firstLink_ = link;
    EXPECT_EQ(link, firstLink_) << "the link dialog of instance " << instance << " at its start";
    ExpectActionBarAsFirst(look, "instance " + std::to_string(instance) + " at its start");

    Keys("alt+s");
    Keys("i");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection Key")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    // The chooser lists the folder as it is now: kept for a person to look
    // at, not compared.
    desktop_.Screenshot(shots / ("key-import" + at + ".xwd"));
    Type(key);
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Import Connection to Desk Shop")) << desktop_.ActiveWindowName();
    // The pointer kept off the dialog's text.
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "1020", "760"}) && desktop_.WaitUntilStill());
    desktop_.Screenshot(shots / ("key-import-wizard" + at + ".xwd"));
    const std::vector<int> wizard = DialogLines();
    ASSERT_FALSE(wizard.empty());
    if (instance == 1) firstWizard_ = wizard;
    EXPECT_EQ(wizard, firstWizard_) << "the wizard of instance " << instance;
    Keys("alt+n");
    Type("Bea Lee");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+e");
    Type("bea@shop.test");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+p");
    Type("open sesame");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName() << "\n"
                                                              << program_.Printed();
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    ASSERT_TRUE(ReadLook(look)) << "no toolbar after the key import";
    EXPECT_EQ(look.toolbar, first_.toolbar) << "instance " << instance << " after the key import";
    ExpectActionBarAsFirst(look, "instance " + std::to_string(instance) + " after the key import");

    desktop_.ClickPage(600, 300);
    ASSERT_NO_FATAL_FAILURE(TypeIntoPage(" more"));
    ASSERT_NO_FATAL_FAILURE(LinkDialogLines(shots / ("link-dialog-edited" + at + ".xwd"), link));
    EXPECT_EQ(link, firstLink_) << "the link dialog of instance " << instance << " after the edit";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(shots / ("main-window-edited" + at + ".xwd"));
    ASSERT_TRUE(ReadLook(look)) << "no toolbar after the edit";
    EXPECT_EQ(look.toolbar, first_.toolbar) << "instance " << instance << " after the edit";
    ExpectActionBarAsFirst(look, "instance " + std::to_string(instance) + " after the edit");
  }

  // The program's files in a home, settings and runtime folder of the
  // instance's own, so that the next start is a second program.
  void MoveToOwnHome(int instance) {
    const fs::path own = scratch_ / ("instance-" + std::to_string(instance));
    for (const char* folder : {"home", "config", "registry", "run"}) fs::create_directories(own / folder);
    fs::permissions(own / "run", fs::perms::owner_all);
    program_.AddEnvironment("HOME=" + (own / "home").string());
    program_.AddEnvironment("XDG_CONFIG_HOME=" + (own / "config").string());
    program_.AddEnvironment("XDG_DATA_HOME=" + (own / "home/.local/share").string());
    program_.AddEnvironment("XDG_RUNTIME_DIR=" + (own / "run").string());
    program_.AddEnvironment("QUILLORY_REGISTRY_DIR=" + (own / "registry").string());
  }

  void Stop() {
    ::kill(child_, SIGKILL);
    program_process::ProgramProcess::Wait(child_);
    child_ = 0;
  }

  DavTestServer web_{"DirectoryIndex index.html"};
  FtpTestServer ftp_;
  Look first_;
  int firstActionBar_ = 0;
  std::vector<int> firstWizard_;
  std::vector<int> firstLink_;
};

TEST_F(InterfaceFontLookRoadTest, TwoInstancesKeepTheirInterfaceTextHeightsThroughAKeyImportAndAnEdit) {
  const fs::path shop = fs::path(web_.root()) / "shop";
  fs::create_directories(shop);
  std::ofstream(shop / "index.html") << "<html><head><title>Shop</title></head><body>Hi</body></html>";
  web_.handOver(shop);
  CSiteInfo administrators;
  administrators.m_SiteName = u"Desk Shop";
  administrators.m_RootURL = CString(pl::FromUtf8("http://127.0.0.1:" + std::to_string(web_.port()) + "/shop/"));
  UseLoopbackFtp(administrators.m_RemoteAccess, ftp_.port());
  administrators.m_RemoteAccess.m_RemoteDirectory = u"/shop/";
  const std::string key = scratch_ / "Desk Shop.stc";
  ASSERT_TRUE(ExportConnectionKey(administrators, CString(u"open sesame"), CString(pl::FromUtf8(key))));
  program_.AddEnvironment("no_proxy=*");

  for (const int instance : {1, 2}) {
    MoveToOwnHome(instance);
    ASSERT_NO_FATAL_FAILURE(WalkOneInstance(instance, key)) << "instance " << instance;
    Stop();
  }
}

}  // namespace interface_font_desktop_test
