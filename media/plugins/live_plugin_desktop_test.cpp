// A movie played in the editing view on a desktop of the test's own: the
// program finds the test plug-in in its configuration, the page's EMBED plays
// in a window of the view, a click on that window selects the movie (its
// border windows draw the resize frame on the screen) and gives the view the
// keyboard, and the page, typed into beside the movie and saved, keeps the
// EMBED as it was. The screens are left in the build folder's "screenshots".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace live_plugin_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

constexpr uint32_t kPageColour = 0x30A070;
constexpr uint32_t kFrameColour = 0x000000;
constexpr uint32_t kInnerLineColour = 0xFFFFFF;
constexpr int kMovieWidth = 160;
constexpr int kMovieHeight = 90;
const std::string kEmbed = "<embed src=\"clip.vyr\" type=\"application/x-zandor-vyrel\" width=\"160\" height=\"90\">";

class LivePluginDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  LivePluginDesktopTest() : ProgramDesktopTest("live-plugin-desktop") {}

  // The program's own configuration, with the test plug-in in its plug-in
  // folder; the plug-in notes what the program asks of it in a file.
  void InstallPlugin() {
    const fs::path configuration = scratch_ / "program/Configuration";
    fs::create_directories(configuration.parent_path());
    fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
    fs::create_directories(configuration / "Plugins");
    fs::copy_file(pl::BuiltFile(QUILLORY_TEST_NP_PLUGIN), configuration / "Plugins" / "nptestplayer.so");
    program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
    program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
    program_.AddEnvironment("QUILLORY_TEST_PLUGIN_LOG=" + PluginLog().string());
  }
  fs::path PluginLog() const { return scratch_ / "plugin.log"; }
  // The first pixel of the frame's colour in the area the movie can lie in
  // below and right of the page's corner.
  bool FindFrame(int pageX, int pageY, int& x, int& y) {
    return desktop_.FindColour(kFrameColour, x, y, pageX, pageY, pageX + kMovieWidth + 80, pageY + kMovieHeight + 80);
  }
};

TEST_F(LivePluginDesktopTest, AClickOnThePlayingMovieSelectsItAndTheSavedPageKeepsTheEmbed) {
  InstallPlugin();
  const fs::path page = scratch_ / "site/clip.html";
  scratch_.Write("site/clip.vyr", std::string(3000, 'c'));
  const std::string original =
      "<html><head><title>Clip</title></head><body bgcolor=\"#30A070\"><p>" + kEmbed + "</p></body></html>\n";
  scratch_.Write("site/clip.html", original);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Clip")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  // A click on the page below the movie puts the caret there; then View >
  // Plug-ins > Play All plays the page's objects.
  int pageX = 0, pageY = 0;
  ASSERT_TRUE(desktop_.FindColour(kPageColour, pageX, pageY)) << "the page is not on the screen";
  ASSERT_TRUE(desktop_.Xdotool({"mousemove", std::to_string(pageX + 300), std::to_string(pageY + 300), "click", "1"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const size_t shown = ProgramWindows();
  Keys("alt+v");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the View menu did not open";
  Keys("p");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown + 1; })) << "the Plug-ins menu did not open";
  Keys("p");
  ASSERT_TRUE(WaitFor([&] { return ReadFile(PluginLog()).find("end=3000") != std::string::npos; }))
      << ReadFile(PluginLog());
  EXPECT_NE(ReadFile(PluginLog()).find("setwindow 160x90 window"), std::string::npos) << ReadFile(PluginLog());
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("live_plugin") / "playing.xwd");

  // Whatever the page's margins, this point lies on the movie.
  ASSERT_TRUE(
      desktop_.ActAndSettle({"mousemove", std::to_string(pageX + 100), std::to_string(pageY + 60), "click", "1"}));
  desktop_.Screenshot(ScreenshotFolder("live_plugin") / "selected.xwd");
  int x = 0, y = 0;
  ASSERT_TRUE(FindFrame(pageX, pageY, x, y)) << "no frame around the clicked movie";
  // The frame's corner is the movie's: a black line with a white one inside
  // it, broken by the black handles at the middle of the bottom and of the
  // right side and at the bottom right.
  const int right = x + kMovieWidth - 1;
  const int bottom = y + kMovieHeight - 1;
  EXPECT_EQ(desktop_.ColourAt(right, bottom), kFrameColour);
  EXPECT_EQ(desktop_.ColourAt(x + 1, y + 1), kInnerLineColour);
  EXPECT_EQ(desktop_.ColourAt(x + 20, bottom - 1), kInnerLineColour);
  EXPECT_EQ(desktop_.ColourAt(right - 1, y + 10), kInnerLineColour);
  EXPECT_EQ(desktop_.ColourAt(x + kMovieWidth / 2, bottom - 1), kFrameColour) << "the bottom handle";
  EXPECT_EQ(desktop_.ColourAt(right - 1, y + kMovieHeight / 2), kFrameColour) << "the right handle";
  EXPECT_EQ(desktop_.ColourAt(right - 4, bottom - 1), kFrameColour) << "the bottom-right handle";
  EXPECT_EQ(ReadFile(PluginLog()).find("destroy\n"), std::string::npos) << "stopped: " << ReadFile(PluginLog());

  // The view has the keyboard: a key moves the caret past the movie, which
  // takes its frame down; the typed text goes in beside it, and the page is
  // saved.
  ASSERT_TRUE(desktop_.ActAndSettle({"key", "Right"}));
  EXPECT_NE(desktop_.ColourAt(x + 1, y + 1), kInnerLineColour) << "the frame stayed";
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Zq"}));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  SaveAndPublish();
  std::string saved;
  ASSERT_TRUE(WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  })) << "the page was not saved";
  EXPECT_NE(saved.find(kEmbed + "Zq</p>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("</embed>"), std::string::npos) << saved;
}

}  // namespace live_plugin_desktop_test
