// The formatting and table rows of the Document object on real pages.
#include <string>

#include "script/api/editing/formatting_natives.h"
#include "script/api/roles/role_settings.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::Utf8;
using api_test::ViewNativesTest;

RoleSettings* g_formattingRole = nullptr;

class FormattingNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    GetRoleSettingsNeighbours().currentGroupSettings = [] { return g_formattingRole; };
  }
  void TearDown() override {
    // The settings a test points at live on its own stack, so the pointer must not outlast it.
    g_formattingRole = nullptr;
    ViewNativesTest::TearDown();
  }
};

TEST_F(FormattingNativesTest, FontMarkupIsRemovedOnTheRolesTag) {
  RoleSettings fontTags;
  fontTags.fontUseCss = false;
  const struct {
    const char* name;
    RoleSettings* role;
    const char* markup;
  } cases[] = {
      {"FONT for a role without CSS", &fontTags, "<p>a <font color=\"red\">red text</font> b</p>"},
      {"SPAN for a role with CSS", nullptr, "<p>a <span style=\"color: red\">red text</span> b</p>"},
  };
  for (const auto& c : cases) {
    // A null role stands for no group settings, and the second case relies on font changes being
    // made as CSS then.
    g_formattingRole = c.role;
    CorvelDoc* page = OpenPage("font.htm", std::string("<html><body>") + c.markup + "</body></html>");
    Select(page, "red text", "red text", true);
    if (c.role) {
      EXPECT_EQ(Evaluate(page, u"document.getFontMarkup('color')"), "red") << c.name;
    }
    Evaluate(page, u"document.applyFontMarkup('color', '')");
    // Looks for red followed by a quote, which ends both the color attribute and the inline style
    // but is not part of the words "red text", so only the markup has to go.
    EXPECT_EQ(Source(page).find("red\""), std::string::npos) << c.name << ": " << Source(page);
    EXPECT_NE(Source(page).find("red text"), std::string::npos) << c.name;
    // One single undo must bring the whole markup back; a removal recorded as two edits would fail
    // here.
    ASSERT_EQ(page->Undo(RunRange(), 1), S_OK) << c.name;
    EXPECT_NE(Source(page).find(c.markup), std::string::npos) << c.name << ": one undoable edit";
    Close(page);
  }
}

TEST_F(FormattingNativesTest, StylePropertiesAreTheFourFontOnes) {
  CorvelDoc* page = OpenPage("style.htm", "<html><body><p>some words</p></body></html>");
  Select(page, "some", "some", true);
  const std::string error = Evaluate(page, u"document.applyFontMarkupAsStyle('text-align', 'left')", false);
  EXPECT_NE(error.find(ArgumentError("applyFontMarkupAsStyle", 1)), std::string::npos) << error;
  // Capitals check that property names match in any case.
  Evaluate(page, u"document.applyFontMarkupAsStyle('COLOR', '#00ff00')");
  EXPECT_NE(Source(page).find("#00ff00"), std::string::npos) << Source(page);
  EXPECT_NE(Source(page).find("<span"), std::string::npos) << "always as CSS: " << Source(page);
}

TEST_F(FormattingNativesTest, BlockFormatOfTheSelection) {
  CorvelDoc* page = OpenPage("blocks.htm", "<html><body><h1>Head line</h1><p>para</p></body></html>");
  Select(page, "Head", "para", true);
  EXPECT_EQ(Evaluate(page, u"document.getTextFormat()"), "*");
  Select(page, "line", "line");
  EXPECT_EQ(Evaluate(page, u"document.getTextFormat()"), "h1");
  // From here the page has no editing view, and each row shows its own neutral answer. String() is
  // used below because the results differ in type and undefined has to be told from an empty
  // string.
  shown_.absent = true;
  EXPECT_EQ(Evaluate(page, u"document.getTextFormat()"), "") << "without an editing view";
  EXPECT_EQ(Evaluate(page, u"String(document.hasCharacterMarkup('b'))"), "false");
  EXPECT_EQ(Evaluate(page, u"String(document.getFontMarkup('color'))"), "undefined");
  EXPECT_EQ(Evaluate(page, u"document.getTableExtent().join()"), "0,0");
}

TEST_F(FormattingNativesTest, CellTagsAndTableQueries) {
  CorvelDoc* page =
      OpenPage("cells.htm", "<html><body><table><tr><td>first</td><td>second</td></tr></table></body></html>");
  // The caret is put in the first cell only, so the second cell shows that just the cell holding
  // the selection is retagged.
  Select(page, "first", "first");
  Evaluate(page, u"document.setTableCellTag('tr')");
  EXPECT_NE(Source(page).find("<td>first</td>"), std::string::npos) << "another tag changes nothing";
  Evaluate(page, u"document.setTableCellTag('TH')");
  EXPECT_NE(Source(page).find("<th>first</th>"), std::string::npos) << Source(page);
  EXPECT_NE(Source(page).find("<td>second</td>"), std::string::npos) << Source(page);
  // With a view present the extents are -1, not the 0,0 seen without one above.
  EXPECT_EQ(Evaluate(page, u"document.getTableExtent().join()"), "-1,-1") << "no table selected as an object";
  // Without an active editing view neither answers true.
  EXPECT_EQ(Evaluate(page, u"String(document.isInsideTable())"), "false");
  EXPECT_EQ(Evaluate(page, u"String(document.isTableLocked())"), "false");
}

TEST_F(FormattingNativesTest, StyleClassesGoThroughTheStylesPanel) {
  // Static so that the lambda, which captures nothing, can reach it; it then outlives a run of the
  // test and has to be cleared for a repeat.
  static std::vector<std::string> applied;
  applied.clear();
  GetFormattingNeighbours().applyStyle = [](CorvelDoc*, ::Run* node, const CString& className, int, bool flag) {
    applied.push_back((node ? "node " : "selection ") + Utf8(className) + (flag ? " on" : " off"));
  };
  CorvelDoc* page = OpenPage("classes.htm", "<html><body><p id=\"p\">x</p></body></html>");
  Evaluate(page, u"document.applyCSSStyle(document.getElementsByTagName('p')[0], 'big', 'class', true)");
  Evaluate(page, u"document.applyCSSStyle(null, 'small')");
  Evaluate(page, u"document.removeCSSStyle()");
  // The second call leaves attribute and flag at their defaults. In the third the class name is
  // empty, which gives two spaces between selection and off.
  EXPECT_EQ(applied, (std::vector<std::string>{"node big on", "selection small off", "selection  off"}));
}

}  // namespace
