// The shipped menu file in the running program: each editing item, chosen
// by its id over the selection a user would have made, changes the saved
// page as its label says, and Undo takes the change back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/scratch_folder.h"
#include "platform/fs/test_files.h"
#include "testing/program_process.h"

// Named: the program tests share unity batches.
namespace shipped_menus_program_test {

using program_process::ProgramProcess;
using program_process::ReadFile;

constexpr char kPage[] = "<html><body><p>first words</p><p>last</p></body></html>";

struct MenuCase {
  const char* item;
  // Selected before the item runs: the word "words", or only the caret
  // before it.
  bool wordSelected;
  // What the saved page holds afterwards.
  std::vector<std::string> saved;
};

const MenuCase kCases[] = {
    {"TLMenu_Format_Bold", true, {"<p>first <strong>words</strong></p>"}},
    {"TLMenu_Format_Italic", true, {"<p>first <em>words</em></p>"}},
    {"TLMenu_Format_Underline", true, {"<p>first <u>words</u></p>"}},
    {"TLMenu_Format_Align_Center", false, {"<p align=\"center\">first words</p>"}},
    {"TLMenu_Format_Align_Right", false, {"<p align=\"right\">first words</p>"}},
    {"TLMenu_Format_Paragraph_H1", false, {"<h1>first words</h1>", "<p>last</p>"}},
    {"TLMenu_Format_List_UL", false, {"<ul", "<li>first words</li>\n</ul>"}},
    {"TLMenu_Format_List_OL", false, {"<ol", "<li>first words</li>\n</ol>"}},
    {"TLMenu_Format_Indent", false, {"<blockquote", "first words</p>\n</blockquote>"}},
    {"TLMenu_Insert_Table",
     false,
     {"<table border=\"1\">\n  <tr>\n    <td>&nbsp;</td>\n    <td>&nbsp;</td>\n  </tr>\n  <tr>\n    <td>&nbsp;</td>\n"
      "    <td>&nbsp;</td>\n  </tr>\n</table>"}},
    {"TLMenu_Insert_Rule", false, {"<hr>"}},
    // Without a role's rule, lines are written as paragraphs without margins.
    {"TLMenu_Insert_LineBreak",
     false,
     {"<p style=\"margin-bottom: 0\">first </p>", "<p style=\"margin-top: 0\">", "words</p>"}},
    {"TLMenu_Format_Align_Justify", false, {"<p align=\"justify\">first words</p>"}},
    {"TLMenu_Format_Paragraph_Pre", false, {"<pre>first words</pre>"}},
    {"TLMenu_Edit_Cut", true, {"<p>first </p>"}},
};

class ShippedMenusProgramTest : public testing::TestWithParam<MenuCase> {};

// The script selects in the first paragraph, runs the item, saves the page
// with a copy of it, then undoes the item's edit and saves again.
std::string ItemScript(const MenuCase& menuCase, const std::string& edited) {
  return "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
         "var text = dom.getElementsByTagName('P')[0].childNodes[0];"
         "var at = dom.nodeToOffsets(text);"
         "dom.setSelection(at[0] + 6, at[0] + " +
         std::string(menuCase.wordSelected ? "11" : "6") + ");" + "var enabled = tl.isMenuItemEnabled('" +
         menuCase.item + "');" + "var ran = tl.doMenuCommand('" + menuCase.item + "');" + "dom.saveCopyAs('" + edited +
         "');" +
         "tl.doMenuCommand('TLMenu_Edit_Undo');"
         "tl.saveDocument(dom);"
         "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
         "tl.snapshotString('ran.txt', enabled + ' ' + ran);"
         "tl.quitApplication();";
}

TEST_P(ShippedMenusProgramTest, TheItemChangesThePageAndUndoTakesItBack) {
  const MenuCase& menuCase = GetParam();
  pl::ScratchFolder scratch{"shipped-menus"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  const std::string page = scratch.Write("pages/page.html", kPage);
  const std::string edited = scratch / "edited.html";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("item.htm", ItemScript(menuCase, edited))}), 0)
      << program.Printed();
  EXPECT_EQ(program.Snapshot("ran.txt"), "true true");
  const std::string saved = ReadFile(edited);
  for (const std::string& part : menuCase.saved)
    EXPECT_NE(saved.find(part), std::string::npos) << part << " in " << saved;
  EXPECT_EQ(ReadFile(page), kPage);
}

INSTANTIATE_TEST_SUITE_P(Items, ShippedMenusProgramTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MenuCase>& info) {
                           return std::string(info.param.item).substr(sizeof("TLMenu_") - 1);
                         });

// The blank line after the heading is taken into the heading as the
// alignment commits; the caret stays in the aligned paragraph, so the table
// goes there.
TEST(ShippedMenusCaretTest, AfterAligningTheNextInsertGoesToTheCaret) {
  pl::ScratchFolder scratch{"shipped-menus-caret"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  const std::string page =
      scratch.Write("pages/page.html", "<html><body><h1>head</h1>\n\n<p>first words</p></body></html>");
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[0] + 6, at[0] + 6);"
      "tl.doMenuCommand('TLMenu_Format_Align_Center');"
      "tl.doMenuCommand('TLMenu_Insert_Table');"
      "tl.saveDocument(dom);"
      "tl.doMenuCommand('TLMenu_Page_SaveAndPublish');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("caret.htm", script)}), 0) << program.Printed();
  const std::string saved = ReadFile(page);
  const size_t table = saved.find("<table");
  EXPECT_LT(saved.find("<p align=\"center\">first </p>"), table) << saved;
  EXPECT_LT(table, saved.find("words</p>")) << saved;
}

// Saving from the menu is no step of its own: the next Undo takes back the
// edit before it.
TEST(ShippedMenusUndoTest, UndoAfterSavingTakesBackTheEditBeforeIt) {
  pl::ScratchFolder scratch{"shipped-menus-undo"};
  ProgramProcess program{pl::BuiltProgramFile(), scratch};
  const std::string page = scratch.Write("pages/page.html", kPage);
  const std::string saved = scratch / "saved.html";
  const std::string undone = scratch / "undone.html";
  const std::string script =
      "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
      "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
      "dom.setSelection(at[0] + 6, at[0] + 11);"
      "tl.doMenuCommand('TLMenu_Format_Bold');"
      "tl.doMenuCommand('TLMenu_File_Save');"
      "dom.saveCopyAs('" +
      saved +
      "');"
      "tl.doMenuCommand('TLMenu_Edit_Undo');"
      "dom.saveCopyAs('" +
      undone +
      "');"
      "tl.quitApplication();";
  ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("undo.htm", script)}), 0) << program.Printed();
  EXPECT_NE(ReadFile(saved).find("<strong>words</strong>"), std::string::npos) << ReadFile(saved);
  EXPECT_EQ(ReadFile(undone), kPage);
}

// A page written with line breaks between its blocks: the blank space after
// a block moves into it as each item's step ends.
TEST(ShippedMenusSpacedPageTest, ListsAndIndentsKeepTheCaretInTheirParagraph) {
  for (const char* item : {"TLMenu_Format_List_UL", "TLMenu_Format_Indent"}) {
    pl::ScratchFolder scratch{"shipped-menus-spaced"};
    ProgramProcess program{pl::BuiltProgramFile(), scratch};
    const std::string page = scratch.Write(
        "pages/page.html", "<html><body>\n<h1>head</h1>\n<p>first words</p>\n<p>last</p>\n</body></html>");
    const std::string edited = scratch / "edited.html";
    const std::string script =
        "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
        "var at = dom.nodeToOffsets(dom.getElementsByTagName('P')[0].childNodes[0]);"
        "dom.setSelection(at[0], at[0] + 5);"
        "tl.doMenuCommand('" +
        std::string(item) +
        "');"
        "tl.doMenuCommand('TLMenu_Insert_Rule');"
        "dom.saveCopyAs('" +
        edited +
        "');"
        "tl.quitApplication();";
    ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("spaced.htm", script)}), 0) << item << "\n"
                                                                                              << program.Printed();
    const std::string saved = ReadFile(edited);
    EXPECT_NE(saved.find("<hr>"), std::string::npos) << item << ": " << saved;
    EXPECT_LT(saved.find("<h1>head</h1>"), saved.find("<hr>")) << item << ": " << saved;
  }
}

// The table's context menu: with the caret in the first cell, each insert
// changes the table as its label says.
TEST(ShippedMenusTableContextTest, TheItemsChangeTheTableAtTheCaret) {
  struct TableCase {
    const char* item;
    const char* saved;
  };
  const TableCase cases[] = {
      {"TLTableContext_InsertRowBelow", "<td>b</td></tr>\n  <tr>\n    <td></td>\n    <td></td>\n  </tr>\n  <tr><td>c"},
      {"TLTableContext_InsertRowAbove", "<table>\n  <tr>\n    <td></td>\n    <td></td>\n  </tr>\n  <tr><td>a"},
      {"TLTableContext_InsertColumnRight", "<td>a</td>\n  <td></td>\n  <td>b</td></tr><tr><td>c</td>\n  <td></td>"},
      {"TLTableContext_InsertColumnLeft", "<tr>\n  <td></td>\n  <td>a</td>"},
  };
  for (const TableCase& tableCase : cases) {
    pl::ScratchFolder scratch{"shipped-menus-table"};
    ProgramProcess program{pl::BuiltProgramFile(), scratch};
    const std::string page =
        scratch.Write("pages/table.html",
                      "<html><body><table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>"
                      "</body></html>");
    const std::string edited = scratch / "edited.html";
    const std::string script =
        "var dom = tl.getDocumentDOM(tl.getDocumentList()[0].URL);"
        "var at = dom.nodeToOffsets(dom.getElementsByTagName('TD')[0].childNodes[0]);"
        "dom.setSelection(at[0], at[0]);"
        "tl.snapshotString('ran.txt', tl.isMenuItemEnabled('" +
        std::string(tableCase.item) + "') + ' ' + tl.doMenuCommand('" + tableCase.item +
        "'));"
        "dom.saveCopyAs('" +
        edited +
        "');"
        "tl.quitApplication();";
    ASSERT_EQ(program.Run({page, "-at", program.CommandFileSwitch("table.htm", script)}), 0) << program.Printed();
    EXPECT_EQ(program.Snapshot("ran.txt"), "true true") << tableCase.item;
    EXPECT_NE(ReadFile(edited).find(tableCase.saved), std::string::npos) << tableCase.item << ": " << ReadFile(edited);
  }
}

}  // namespace shipped_menus_program_test
