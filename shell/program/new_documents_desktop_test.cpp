// File > New... in the program on a desktop, by keyboard: the New Document
// dialog opens on its first type, Return makes the blank page, and the page
// typed into is saved under the name given in the save dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace new_documents_desktop_test {

namespace fs = std::filesystem;
using desktop_session::WaitFor;
using program_process::ReadFile;

class NewDocumentsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  NewDocumentsDesktopTest() : ProgramDesktopTest("new-documents-desktop") {}
};

TEST_F(NewDocumentsDesktopTest, TheDialogMakesABlankPageThatIsSavedWhereTheUserSays) {
  child_ = program_.Start({scratch_ / "site/about.html"});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+f");
  Keys("e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New Document")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(Untitled-")) << desktop_.ActiveWindowName() << "\n" << program_.Printed();
  // The action bar tells what the page allows once its state is known: the
  // page moves down then, and keys given meanwhile may be lost.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActionBarHeight() > 0; }));
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Made new"}));
  Keys("ctrl+s");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Save")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  const fs::path saved = scratch_ / "site/fresh.html";
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "50", saved.string()}));
  Keys("Return");
  std::string text;
  ASSERT_TRUE(WaitFor([&] {
    text = fs::exists(saved) ? ReadFile(saved) : std::string();
    return text.find("</html>") != std::string::npos;
  })) << desktop_.ActiveWindowName()
      << "\n"
      << program_.Printed();
  EXPECT_NE(text.find("Made new"), std::string::npos) << text;
  EXPECT_NE(text.find("<body"), std::string::npos) << text;
}

}  // namespace new_documents_desktop_test
