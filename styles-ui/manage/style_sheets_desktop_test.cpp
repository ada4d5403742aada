// Style sheets as a user edits them: on a desktop of its own with a window
// manager, Format > Manage Style Sheets over the sample home page lists its
// sheets, Edit on the linked sheet lists its rules, Edit on a rule opens the
// style definition sheet, and a font size typed there is in the sheet file
// on disk once the dialogs are closed with Enter and the page is saved and
// published. The same dialogs make, duplicate and remove styles of the sheet
// file, attach and remove sheets of the page, and rename a class of the sheet
// over the site's pages.
#include <gtest/gtest.h>

#include <string>

#include "testing/program_desktop_test.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace style_sheets_desktop_test {

using program_process::ReadFile;

class StyleSheetsDesktopTest : public desktop_session::ProgramDesktopTest {
 protected:
  StyleSheetsDesktopTest() : ProgramDesktopTest("style-sheets-desktop") {}

  std::string Site(const char* path) const { return scratch_ / (std::string("site/") + path); }
  void StartOnTheHomePage() {
    child_ = program_.Start({Site("index.html")});
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.CloseSidebar());
  }
  // Format > Manage Style Sheets, then Edit on its first row, the linked
  // site.css: a dialog of the sheet's own, its import on the first row and
  // then the rules in the file's order.
  void OpenTheLinkedSheet() {
    Keys("alt+o");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("y");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Down");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("Up");
    ASSERT_TRUE(desktop_.WaitUntilStill());
    Keys("alt+e");
    ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // The list's row at index, from its first.
  void GoToRow(int index) {
    Keys("Home");
    if (index > 0) ASSERT_TRUE(desktop_.Xdotool({"key", "--delay", "60", "--repeat", std::to_string(index), "Down"}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
  }
  // Save and Publish once the dialogs are gone, typed into the page after a
  // click in its margin: the page's draft and the sheet changed beside it go
  // back to the site's files.
  void PublishPage() {
    ASSERT_TRUE(desktop_.WaitForActiveWindow("Quillory - [")) << desktop_.ActiveWindowName();
    ASSERT_TRUE(desktop_.Xdotool({"mousemove", "60", "600", "click", "1"}));
    ASSERT_TRUE(desktop_.WaitUntilStill());
    SaveAndPublish();
  }
  // The text of a field replaced by typing.
  void Retype(const std::string& text) {
    Keys("End");
    Keys("shift+Home");
    ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", text}));
  }
  // The rule of the sheet text that begins with head, to its brace.
  static std::string RuleText(const std::string& css, const std::string& head) {
    const size_t at = css.find(head);
    return at == std::string::npos ? std::string() : css.substr(at, css.find('}', at) - at);
  }
};

// Rows of the linked sheet's dialog: the import, then the file's rules.
constexpr int kDateRow = 22, kSmallRow = 23, kClosedRow = 24;

TEST_F(StyleSheetsDesktopTest, AFontSizeTypedInTheDefinitionSheetIsWrittenIntoTheSheetFile) {
  const std::string sheet = Site("css/site.css");
  const std::string original = ReadFile(sheet);
  ASSERT_EQ(original.find("font-size: 15px"), std::string::npos);
  StartOnTheHomePage();
  // The linked sheet's rules: body, then #page.
  OpenTheLinkedSheet();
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

  // The sheet beside the page's draft goes back with it.
  SaveAndPublish();
  std::string css;
  WaitFor([&] {
    css = ReadFile(sheet);
    return css.find("font-size: 15px") != std::string::npos;
  });
  const size_t rule = css.find("#page {");
  ASSERT_NE(rule, std::string::npos) << css;
  EXPECT_NE(css.substr(rule, css.find('}', rule) - rule).find("font-size: 15px"), std::string::npos) << css;
  EXPECT_NE(css.find("body {\n\tmargin: 0;"), std::string::npos) << "the rules not edited are kept as written";
}

TEST_F(StyleSheetsDesktopTest, TheManagementDialogMakesDuplicatesAndRemovesStylesAndAttachesAndRemovesSheets) {
  const std::string sheet = Site("css/site.css");
  ASSERT_EQ(ReadFile(sheet).find(".fresh"), std::string::npos);
  ASSERT_NE(ReadFile(sheet).find(".closed {"), std::string::npos);
  StartOnTheHomePage();
  OpenTheLinkedSheet();

  // New: the style is named and, as the name dialog offers, defined in
  // the page's own STYLE block; its definition's OK writes it there, and
  // that block's own dialog follows.
  Keys("alt+n");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("New CSS Style")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Retype("fresh");
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("CSS Style Definition for .fresh")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+s");
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "15"}));
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("CSS Style Definition").empty(); }))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("(embedded in this page)")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
  EXPECT_EQ(ReadFile(sheet).find(".fresh"), std::string::npos) << "the sheet file does not take it";

  // Duplicate: the copy of .date under the name typed goes where the name
  // dialog now offers, the page's STYLE block; the sheet keeps its .date.
  ASSERT_TRUE(desktop_.WaitUntilStill());
  GoToRow(kDateRow);
  Keys("alt+d");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Duplicate CSS Style")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Retype("stamp");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Duplicate CSS Style").empty(); }))
      << desktop_.ActiveWindowName();

  // Remove: the rule .closed goes from the sheet.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  GoToRow(kClosedRow);
  Keys("alt+r");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("site.css").empty(); })) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());

  // The page's own dialog: Link attaches the print sheet by a LINK, first
  // in the head and so on the first row; Remove on the next row takes the
  // link of site.css away.
  Keys("alt+l");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Attach Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Retype("css/print.css");
  Keys("alt+l");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Attach Style Sheet").empty(); }))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  GoToRow(1);
  Keys("alt+r");
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Edit Style Sheet").empty(); })) << desktop_.ActiveWindowName();
  PublishPage();
  const std::string page = Site("index.html");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(page).find("href=\"css/print.css\"") != std::string::npos; }))
      << ReadFile(page);
  EXPECT_EQ(ReadFile(page).find("href=\"css/site.css\""), std::string::npos) << ReadFile(page);
  EXPECT_NE(ReadFile(page).find("href=\"css/ie.css\""), std::string::npos) << "the commented link stays";
  const std::string style = ReadFile(page).substr(ReadFile(page).find("<style"));
  EXPECT_NE(RuleText(style, ".fresh {").find("font-size: 15px"), std::string::npos) << style;
  const std::string copy = RuleText(style, ".stamp {");
  EXPECT_NE(copy.find("color: #999"), std::string::npos) << style;
  EXPECT_NE(copy.find("font-size: 11px"), std::string::npos) << style;
  // The sheet changed beside the draft and then unlinked goes back too.
  EXPECT_TRUE(WaitFor([&] { return ReadFile(sheet).find(".closed") == std::string::npos; })) << ReadFile(sheet);
  EXPECT_NE(ReadFile(sheet).find(".date  { color: #999; font-size: 11px; }"), std::string::npos) << ReadFile(sheet);
  EXPECT_EQ(ReadFile(sheet).find(".stamp"), std::string::npos) << ReadFile(sheet);
  EXPECT_NE(ReadFile(sheet).find("body {\n\tmargin: 0;"), std::string::npos) << "the rules not edited are kept";
}

TEST_F(StyleSheetsDesktopTest, RenameOnAClassOfTheLinkedSheetRenamesItOverTheSitesPages) {
  ASSERT_NE(ReadFile(Site("about.html")).find("class=\"small\""), std::string::npos);
  ASSERT_NE(ReadFile(Site("news/index.html")).find("class=\"small\""), std::string::npos);
  StartOnTheHomePage();
  OpenTheLinkedSheet();
  GoToRow(kSmallRow);
  Keys("alt+m");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Rename Class")) << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  ASSERT_TRUE(desktop_.Xdotool({"type", "--delay", "100", "fine"}));
  Keys("Return");
  // The class lives in a linked sheet: the question whether the site's
  // pages follow, answered Yes.
  ASSERT_TRUE(WaitFor([&] { return desktop_.ActiveWindowName().find("Rename Class") == std::string::npos; }))
      << desktop_.ActiveWindowName();
  ASSERT_TRUE(desktop_.WaitUntilStill());
  Keys("alt+y");
  // The home page is a draft apart from the site: the pages renamed are
  // those beside its own file.
  for (const char* other : {"about.html", "news/index.html"}) {
    EXPECT_TRUE(WaitFor([&] { return ReadFile(Site(other)).find("class=\"fine\"") != std::string::npos; }))
        << other << ":\n"
        << ReadFile(Site(other));
    EXPECT_EQ(ReadFile(Site(other)).find("class=\"small\""), std::string::npos) << other;
  }
  // The open home page changed in the editor: published, its elements are
  // renamed too.
  ASSERT_TRUE(desktop_.WaitForActiveWindow("site.css")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(desktop_.WaitForActiveWindow("Edit Style Sheet")) << desktop_.ActiveWindowName();
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return desktop_.WindowNamed("Edit Style Sheet").empty(); })) << desktop_.ActiveWindowName();
  PublishPage();
  EXPECT_TRUE(WaitFor([&] {
    return ReadFile(Site("index.html")).find("<p class=\"fine\">Visitors") != std::string::npos;
  })) << ReadFile(Site("index.html"));
  // The sheet renamed beside the draft goes back with the page.
  std::string css;
  EXPECT_TRUE(WaitFor([&] {
    css = ReadFile(Site("css/site.css"));
    return css.find(".fine { font-size: 10px; }") != std::string::npos;
  })) << css;
  EXPECT_EQ(css.find(".small"), std::string::npos) << css;
  EXPECT_NE(css.find("body {\n\tmargin: 0;"), std::string::npos) << "the rules not renamed are kept as written";
}

}  // namespace style_sheets_desktop_test
