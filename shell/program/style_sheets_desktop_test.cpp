// Style sheets as a user edits them: on a desktop of its own with a window
// manager, Format > Manage Style Sheets over the sample home page lists its
// sheets, Edit on the linked sheet lists its rules, Edit on a rule opens the
// style definition sheet, and a font size typed there is in the sheet file
// on disk once the dialogs are closed with Enter.
#include <gtest/gtest.h>

#include <string>

#include "shell/app/testing/program_desktop_test.h"
#include "shell/app/testing/program_process.h"

// Named: the program tests share unity batches.
namespace style_sheets_desktop_test {

using desktop_session::WaitFor;
using program_process::ReadFile;

class StyleSheetsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StyleSheetsDesktopTest() : ProgramDesktopTest("style-sheets-desktop") {}
};

TEST_F(StyleSheetsDesktopTest, AFontSizeTypedInTheDefinitionSheetIsWrittenIntoTheSheetFile) {
  const std::string page = scratch_ / "site/index.html";
  const std::string sheet = scratch_ / "site/css/site.css";
  const std::string original = ReadFile(sheet);
  ASSERT_EQ(original.find("font-size: 15px"), std::string::npos);
  child_ = program_.Start({page});
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.CloseSidebar());

  Keys("alt+o");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("y");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  // The first row is the linked site.css; its own dialog lists its import
  // first and then its rules: body, then #page.
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Up");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Down");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+e");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("CSS Style Definition for #page")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "15"}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("CSS Style Definition").empty(); }))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Edit Style Sheet").empty(); })) << desktop_.ActiveWindowName();

  const std::string css = ReadFile(sheet);
  const size_t rule = css.find("#page {");
  ASSERT_NE(rule, std::string::npos) << css;
  EXPECT_NE(css.substr(rule, css.find('}', rule) - rule).find("font-size: 15px"), std::string::npos) << css;
  EXPECT_NE(css.find("body {\n\tmargin: 0;"), std::string::npos) << "the rules not edited are kept as written";
}

}  // namespace style_sheets_desktop_test
