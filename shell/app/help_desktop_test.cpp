// Help as a user asks for it on a desktop of the test's own: F1 in the
// editing view opens the guide's contents, F1 or the Help button in a
// dialog opens the guide's page about that dialog, and Help > Keyboard
// Shortcuts lists the menus' keys. The pages go to the user's browser,
// stood in for by an opener that notes the addresses it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace help_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class HelpDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  HelpDesktopTest() : ProgramDesktopTest("help-desktop") {}

  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string opener = scratch_.Write("opener", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    log_ = opener + ".log";
    program_.AddEnvironment("QUILLORY_OPENER=" + opener);
  }

  // The addresses handed to the browser, one a line, once there are count.
  std::vector<std::string> Handed(size_t count) {
    std::vector<std::string> lines;
    WaitFor([&] {
      lines.clear();
      std::string text = ReadFile(log_);
      for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
      }
      return lines.size() >= count;
    });
    return lines;
  }
  static std::string GuidePage(const std::string& topic) {
    return "file://" + pl::SourceDir() + "/config/Help/guide/" + topic;
  }
  static std::string Unescaped(const std::string& path) {
    std::string plain;
    for (size_t at = 0; at < path.size(); ++at) {
      if (path[at] == '%' && at + 2 < path.size()) {
        plain += static_cast<char>(std::stoi(path.substr(at + 1, 2), nullptr, 16));
        at += 2;
      } else {
        plain += path[at];
      }
    }
    return plain;
  }
  // A dialog opened by the keys, its help asked for by the keys given, and
  // the dialog closed again with Escape.
  void HelpOfDialog(const std::vector<std::string>& openKeys, const std::string& helpKeys) {
    const std::string main = desktop_.ActiveWindow();
    for (const std::string& key : openKeys) {
      Keys(key);
      ASSERT_TRUE(WaitForProgramIdle());
    }
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() != main && WaitForProgramIdle(); }))
        << openKeys.front() << " opened no dialog";
    Keys(helpKeys);
    ASSERT_TRUE(WaitForProgramIdle());
    desktop_.Screenshot(ScreenshotFolder("help") / (openKeys.front() + ".xwd"));
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindow() == main; })) << desktop_.ActiveWindowName();
  }

  std::string log_;
};

TEST_F(HelpDesktopTest, F1AndHelpButtonsOpenTheGuidesPagesAndTheShortcutsPageListsTheMenusKeys) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(WaitForSplashGone());
  ASSERT_TRUE(WaitForProgramIdle());

  Keys("F1");
  EXPECT_EQ(Handed(1), (std::vector<std::string>{GuidePage("index.htm")}));
  // Find and Replace's F1, the link dialog's own Help button by its label,
  // Page Properties' Help button by its access key.
  HelpOfDialog({"ctrl+f"}, "F1");
  HelpOfDialog({"ctrl+k"}, "F1");
  HelpOfDialog({"alt+o", "g"}, "alt+h");
  EXPECT_EQ(Handed(4), (std::vector<std::string>{GuidePage("index.htm"), GuidePage("editing.htm#find"),
                                                 GuidePage("links-pictures.htm#links"),
                                                 GuidePage("page-formatting.htm#properties")}));

  Menu({"h", "k"});
  const std::vector<std::string> handed = Handed(5);
  ASSERT_EQ(handed.size(), 5u);
  ASSERT_EQ(handed[4].rfind("file:///", 0), 0u) << handed[4];
  const std::string shortcuts = ReadFile(Unescaped(handed[4].substr(7)));
  EXPECT_NE(shortcuts.find("<tr><td>Save</td><td>Ctrl+S</td></tr>"), std::string::npos) << handed[4] << "\n"
                                                                                        << shortcuts;
  EXPECT_NE(shortcuts.find("<tr><td>Redo</td><td>Ctrl+Y, Ctrl+Shift+Z</td></tr>"), std::string::npos) << shortcuts;
  EXPECT_NE(shortcuts.find("<tr><td>Contents</td><td>F1</td></tr>"), std::string::npos) << shortcuts;
  // The page opened from the disk is a draft: the drafts reminder asks
  // before the program ends, Quit its default answer.
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1 && WaitForProgramIdle(); }));
  Keys("alt+F4");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2 && WaitForProgramIdle(); })) << "no drafts reminder";
  Keys("Return");
  EXPECT_EQ(program_process::ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
}

}  // namespace help_desktop_test
