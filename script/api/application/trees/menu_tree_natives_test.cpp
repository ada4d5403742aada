// getMenuTree over a menus document of the test's own, opened as a page.
#include <string>

#include "script/api/api_test_fixture.h"
#include "script/api/application/trees/tree_builder.h"

namespace {

using api_test::ScriptApiTest;

// Each element is one case. The mac item and the dynamic menu with its content are left out, the
// menu without a name gets no node but its item is listed, and the inner shortcutlist is passed
// over as the stop tag. TLShortcuts_File_New and MyItem2 add keys to their items, while R12 is for
// the mac and adds none to R1.
constexpr char kMenus[] =
    "<menubar>\n"
    "<menu name=\"_File\" id=\"TLMenu_File\">\n"
    "  <menuitem name=\"_New\" key=\"Cmd+Opt+N\" id=\"TLMenu_File_New\"/>\n"
    "  <menuitem name=\"Open &quot;x&quot; &lt;y&gt;\" id=\"My&quot;Item\"/>\n"
    "  <separator/>\n"
    "  <menuitem name=\"Mine\" id=\"MyItem\"/>\n"
    "  <menuitem name=\"Mac only\" platform=\"mac\" id=\"TLMenu_File_Mac\"/>\n"
    "  <menu name=\"Dyn\" dynamic=\"yes\" id=\"TLMenu_Dyn\"><menuitem name=\"Hidden\" id=\"H\"/></menu>\n"
    "  <menu name=\"_Recent\" id=\"TLMenu_Recent\"><menuitem name=\"One\" id=\"R1\"/></menu>\n"
    "  <menu id=\"Unnamed\"><menuitem name=\"Loose\" id=\"L\"/></menu>\n"
    "  <shortcutlist><menuitem name=\"Never\" id=\"N\"/></shortcutlist>\n"
    "</menu>\n"
    "<menu name=\"Edit\" id=\"TLMenu_Edit\"><menuitem name=\"Cut\" id=\"C\"/></menu>\n"
    "<shortcutlist>\n"
    "  <shortcut key=\"Cmd+F9\" id=\"TLShortcuts_File_New\"/>\n"
    "  <shortcut key=\"F2\" id=\"MyItem2\"/>\n"
    "  <shortcut key=\"F3\" platform=\"mac\" id=\"R12\"/>\n"
    "</shortcutlist>\n"
    "</menubar>\n";

class MenuTreeTest : public ScriptApiTest {};

TEST_F(MenuTreeTest, OneMenuWithItsKeysShortcutsAndLevels) {
  CorvelDoc* menus = OpenPage("menus.htm", std::string("<html><body>") + kMenus + "</body></html>");
  const std::string nodes =
      Evaluate(menus, u"var t = tl.getMenuTree('document', 'menu', 'tlmenu_file', 'shortcutlist'); t.nodes.join('')");
  // The chosen menu has no node of its own, so its items start at level 0 and those of Recent are
  // at 1. Values show display keys and the keys attribute stored ones. MyItem has no key of its
  // own, so its list starts with a comma before F2.
  EXPECT_EQ(nodes,
            "<QV:TREENODE name=\"TLMenu_File_New\" value=\"New|Ctrl+Alt+N,Ctrl+F9\" level=\"0\" "
            "keys=\"Cmd+Opt+N,Cmd+F9\" menu=\"false\"></QV:TREENODE>\n"
            "<QV:TREENODE name=\"My&quot;Item\" value=\"Open &quot;x&quot; &lt;y&gt;\" level=\"0\" keys=\"\" "
            "menu=\"false\"></QV:TREENODE>\n"
            "<QV:TREENODE name=\"MyItem\" value=\"Mine|,F2\" level=\"0\" keys=\",F2\" menu=\"false\"></QV:TREENODE>\n"
            "<QV:TREENODE name=\"TLMenu_Recent\" value=\"Recent\" level=\"0\" keys=\"\" menu=\"true\">\n"
            "<QV:TREENODE name=\"R1\" value=\"One\" level=\"1\" keys=\"\" menu=\"false\"></QV:TREENODE>\n"
            "</QV:TREENODE>\n"
            "<QV:TREENODE name=\"L\" value=\"Loose\" level=\"0\" keys=\"\" menu=\"false\"></QV:TREENODE>\n");
  // Names hold the unescaped ids of items only: TLMenu_Recent has a node but no name, so an index
  // into names is not an index of nodes.
  EXPECT_EQ(Evaluate(menus, u"t.names.join('|')"), "TLMenu_File_New|My\"Item|MyItem|R1|L");
  // Keys run parallel to names, with an empty text for an item without keys.
  EXPECT_EQ(Evaluate(menus, u"t.keys.join('|')"), "Cmd+Opt+N,Cmd+F9||,F2||");
  EXPECT_EQ(Evaluate(menus, u"tl.getMenuTree('document', 'menu', 'nothing', 'shortcutlist').nodes.length"), "0");
}

TEST_F(MenuTreeTest, ArgumentsAndDocuments) {
  CorvelDoc* page = OpenPage("p.htm", "<html><body></body></html>");
  // Three arguments fail the count check before the document is looked up.
  EXPECT_NE(Evaluate(page, u"tl.getMenuTree('document', 'menu', 'x')", false).find("getMenuTree"), std::string::npos);
  EXPECT_NE(Evaluate(page, u"tl.getMenuTree('nowhere', 'menu', 'x', 'y')", false).find("getMenuTree"),
            std::string::npos);
}

// Keys are replaced by exact case, so the lower-case cmd stays, and the mode is exact too, so
// Display changes nothing.
TEST(TreeBuilder, KeysMovesAndText) {
  EXPECT_EQ(AbstractTreeBuilder::FormatKeys(u"Cmd+Opt+cmd", u"display"), CString(u"Ctrl+Alt+cmd"));
  EXPECT_EQ(AbstractTreeBuilder::FormatKeys(u"Ctrl+Alt+X", u"store"), CString(u"Cmd+Opt+X"));
  EXPECT_EQ(AbstractTreeBuilder::FormatKeys(u"Cmd", u"Display"), CString(u"Cmd"));

  // Prepare is pure virtual, so even a builder that only collects lines has to override it.
  struct Lines : AbstractTreeBuilder {
    void Prepare() override {}
  } builder;
  CString text;
  EXPECT_FALSE(builder.GetText(text));
  for (const char16_t* line : {u"a", u"b", u"c", u"d"}) builder.AddLine(line);
  // Marks index 3, the d. GetText then takes it out, leaving a, b, c, and puts it back at index 0
  // + 2.
  builder.MarkLastLineForMove();
  builder.SetMoveTarget(0);
  ASSERT_TRUE(builder.GetText(text));
  EXPECT_EQ(text, CString(u"abdc")) << "the last line lands two after the target";
}

}  // namespace
