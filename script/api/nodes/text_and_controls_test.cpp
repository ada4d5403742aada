// Text nodes over adjacent text runs, text areas and tree controls on pages
// written for each case.
#include <string>

#include "engine/model/runs/run.h"
#include "script/api/api_test_fixture.h"

namespace {

using api_test::ScriptApiTest;

class TextAndControlsTest : public ScriptApiTest {};

// Counts direct children only; text inside nested elements is left out.
int TextRunsIn(::Run* container) {
  int count = 0;
  for (::Run* child = container->FirstChildRaw(); child; child = child->NextRaw()) count += child->IsText() ? 1 : 0;
  return count;
}

TEST_F(TextAndControlsTest, TextDataSpansAdjacentTextRuns) {
  CorvelDoc* page = OpenPage("text.htm", "<html><body><p>one &amp; two &copy; three</p></body></html>");
  ::Run* paragraph = nullptr;
  Evaluate(page, u"var t = document.getElementsByTagName('p')[0].childNodes[0]");
  EXPECT_EQ(Evaluate(page, u"t.nodeType + ':' + t.data"), "3:one & two \u00a9 three");
  // Finds the paragraph's run by its raw links, past the script objects, so that the runs can be
  // counted independently of what the script reports.
  for (::Run* r = page->GetBodyRun()->FirstChildRaw(); r; r = r->NextRaw()) {
    if (r->IsContainer()) paragraph = r;
  }
  ASSERT_NE(paragraph, nullptr);
  // Makes sure there is something to merge. Were the text a single run from the start, the count
  // of 1 after the write would prove nothing.
  ASSERT_GE(TextRunsIn(paragraph), 3) << "the entities split the text";
  Evaluate(page, u"t.data = 'all new'");
  // The write put all the text into one run and removed the others. The object t still works
  // afterwards and reads the new text.
  EXPECT_EQ(TextRunsIn(paragraph), 1);
  EXPECT_EQ(Evaluate(page, u"t.data + ':' + document.getElementsByTagName('p')[0].innerHTML"), "all new:all new");
}

TEST_F(TextAndControlsTest, TextAreasAndTreeControls) {
  // The first tree takes a single choice and starts with node 1 selected; the second has MULTIPLE
  // and starts with none.
  CorvelDoc* page = OpenPage("controls.htm",
                             "<html><body><form><textarea name='a'>first</textarea></form>"
                             "<qv:treecontrol><qv:treecolumn name='c'></qv:treecolumn>"
                             "<qv:treenode value='1' selected></qv:treenode><qv:treenode value='2'></qv:treenode>"
                             "<qv:treenode value='3'></qv:treenode></qv:treecontrol>"
                             "<qv:treecontrol multiple><qv:treenode value='x'></qv:treenode>"
                             "<qv:treenode value='y'></qv:treenode></qv:treecontrol></body></html>");
  Evaluate(page, u"var a = document.getElementsByTagName('textarea')[0]");
  EXPECT_EQ(Evaluate(page, u"(a instanceof TxtArea) + ':' + a.value + ':' + typeof a.selection"),
            "true:first:undefined");
  // Calling focus, blur and select must raise no error here, where the area's selection reads as
  // undefined, and must leave the new value alone.
  Evaluate(page, u"a.value = 'second'; a.focus(); a.blur(); a.select()");
  EXPECT_EQ(Evaluate(page, u"a.value"), "second");

  Evaluate(page, u"var trees = document.getElementsByTagName('qv:treecontrol'); var t = trees[0]");
  EXPECT_EQ(Evaluate(page,
                     u"[t instanceof TreeControl, t.treeNodes.length, t.treeColumns.length,"
                     u" t.selectedNodes.length, t.selectedNodes[0].getAttribute('value')].join()"),
            "true,3,1,1,1");
  // The array names values 3 and 2 in that order. Node 2 comes first in the document, so it wins,
  // and the mark node 1 had from the markup is gone.
  Evaluate(page, u"var n = t.treeNodes; t.selectedNodes = [n[2], n[1]]");
  EXPECT_EQ(Evaluate(page, u"t.selectedNodes.map(function(x) { return x.getAttribute('value'); }).join()"), "2")
      << "without MULTIPLE only the first in document order";
  Evaluate(page, u"t.selectedNodes = 'none'");
  // The one selected node is still the one from the assignment before.
  EXPECT_EQ(Evaluate(page, u"t.selectedNodes.length"), "1") << "not an object: nothing";
  // Assigns the tree's own node list back to it, which with MULTIPLE marks both nodes.
  Evaluate(page, u"var m = trees[1]; m.selectedNodes = m.treeNodes");
  EXPECT_EQ(Evaluate(page, u"m.selectedNodes.length"), "2");
}

}  // namespace
