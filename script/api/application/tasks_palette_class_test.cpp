// The tasks panel object without a Tasks panel open: the class is on every
// window, its natives check their arguments and leave everything as it is.
#include <string>

#include "script/api/api_test_fixture.h"

namespace {

using api_test::ScriptApiTest;

TEST_F(ScriptApiTest, TheTasksPaletteObjectAsksForItsArgumentsAndNeedsNoPanel) {
  CorvelDoc* page = OpenPage("tasks.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"tl.tasksPalette instanceof TasksPalette"), "true");
  EXPECT_EQ(Evaluate(page, u"tl.tasksPalette.back()"), "true");
  EXPECT_EQ(Evaluate(page, u"tl.tasksPalette.isShown()"), "false");
  EXPECT_EQ(Evaluate(page, u"typeof tl.tasksPalette.browseToPage('help/edit_page.htm')"), "undefined");
  EXPECT_EQ(Evaluate(page, u"typeof tl.tasksPalette.expandSection(true, 'editing')"), "undefined");
  EXPECT_NE(Evaluate(page, u"tl.tasksPalette.expandSection()", false).find("expandSection"), std::string::npos);
  EXPECT_NE(Evaluate(page, u"tl.tasksPalette.browseToPage()", false).find("browseToPage"), std::string::npos);
}

}  // namespace
