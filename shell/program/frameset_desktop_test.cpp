// A frameset page in the program as a user works with it: on a desktop of
// its own with a window manager, the second frame is reached by Alt with the
// arrow keys or by a click, typed into and saved; a frameset whose numbers
// are out of all measure opens and shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace frameset_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ProgramProcess;
using program_process::ReadFile;

class FramesetDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  FramesetDesktopTest() : ProgramDesktopTest("frameset-desktop") {}

  // Starts the program on a frameset page and waits until it is drawn; the
  // title names the page of the frame with the keys, the first.
  void Open(const fs::path& page) {
    child_ = program_.Start({page.string()});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Navigation (nav.html)]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
  }
  void Type(const std::string& text) { ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", text})); }
  // File > Save, by the menu's access keys once the menu is open; the page
  // on disk once it holds the text.
  std::string SaveAndRead(const fs::path& page, const std::string& text) {
    const size_t shown = ProgramWindows();
    Keys("alt+f");
    EXPECT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
    Keys("s");
    std::string now;
    WaitFor([&] {
      now = ReadFile(page);
      return now.find(text) != std::string::npos;
    });
    return now;
  }
};

TEST_F(FramesetDesktopTest, AltWithTheArrowKeysMovesFromTheFirstFrameToTheSecond) {
  const fs::path frames = scratch_ / "site/frames";
  const std::string nav = ReadFile(frames / "nav.html");
  Open(frames / "index.html");
  // The navigation frame has the keys first: its next sibling is the site
  // map, and Down on a frame gives it the keys.
  Keys("alt+Right");
  Keys("alt+Down");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(main.html)]")) << desktop_.ActiveWindowName();
  Type("Quill");
  EXPECT_NE(SaveAndRead(frames / "main.html", "Quill").find("Quill"), std::string::npos) << program_.Printed();
  EXPECT_EQ(ReadFile(frames / "nav.html"), nav);
}

TEST_F(FramesetDesktopTest, AClickInTheSecondFrameGivesItTheKeys) {
  const fs::path frames = scratch_ / "site/frames";
  const std::string nav = ReadFile(frames / "nav.html");
  Open(frames / "index.html");
  // Right of the site map's heading, in the frame beside the navigation.
  ASSERT_TRUE(desktop_.ClickPage(600, 171));
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(main.html)]")) << desktop_.ActiveWindowName();
  Type("Quill");
  EXPECT_NE(SaveAndRead(frames / "main.html", "mapQuill").find("mapQuill"), std::string::npos) << program_.Printed();
  EXPECT_EQ(ReadFile(frames / "nav.html"), nav);
}

TEST_F(FramesetDesktopTest, AFramesetOutOfAllMeasureOpensAndShows) {
  const fs::path page = scratch_ / "site/frames/huge.html";
  std::ofstream(page, std::ios::binary)
      << "<html><head><title>Huge</title></head><frameset rows=\"*,*,*\" border=\"2000000000\">"
         "<frameset cols=\"2000000000,2000000000,*\" border=\"1e12\"><frame src=\"nav.html\"><frame src=\"main.html\">"
         "<frame src=\"nav.html\"></frameset><frame src=\"main.html\"><frame src=\"nav.html\"></frameset></html>";
  Open(page);
  EXPECT_EQ(::kill(child_, 0), 0) << program_.Printed();
  // Closed from the window manager with nothing to save, it ends well.
  Keys("alt+F4");
  EXPECT_EQ(ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace frameset_desktop_test
