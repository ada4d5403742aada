// The program as a user works with it: on a desktop of its own with a
// window manager, driven only by the keyboard and the mouse, a page of a
// site is opened, typed into, formatted and added to from the menus, saved,
// and the program closed from the window manager; the page on disk is
// checked after each step. Screenshots of the open menus are left in the
// build folder's "screenshots".
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/event_loop_ping.h"
#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace desktop_workflow_test {

namespace fs = std::filesystem;
using program_process::ProgramProcess;
using program_process::ReadFile;

class DesktopWorkflowTest : public desktop_session::ProgramDesktopTest {
 protected:
  DesktopWorkflowTest() : ProgramDesktopTest("desktop-workflow") {}
  void SetUp() override {
    ProgramDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    page_ = scratch_ / "site/about.html";
    original_ = ReadFile(page_);
    // Closing asks about the page itself, not first about its draft.
    program_.QuitWithoutDraftsReminder();
  }

  // The page on disk once it differs from what it was.
  std::string SavedAfter(const std::string& before) {
    std::string now;
    WaitFor([&] {
      now = ReadFile(page_);
      return now != before;
    });
    return now;
  }
  // The screen is kept with each menu open.
  void Menu(const std::vector<std::string>& keys) {
    ProgramDesktopTest::Menu(keys, ScreenshotFolder("desktop_workflow"));
  }
  // File > Save keeps the draft; Page > Save and Publish writes it back to
  // the page's file.
  void Save(const std::string& before, std::string& after) {
    Menu({"f", "s"});
    Menu({"p", "s"});
    after = SavedAfter(before);
  }

  std::string page_;
  std::string original_;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(DesktopWorkflowTest, FormatInsertSaveAndCloseFromTheWindowManager) {
  child_ = program_.Start({page_});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  EXPECT_NE(desktop_.ActiveWindowName().find("(about.html)]"), std::string::npos) << desktop_.ActiveWindowName();

  // A click in the first paragraph once the page is drawn, Format > Align >
  // Center, File > Save.
  ASSERT_TRUE(desktop_.CloseSidebar());
  ASSERT_TRUE(desktop_.ClickPage(300, 376));
  Menu({"o", "a", "c"});
  std::string centred;
  Save(original_, centred);
  EXPECT_EQ(centred, Replaced(original_, "<p>The bakery", "<p align=\"center\">The bakery"));

  // Insert > Table puts a table of two rows of two cells at the caret.
  Menu({"i", "t"});
  std::string withTable;
  Save(centred, withTable);
  EXPECT_NE(withTable.find("<table border=\"1\">\r\n  <tr>\r\n    <td>&nbsp;</td>\r\n    <td>&nbsp;</td>\r\n  </tr>\r\n"
                           "  <tr>\r\n    <td>&nbsp;</td>\r\n    <td>&nbsp;</td>\r\n  </tr>\r\n</table>"),
            std::string::npos)
      << withTable;
  const size_t table = withTable.find("<table border=\"1\">");
  EXPECT_LT(withTable.find("<p align=\"center\">The "), table) << withTable;
  EXPECT_GT(withTable.find("is the same one.</p>"), table) << withTable;

  // With an unsaved rule, Alt+F4 asks; Escape (Cancel) keeps the program,
  // N (Don't Save) ends it and leaves the page as last saved.
  ASSERT_TRUE(desktop_.ClickPage(300, 376));
  Menu({"i", "r"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("about.html*")) << desktop_.ActiveWindowName();
  Keys("alt+F4");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; })) << "Alt+F4 did not ask about the page";
  // The close runs under the busy cursor, which keeps the screen from
  // being still: the question's event loop tells when it is up.
  ASSERT_TRUE(ping_.Answered(desktop_.ActiveWindow(), kPatience));
  desktop_.Screenshot(ScreenshotFolder("desktop_workflow") / "close-question.xwd");
  EXPECT_LT(desktop_.ActiveWindowBlackShare(), 0.5) << "the question is not drawn";
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 1; }));
  EXPECT_EQ(::kill(child_, 0), 0) << "Cancel ended the program";
  ASSERT_TRUE(desktop_.WaitForActiveWindow("about.html*")) << desktop_.ActiveWindowName();
  Keys("alt+F4");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() == 2; })) << "Alt+F4 did not ask again";
  Keys("n");
  EXPECT_EQ(ProgramProcess::Wait(child_), 0) << program_.Printed();
  child_ = 0;
  EXPECT_EQ(ReadFile(page_), withTable);
}

TEST_F(DesktopWorkflowTest, OpenFromTheFileDialogTypeEmboldenSaveAndUndoFromTheKeyboard) {
  child_ = program_.Start({scratch_ / "site/index.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [Harbour Street")) << desktop_.ActiveWindowName();

  // File > Open: the dialog takes the page's path and opens it on Return.
  ASSERT_TRUE(desktop_.CloseSidebar());
  const size_t shown = ProgramWindows();
  Keys("alt+f");
  ASSERT_TRUE(WaitFor([&] { return ProgramWindows() > shown; })) << "the File menu did not open";
  Keys("o");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Open")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  desktop_.Screenshot(ScreenshotFolder("desktop_workflow") / "open-dialog.xwd");
  EXPECT_LT(desktop_.ActiveWindowBlackShare(), 0.5) << "the open dialog is not drawn";
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", page_}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // A click just before the first paragraph's first word (the Alt of the
  // menu was let go while the menu had the keyboard), typing there, the next
  // word selected and made bold, saved from the keyboard.
  ASSERT_TRUE(desktop_.ClickPage(138, 357));
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Fresh "}));
  Keys("shift+ctrl+Right");
  Keys("ctrl+b");
  SaveAndPublish();
  // The word goes with its space or without.
  const std::string emboldened = SavedAfter(original_);
  const std::vector<std::string> bold = {"<strong>The</strong> ", "<strong>The </strong>", "<b>The</b> ",
                                         "<b>The </b>"};
  EXPECT_TRUE(std::any_of(bold.begin(), bold.end(), [&](const std::string& word) {
    return emboldened == Replaced(original_, "<p>The ", "<p>Fresh " + word);
  })) << emboldened;

  // Edit > Undo twice takes back the bold and the typing (saving was no
  // step of its own); saved again, the page is what it was.
  Menu({"e", "u"});
  Menu({"e", "u"});
  SaveAndPublish();
  EXPECT_EQ(SavedAfter(emboldened), original_);
}

}  // namespace desktop_workflow_test
