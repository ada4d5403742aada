// The Snippets folder as tree-node markup, over snippet files the test
// writes and a shortcuts document parsed as the menu file is.
#include <string>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/markup/parser/parse_flags.h"
#include "script/api/application/application_neighbours.h"
#include "script/menus/menus_test_fixture.h"
#include "script/menus/snippets/snippets_tree_builder.h"

namespace {

// The name goes in unescaped, so tests write the entities themselves.
std::string Snippet(const std::string& name) { return "<snippet name=\"" + name + "\"></snippet>"; }

class SnippetsTreeTest : public menus_test::MenusTest {
 protected:
  // Joins the lines without separators, so an expected text may span several. The builder is gone
  // before the caller closes the document it points to.
  std::string Tree(CorvelDoc* shortcuts) {
    std::string text;
    const auto builder = MakeSnippetsTree(shortcuts);
    for (const CString& line : builder->GetLines()) text += api_test::Utf8(line);
    return text;
  }
};

TEST_F(SnippetsTreeTest, FoldersSnippetsKeysAndWhatIsLeftOut) {
  WriteConfig("Snippets/f1/_folderinfo.txt", "  Forms  \r\nmore\r\n");
  // Covers the capital extension, the escaped name and the key together.
  WriteConfig("Snippets/f1/a.CSN", Snippet("Say &quot;hi&quot; &lt;b&gt;"));
  // Its content has a name like the others; the extension keeps it out.
  WriteConfig("Snippets/f1/b.txt", Snippet("Not a snippet"));
  WriteConfig("Snippets/f1/broken.csn", "");
  WriteConfig("Snippets/f1/c.csn", Snippet("After"));
  CZCorvelDoc shortcuts;
  // The second id starts with a small s, so it misses Snippets*f1*c.csn and After is listed
  // without a key.
  const CString menu(
      u"<menus><shortcut key=\"Cmd+Opt+1\" id=\"Snippets*f1*a.CSN\"/>"
      u"<shortcut key=\"Cmd+2\" id=\"snippets*f1*c.csn\"/></menus>");
  ASSERT_GE(shortcuts.ParseHTMLText(menu.GetString(), menu.GetLength(), kParseMarkup | kParseXml | kParseConfiguration),
            0);
  const std::string tree = Tree(&shortcuts);
  shortcuts.OnCloseDocument();
  // The first line of _folderinfo.txt, trimmed, names the folder in place of f1.
  EXPECT_NE(tree.find("<QV:TREENODE name=\"Forms\" value=\"Forms\">"), std::string::npos) << tree;
  EXPECT_NE(tree.find("<QV:TREENODE name=\"Snippets*f1*a.CSN\" value=\"Say &quot;hi&quot; &lt;b&gt;|Ctrl+Alt+1\">"
                      "</QV:TREENODE>"),
            std::string::npos)
      << "an escaped name stays well-formed; .CSN counts; " << tree;
  EXPECT_NE(tree.find("name=\"Snippets*f1*c.csn\" value=\"After\">"), std::string::npos)
      << "ids compare case-sensitively, and an unreadable snippet leaves out only itself: " << tree;
  EXPECT_EQ(tree.find("Not a snippet"), std::string::npos);
  EXPECT_EQ(tree.find("broken"), std::string::npos);
  // The closing tag is 14 characters long; the folder's must come last, after its snippets.
  EXPECT_EQ(tree.substr(tree.size() - 14), "</QV:TREENODE>") << tree;
}

TEST_F(SnippetsTreeTest, TheApplicationNativeListsThroughTheMenusTree) {
  WriteConfig("Snippets/top.csn", Snippet("Top"));
  CorvelDoc* page = OpenPage("p.htm", "<html><body></body></html>");
  EXPECT_EQ(Evaluate(page, u"String(tl.getSnippetsTree('document'))"), "null") << "no tree without the menus";
  // A global hook: without it the native answers null, and it is cleared at the end so that later
  // tests start without it.
  GetApplicationNeighbours().snippetsTree = MakeSnippetsTree;
  EXPECT_EQ(Evaluate(page, u"var t = tl.getSnippetsTree('nowhere'); [t.nodes.join(''), t.names.length].join()"),
            "<QV:TREENODE name=\"Snippets*top.csn\" value=\"Top\"></QV:TREENODE>,0");
  // Called without its argument, the native gives a result that carries its name.
  EXPECT_NE(Evaluate(page, u"tl.getSnippetsTree()", false).find("getSnippetsTree"), std::string::npos);
  GetApplicationNeighbours().snippetsTree = nullptr;
}

}  // namespace
