// The page properties as a user reaches them on a desktop of his own:
// Format > Page Properties... opens on the title, a new title typed there
// and OK, then File > Save; the title is checked in the page saved to disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace page_properties_desktop_test {

using program_process::ReadFile;

class PagePropertiesDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  PagePropertiesDesktopTest() : ProgramDesktopTest("page-properties-desktop") {}
};

TEST_F(PagePropertiesDesktopTest, ANewTitleTypedOnTheFirstPageIsSavedWithThePage) {
  const std::string page = scratch_ / "site/about.html";
  const std::string original = ReadFile(page);
  ASSERT_NE(original.find("<title>About us - Harbour Street Bakery</title>"), std::string::npos);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [About us")) << desktop_.ActiveWindowName();

  Keys("alt+o");
  Keys("g");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Page Properties"))
      << "Format > Page Properties... did not open the dialog: " << desktop_.ActiveWindowName() << "\n"
      << program_.Printed();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The title box, by its label's access key, has its text selected; what
  // is typed replaces it.
  Keys("alt+t");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "Our bakers"}));
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();

  SaveAndPublish();
  std::string saved;
  WaitFor([&] {
    saved = ReadFile(page);
    return saved != original;
  });
  EXPECT_NE(saved.find("<title>Our bakers</title>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Harbour Street Bakery</title>"), std::string::npos) << saved;
}

}  // namespace page_properties_desktop_test
