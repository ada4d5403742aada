// A command's form dialog as a user reaches it on a desktop of his own:
// Edit > Special Character... opens the command's form over the editor
// window, Return takes the first sign, and the page saved with Ctrl+S holds
// it on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace form_dialog_desktop_test {

using desktop_session::WaitFor;
using program_process::ReadFile;

class FormDialogDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  FormDialogDesktopTest() : ProgramDesktopTest("form-dialog-desktop") {}
  static int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(FormDialogDesktopTest, TheSignChosenInTheCommandsFormIsSavedWithThePage) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();

  Keys("alt+e");
  Keys("s");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Special Characters"))
      << "Edit > Special Character... did not open the form: " << desktop_.ActiveWindowName() << "\n"
      << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();

  Keys("ctrl+s");
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  EXPECT_EQ(Count(saved, "&copy;"), Count(original, "&copy;") + 1) << saved;
}

}  // namespace form_dialog_desktop_test
