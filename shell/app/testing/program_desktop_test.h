// The program on a desktop of a test's own, over a copy of the sample site:
// what the tests that drive it with the keyboard and the mouse share.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "shell/app/testing/desktop_session.h"
#include "shell/app/testing/program_process.h"

namespace desktop_session {

class ProgramDesktopTest : public testing::Test {
 protected:
  explicit ProgramDesktopTest(const char* scratchName) : scratch_(scratchName) {}

  void SetUp() override {
    if (!ToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xdotool or xprop is not installed";
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive);
    ASSERT_TRUE(desktop_.Ready()) << "no X server with a window manager on " << desktop_.Display() << "\n"
                                  << desktop_.StartLog();
    for (const std::string& entry : desktop_.Environment()) program_.AddEnvironment(entry);
  }
  void TearDown() override {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    program_process::ProgramProcess::Wait(child_);
  }

  void Keys(const std::string& keys) { ASSERT_TRUE(desktop_.Xdotool({"key", "--delay", "100", keys})); }
  // A page opened from a file is edited as a draft: Ctrl+S keeps the
  // draft, Page > Save and Publish writes it back to the file.
  void SaveAndPublish() {
    Keys("ctrl+s");
    Keys("alt+p");
    Keys("s");
  }
  // The same from the page window's menus when a floating panel or bar has
  // the keyboard: the window whose name matches is brought to the front.
  void SaveAndPublishFromWindow(const std::string& namePattern) {
    const std::string frame = desktop_.WindowNamed(namePattern);
    ASSERT_FALSE(frame.empty()) << namePattern;
    ASSERT_TRUE(desktop_.Xdotool({"windowactivate", "--sync", frame}));
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == frame; })) << desktop_.ActiveWindowName();
    SaveAndPublish();
  }
  // The program's windows on the screen: its main window, and one more for
  // each open menu or dialog.
  size_t ProgramWindows() {
    const std::string found = desktop_.Output({"xdotool", "search", "--onlyvisible", "--class", "uillory"});
    return static_cast<size_t>(std::count(found.begin(), found.end(), '\n'));
  }

  // Format > Image opened by its keys over the `shown` windows, still and
  // kept as the screenshot given.
  void OpenFormatImageMenu(size_t shown, const std::filesystem::path& screenshot) {
    Keys("alt+o");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the Format menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("m");
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown + 1; })) << "the Image menu did not open";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    desktop_.Screenshot(screenshot);
  }

  // The start's splash screen stays until the first page is open, a while
  // after the main window shows: a window count taken before it went is one
  // too many, and input given meanwhile may be taken late.
  bool WaitForSplashGone() {
    return WaitFor([&] { return ProgramWindows() == 1; });
  }

  // Whether, within the tests' patience, more than half the pixels of the
  // screen's rectangle differ from the face of the active window (read
  // near its top left corner): a picture is drawn there.
  testing::AssertionResult PictureDrawnIn(int left, int top, int right, int bottom) {
    const std::string geometry = desktop_.Output({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"});
    const size_t x = geometry.find("X="), y = geometry.find("Y=");
    if (x == std::string::npos || y == std::string::npos) return testing::AssertionFailure() << "no active window";
    const uint32_t face =
        desktop_.ColourAt(std::atoi(geometry.c_str() + x + 2) + 5, std::atoi(geometry.c_str() + y + 2) + 5);
    const size_t area = static_cast<size_t>(right - left) * static_cast<size_t>(bottom - top);
    size_t drawn = 0;
    if (WaitFor([&] {
          drawn = desktop_.PixelsOtherThan(face, left, top, right, bottom);
          return drawn > area / 2;
        }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << drawn << " of " << area << " pixels are not the window's face\n"
                                       << program_.Printed();
  }

  // Where a test leaves its screens: the build folder's "screenshots".
  static std::filesystem::path ScreenshotFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(pl::BuiltProgramFile()).parent_path().parent_path().parent_path() / "screenshots" / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  // A second start of the program hands the script to the running one,
  // which has run it when the start ends.
  void HandOver(const std::string& name, const std::string& script) {
    ASSERT_EQ(program_.Run({program_.CommandFileSwitch(name, script)}), 0) << program_.Printed();
  }

  // The state of the running program's active window ("edit", "browse", ...),
  // asked through a second start; empty when the program did not answer.
  std::string WorkspaceState() {
    program_.ForgetOutput({"state.txt"});
    if (program_.Run({program_.CommandFileSwitch(
            "state.htm", "tl.snapshotString('state.txt', CZWorkspaceManager.getManager().getState());")}) != 0)
      return std::string();
    return program_.Snapshot("state.txt");
  }

  pl::ScratchFolder scratch_;
  DesktopSession desktop_{scratch_};
  program_process::ProgramProcess program_{pl::BuiltProgramFile(), scratch_};
  pid_t child_ = 0;
};

}  // namespace desktop_session
