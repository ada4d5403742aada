// The editing rows of the Document object on real pages, the editing view
// stood in for by a view that answers its selection.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "engine/model/selection/selection_manager.h"
#include "platform/afx/view.h"
#include "script/api/api_test_fixture.h"
#include "script/api/editing/editing_natives.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/selection_queries.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Deriving from the provider interface as well as CView lets code that asks a view for its
// selection get the range the fixture stored last. The answer is S_OK with no window even before a
// test selects anything.
class SelectingView final : public CView, public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
};

// The hooks in SetUp are lambdas without captures, so they reach the running test's view through
// this pointer.
SelectingView* g_selectingView = nullptr;

class EditingNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_selectingView = &view_;
    ScriptViewServices& views = GetScriptViewServices();
    views.documentViews = [](CorvelDoc*) { return std::vector<CView*>{g_selectingView}; };
    views.isCorvelView = [](CView*) { return true; };
    // What a script selects, the view shows.
    GetScriptApiNeighbours().showViewSelection = [](CView*, const RunRange& range, bool) {
      g_selectingView->selection = range;
    };
  }

  void TearDown() override {
    // The hooks go before the pointer is cleared, so none of them can hand out a null view or one
    // from a finished test.
    GetScriptViewServices() = ScriptViewServices{};
    GetScriptApiNeighbours().showViewSelection = nullptr;
    g_selectingView = nullptr;
    ScriptApiTest::TearDown();
  }

  static std::string Source(CorvelDoc* page) {
    CString text;
    EXPECT_TRUE(page->WriteSource(text));
    return api_test::Utf8(text);
  }

  // The view's selection becomes the markup between the two texts' first
  // places.
  void Select(CorvelDoc* page, const std::string& from, const std::string& to) {
    // Offsets are taken from the page's current source, not from the text it was opened with, so
    // selecting still works after an edit. For the first page below, from "two" to " three" gives
    // 19 and 22, which covers just "two"; equal texts give an empty range, a caret.
    const std::string markup = Source(page);
    // Both searches begin at the start of the source, so the end text must have its first place at
    // or after the start text's.
    const size_t start = markup.find(from), end = markup.find(to);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_TRUE(SourceOffsetsToRange(page, static_cast<int>(start), static_cast<int>(end), true, view_.selection));
  }

  SelectingView view_;
};

TEST_F(EditingNativesTest, EachEditIsOneUndoableStep) {
  const std::string original = "<html><body><p>one two three</p><p id=\"p\">four</p></body></html>";
  // The selection runs from the first text up to, but not including, the second. The attribute
  // case ends at the body's closing tag so that it covers exactly the second paragraph; the new
  // block case is a caret before "three", where the paragraph splits.
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char16_t* script;
    const char* expected;  // a piece of the source after the edit
  } cases[] = {
      {"markup replacing the selection", "two", " three", u"document.insertHTML('<b>2</b>')", "one <b>2</b> three"},
      {"markup after the selection", "two", " three", u"document.insertHTML('<b>2</b>', false)",
       "one two<b>2</b> three"},
      {"text replacing the selection", "two", " three", u"document.insertText('2')", "one 2 three"},
      {"text after the selection", "two", " three", u"document.insertText('!', false)", "one two! three"},
      {"an attribute of a whole element", "<p id", "</body>", u"document.setAttribute('title', 'T')",
       "<p id=\"p\" title=\"T\">four</p>"},
      {"a new block", "three", "three", u"document.newBlock()", "<p>one two </p>"},
  };
  for (const auto& c : cases) {
    CorvelDoc* page = OpenPage("edit.htm", original);
    // Undo is judged against what the page itself writes after opening, so a difference between
    // that and the literal above does not count as a leftover of the edit.
    const std::string before = Source(page);
    Select(page, c.from, c.to);
    Evaluate(page, c.script);
    EXPECT_NE(Source(page).find(c.expected), std::string::npos) << c.name << ": " << Source(page);
    while (page->CanUndo(0)) ASSERT_EQ(page->Undo(RunRange(), 1), S_OK) << c.name;
    EXPECT_EQ(Source(page), before) << c.name;
    Close(page);
  }
}

// Inserted markup becomes the selection only when the insert bar's check
// agrees; insertion after the selection goes where the extension layer
// moves the caret.
TEST_F(EditingNativesTest, TheInsertBarAndExtensionLayerShapeInsertions) {
  static bool agrees = true;
  GetEditingNeighbours().checkInsertedRuns = [](CorvelDoc*, const RunRange&) { return agrees; };
  for (const bool answer : {true, false}) {
    agrees = answer;
    CorvelDoc* page = OpenPage("check.htm", "<html><body><p>one two three</p></body></html>");
    Select(page, "two", " three");
    // The recorder lives on the loop's stack, so it has to be taken off the page again before it
    // goes out of scope.
    api_test::EditRecorder recorder;
    EditListenerNode* node = nullptr;
    page->AddListener(&recorder, 0, &node);
    Evaluate(page, u"document.insertHTML('<b>2</b>')");
    page->RemoveListener(&recorder);
    // Opcode 125 among the recorded edits is taken as the sign that the inserted markup became the
    // selection; it must be missing when the check answers false.
    const bool selected = std::find(recorder.opcodes.begin(), recorder.opcodes.end(), 125) != recorder.opcodes.end();
    EXPECT_EQ(selected, answer);
    Close(page);
  }
  // Without this hook the caret would sit after "two" and the result would be "one two! three".
  // The hook sends it to the inside end of the run's parent, the paragraph, and copies start to
  // end so that the range stays a caret; the mark then lands after "three".
  GetEditingNeighbours().adjustForEmbeddedObjects = [](CorvelDoc*, RunRange& caret) {
    caret.start.Set(caret.start.run->parent, kOffsetInsideEnd);
    caret.end = caret.start;
  };
  CorvelDoc* page = OpenPage("after.htm", "<html><body><p>one two three</p></body></html>");
  Select(page, "two", " three");
  Evaluate(page, u"document.insertText('!', false)");
  EXPECT_NE(Source(page).find("<p>one two three!</p>"), std::string::npos) << Source(page);
}

TEST_F(EditingNativesTest, AnAttributeNeedsOneWholeElementSelected) {
  CorvelDoc* page = OpenPage("caret.htm", "<html><body><p>text</p></body></html>");
  Select(page, "ext", "ext");
  const std::string error = Evaluate(page, u"document.setAttribute('title', 'T')", false);
  EXPECT_NE(error.find(api_test::Utf8(FormatScriptMessage(kMsgNoSingleElementSelected, "setAttribute"))),
            std::string::npos)
      << error;
  EXPECT_FALSE(page->CanUndo(0));
}

TEST_F(EditingNativesTest, LinksAndLinkKinds) {
  CorvelDoc* page = OpenPage("links.htm",
                             "<html><body><p><a href=\"outer.htm\" target=\"_top\"><b><i>in</i></b></a></p>"
                             "<p>plain</p></body></html>");
  Select(page, "in</i>", "</i></b>");
  EXPECT_EQ(Evaluate(page, u"document.getLinkHref() + ',' + document.getLinkTarget()"), "outer.htm,_top");
  Select(page, "plain", "</p></body>");
  // The brackets tell an empty string from undefined, which would print as a word between them.
  EXPECT_EQ(Evaluate(page, u"'[' + document.getLinkHref() + ']'"), "[]");
  Evaluate(page, u"document.canSetCZLink('')", false);
  EXPECT_EQ(Evaluate(page, u"document.canSetCZLink('2') + ',' + document.canSetCZLink('0')"), "true,true");
}

TEST_F(EditingNativesTest, TheClassAndIdNamesOfThePagesStyles) {
  CorvelDoc* page = OpenPage("styles.htm",
                             "<html><head><style>p.lead, .note { color: red } #top a { color: blue }"
                             "@media print { #foot .note { color: black } }</style></head>"
                             "<body><p>x</p></body></html>");
  EXPECT_EQ(Evaluate(page, u"document.getSelectorsDefinedInStylesheet('class').join()"), "lead,note");
  // The sheet has top before foot, so the expected order is sorted rather than that of the source.
  // An id inside a media block counts, the kind is accepted in capitals, and in the class list
  // above note appears once although two rules use it.
  EXPECT_EQ(Evaluate(page, u"document.getSelectorsDefinedInStylesheet('ID').join()"), "foot,top");
  Evaluate(page, u"document.getSelectorsDefinedInStylesheet('tag')", false);
}

// A sample page edited by a script and saved: the file gains exactly the
// inserted text, and after undo a second save gives back the original bytes.
TEST_F(EditingNativesTest, AnEditedSamplePageSavesItsBytesBack) {
  std::ifstream in(pl::SourceDir() + "/samples/site/about.html", std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string original = read.str();
  CorvelDoc* page = OpenPage("about.html", original);
  const std::string path = pl::ToUtf8(page->GetPathName().View());
  const auto bytes = [&path] {
    std::ifstream file(path, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
  };
  Select(page, "The bakery was opened", "The bakery was opened");
  Evaluate(page, u"document.insertText('Fresh: '); tl.saveDocument(document, 'about.html')");
  std::string expected = original;
  expected.insert(original.find("The bakery was opened"), "Fresh: ");
  EXPECT_EQ(bytes(), expected);
  while (page->CanUndo(0)) ASSERT_EQ(page->Undo(RunRange(), 1), S_OK);
  // Undo changes only the open page; the file holds the inserted text until this second save.
  Evaluate(page, u"tl.saveDocument(document, 'about.html')");
  EXPECT_EQ(bytes(), original);
}

}  // namespace
