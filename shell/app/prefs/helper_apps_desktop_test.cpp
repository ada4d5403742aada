// The helper applications set on a desktop of the test's own: Edit >
// Preferences, the Helper Applications page, an editor chosen for the .png
// group in the file dialog, OK; the settings on disk name it as the group's
// primary editor, and they still do after the next start accepted the
// preferences again; each run ends when its main window is closed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace helper_apps_desktop_test {

using program_process::ReadFile;

// Screen points of the preferences dialog as it opens over the maximised
// main window.
constexpr const char* kPngGroupRow[] = {"420", "361"};
constexpr const char* kAddEditorButton[] = {"597", "426"};
constexpr const char* kOkButton[] = {"692", "465"};

class HelperAppsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  HelperAppsDesktopTest() : ProgramDesktopTest("helper-apps-desktop") {}

  void Click(const char* const (&point)[2]) {
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", point[0], point[1], "click", "1"}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // Edit > Preferences with the Helper Applications page chosen.
  void OpenHelperPage() {
    Keys("alt+e");
    Keys("e");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Preferences")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("h");
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The settings on disk once they hold the text.
  std::string SettingsNaming(const std::string& text) {
    std::string settings;
    WaitFor([&] {
      settings = ReadFile(scratch_ / "registry/user.reg");
      return settings.find(text) != std::string::npos;
    });
    return settings;
  }
  void StartOn(const std::string& page) {
    // The page is edited as a draft: the window manager's close quits
    // without the reminder of open drafts, as a user who switched it off.
    program_.QuitWithoutDraftsReminder();
    child_ = program_.Start({page});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [start.html]")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // Closed from the window manager with nothing to save, the program ends
  // well, though a file dialog was open in the run.
  void EndRun() {
    ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; })) << "the preferences closed";
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+F4");
    EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
    child_ = 0;
  }
};

TEST_F(HelperAppsDesktopTest, AnEditorChosenOnTheHelperPageIsThePngGroupsPrimaryOnDiskAndAfterTheNextStart) {
  const std::string editor = scratch_.Write("tools/pixelpad", "#!/bin/sh\nexit 0\n");
  ::chmod(editor.c_str(), 0755);
  const std::string page = scratch_.Write("pages/start.html", "<html><body><p>start</p></body></html>");
  StartOn(page);
  OpenHelperPage();
  Click(kPngGroupRow);
  // Told by id: a splash screen still waiting out its time when the
  // preferences opened stays, disabled with the other windows, until they close.
  const std::set<std::string> before = ProgramWindowIds();
  Click(kAddEditorButton);
  ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) == 1; })) << "the file dialog opened";
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "60", editor}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return WindowsBesides(before) == 0; }))
      << "the file dialog closed:" << DescribeWindowsBesides(before);
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Click(kOkButton);
  const std::string primary = "\"Primary Editor\"=dword:00000000";
  std::string settings = SettingsNaming("pixelpad");
  const size_t group = settings.find("Editor Group0]");
  ASSERT_NE(group, std::string::npos) << settings;
  const std::string firstGroup = settings.substr(group, settings.find('[', group) - group);
  EXPECT_NE(firstGroup.find("pixelpad"), std::string::npos) << settings;
  EXPECT_NE(firstGroup.find(primary), std::string::npos) << settings;
  EndRun();

  // Accepting the preferences at the next start writes back what it loaded.
  StartOn(page);
  OpenHelperPage();
  Click(kOkButton);
  EndRun();
  settings = ReadFile(scratch_ / "registry/user.reg");
  const size_t again = settings.find("Editor Group0]");
  ASSERT_NE(again, std::string::npos) << settings;
  const std::string kept = settings.substr(again, settings.find('[', again) - again);
  EXPECT_NE(kept.find("pixelpad"), std::string::npos) << settings;
  EXPECT_NE(kept.find(primary), std::string::npos) << settings;
}

}  // namespace helper_apps_desktop_test
