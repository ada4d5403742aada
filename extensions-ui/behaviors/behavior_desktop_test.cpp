// A behavior put on a picture as a user does it on a desktop of the test's
// own: the sample site's logo is clicked, Insert > Behavior shows the
// actions, the one chosen opens the Behavior command's form, Return takes
// its first event, the action's dialog (its copy here answers the test hook)
// makes the call, and the page published to its file holds the call on the
// logo and the action's function in its head; Ctrl+Z takes both back. An
// action of a subfolder is reached through its submenu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "extensions-ui/behaviors/testing/behavior_actions_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace behavior_desktop_test {

namespace fs = std::filesystem;
using program_process::ReadFile;

class BehaviorDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  BehaviorDesktopTest() : ProgramDesktopTest("behavior-desktop") {}

  // The shipped configuration, whose copy of the action answers its dialog
  // as OK and marks the message it writes.
  void WriteProgramFolder() {
    const fs::path configuration = scratch_ / "program/Configuration";
    fs::create_directories(configuration.parent_path());
    fs::copy(pl::SourceDir() + "/config", configuration, fs::copy_options::recursive);
    const fs::path action = configuration / "Behaviors/Actions/Popup Message.htm";
    std::string text = ReadFile(action);
    text.insert(text.find("</script>"),
                "function QV_testScript() { return true; }\n"
                "var QV_shippedApply = applyBehavior;\n"
                "applyBehavior = function(n, t, e) {\n"
                "  var call = QV_shippedApply(n, t, e);\n"
                "  return tl.isReapplyingBehaviors() ? call : call.replace(\"('\", \"('hi\");\n"
                "};\n");
    fs::remove(action);
    scratch_.Write("program/Configuration/Behaviors/Actions/Popup Message.htm", text);
    program_.AddEnvironment("QUILLORY_PROGRAM_DIR=" + (scratch_ / "program"));
    program_.AddEnvironment("QUILLORY_SOURCE_DIR=" + pl::SourceDir());
  }

  // The logo clicked in the sample site's about page, shown in the window.
  void ClickLogo() {
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
    ASSERT_TRUE(desktop_.ClickPage(80, 195));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }

  // Insert > Behavior opened and the keys given in it (Home first: the
  // first item); the chosen action's Behavior form then takes its first
  // event with Return.
  void ChooseAction(const std::vector<std::string>& keys) {
    Keys("alt+i");
    Keys("v");
    Keys("Home");
    for (const std::string& key : keys) Keys(key);
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Behavior"))
        << "the chosen action did not open the command's form: " << desktop_.ActiveWindowName() << "\n"
        << program_.Printed();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Return");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  }

  std::string ChangedFrom(const std::string& page, const std::string& before) {
    std::string now;
    WaitFor([&] {
      now = ReadFile(page);
      return now != before;
    });
    return now;
  }
};

TEST_F(BehaviorDesktopTest, InsertBehaviorOnTheLogoIsPublishedAndUndone) {
  WriteProgramFolder();
  program_.QuitWithoutDraftsReminder();
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ClickLogo();
  // The shipped actions by title: Go To Page, Popup Message.
  ChooseAction({"Down", "Return"});

  SaveAndPublish();
  const std::string added = ChangedFrom(page, original);
  // The call is on the logo: the clicked picture, or the link around it
  // that the editor's selection names.
  const size_t logo = added.find("images/logo.gif");
  const size_t call = added.find("onClick=\"QV_popupMsg('hi')\"");
  ASSERT_NE(logo, std::string::npos) << added;
  ASSERT_NE(call, std::string::npos) << added;
  EXPECT_EQ(added.rfind("<a href=\"index.html\"", logo), added.rfind("<a href=\"index.html\"", call)) << added;
  EXPECT_LT(call, added.find('>', logo)) << added;
  EXPECT_NE(added.find("function QV_popupMsg(text)"), std::string::npos) << added;

  // The action wrote its function, then the command the call: two steps.
  Keys("ctrl+z");
  Keys("ctrl+z");
  SaveAndPublish();
  const std::string undone = ChangedFrom(page, added);
  EXPECT_EQ(undone.find("QV_popupMsg"), std::string::npos) << undone;
}

// The test's actions folder: Home, Down, Down reach the subfolder's submenu
// (after the empty "aardvark" and "Go To Page"), named by its
// "_foldername.txt"; Right opens it and its action is taken.
TEST_F(BehaviorDesktopTest, AnActionOfASubfolderIsChosenThroughItsSubmenuAndPublished) {
  WriteProgramFolder();
  behavior_testing::WriteActionsFolder(scratch_ / "program/Configuration");
  program_.QuitWithoutDraftsReminder();
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ClickLogo();
  ChooseAction({"Down", "Down", "Right", "Home", "Return"});

  SaveAndPublish();
  const std::string added = ChangedFrom(page, original);
  const size_t logo = added.find("images/logo.gif");
  const size_t call = added.find("onClick=\"QV_showNote('from the folder')\"");
  ASSERT_NE(logo, std::string::npos) << added;
  ASSERT_NE(call, std::string::npos) << added;
  EXPECT_LT(call, added.find('>', logo)) << added;
  EXPECT_NE(added.find("function QV_showNote(text)"), std::string::npos) << added;
}

}  // namespace behavior_desktop_test
