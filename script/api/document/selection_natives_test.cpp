// The Document rows over the selection and markup offsets, on real pages
// whose editing view is stood in for by a view that only answers its
// selection.
#include <string>
#include <vector>

#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/writer/html_generator.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/object_selections.h"
#include "engine/model/selection/selection_manager.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/view.h"
#include "platform/gdi/gui_runtime.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/selection_queries.h"
#include "script/api/routines/source_offsets.h"
#include "script/nodes/js_node_objects.h"
#include "script/nodes/js_view_lookups.h"
#include "script/runtime/js_strings.h"
#include "script/runtime/script_messages.h"

namespace {

using api_test::ScriptApiTest;

// Hands out whatever range the test last stored and counts how often it is asked, so that a test
// can prove an answer came from the cache.
class EditingView final : public CView, public ICorvelSelectionProvider {
 public:
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    ++queries;
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
  int queries = 0;
};

// The lambdas put into the service slots capture nothing, so they reach the test's view through
// this pointer.
EditingView* g_editingView = nullptr;
// The page opened last by Page(). SecondText makes its node objects for it, and the tag selector
// test takes its body from it.
CorvelDoc* g_namedPage = nullptr;

// nameOf(node): "#text" or the node's tag name; the node classes' own
// properties come with their owners.
bool NameOf(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ::Run* run = args.get(0).isObject() ? GetNativeFromJSObject(&args.get(0).toObject(), false) : nullptr;
  // An argument left out reads as undefined, so it ends here too. The script call then fails
  // instead of giving a name, which makes a test that expected a node fail.
  if (!run) return false;
  const CString name = run->IsText() ? CString(u"#text") : CString(TagIdToName(static_cast<CORVEL_TAG_ID>(run->tag)));
  JSString* string = JSNewStringFromCString(cx, name);
  if (!string) return false;
  args.rval().setString(string);
  return true;
}

// textAfter(node): the object of the text run that follows the node's first
// text.
bool SecondText(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  ::Run* run = args.get(0).isObject() ? GetNativeFromJSObject(&args.get(0).toObject(), false) : nullptr;
  ::Run* second = run && run->GetFirstChild() ? run->GetFirstChild()->NextRaw() : nullptr;
  // Makes the object for the second run directly, so a test can ask about a later piece of split
  // text without relying on how scripts walk the children.
  JSObject* object = second ? GetJSObjectForNode(second, g_namedPage) : nullptr;
  if (!object) return false;
  args.rval().setObject(*object);
  return JS_WrapValue(cx, args.rval());
}
// The answer of the selectionQueriesCached slot: true plays a running toolbar pass, false makes
// each query compute.
bool g_passCaching = false;
// The ranges sent to showViewSelection, in the order of the calls; the slot's view and flag are
// not kept.
std::vector<RunRange> g_shownRanges;

// Opens real pages and fills the service slots around them, so that scripts run the actual natives
// while the view and the display of a selection are played by the test. Tests set the view's
// selection by offsets, evaluate a script and compare its text.
class SelectionNativesTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_editingView = &view_;
    g_passCaching = false;
    g_shownRanges.clear();
    ScriptViewServices& views = GetScriptViewServices();
    // The pointer is read at each call, so a test can swap in another view halfway, as the tag
    // selector test does.
    views.documentViews = [](CorvelDoc*) { return std::vector<CView*>{g_editingView}; };
    views.isCorvelView = [](CView*) { return true; };
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.selectionQueriesCached = [] { return g_passCaching; };
    n.showViewSelection = [](CView*, const RunRange& range, bool) { g_shownRanges.push_back(range); };
  }

  void TearDown() override {
    // The view services go back to their defaults as a whole, but of the neighbours only the two
    // slots filled in SetUp are emptied. A test that fills another slot has to empty it itself.
    GetScriptViewServices() = ScriptViewServices{};
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    n.selectionQueriesCached = nullptr;
    n.showViewSelection = nullptr;
    // Drops cached answers while the page's fixture still stands, so that none is carried into the
    // next test.
    ClearScriptNodeCaches();
    g_editingView = nullptr;
    ScriptApiTest::TearDown();
  }

  // The page's markup as the generator writes it. Expected offsets are searched in this text and
  // not in the string given to Page(), because the writer's layout decides where things stand. The
  // test pages are plain ASCII, so a byte position here is also a character position.
  static std::string Markup(CorvelDoc* page) {
    HTMLGenerator generator(&page->GetSourceFormatProfile(), &WritingTagRules(), &page->GetWritingEncoder(),
                            &page->GetDocTypeInfo(), ApplicationLineBreak());
    RunRange whole;
    whole.Set(page->GetRootRun(), kOffsetInsideStart, page->GetRootRun(), kOffsetInsideEnd, 2);
    CString text;
    EXPECT_TRUE(generator.GenerateToString(text, whole));
    return api_test::Utf8(text);
  }

  // The view's selection becomes the range at the offsets.
  void SelectInView(CorvelDoc* page, int start, int end) {
    RunRange range;
    // A failed conversion ends only this helper; the view keeps its old selection and the test
    // goes on.
    ASSERT_TRUE(SourceOffsetsToRange(page, start, end, false, range));
    view_.selection = range;
  }

  // Opens the page and adds nameOf and secondText to its window, so that the test scripts can
  // print nodes as text.
  CorvelDoc* Page(const std::string& name, const std::string& markup) {
    CorvelDoc* page = OpenPage(name, markup);
    g_namedPage = page;
    CString ignored;
    // The page's scope has to exist before GetDocumentScope can give the window that the helpers
    // are defined on.
    EXPECT_EQ(EnsureDocumentJSScope(page, ignored), 1);
    JSContext* cx = GetJSContext();
    JS::RootedObject window(cx, GetDocumentScope(page));
    // Defining functions needs the context to be inside the window's realm.
    JSAutoRealm realm(cx, window);
    EXPECT_TRUE(JS_DefineFunction(cx, window, "nameOf", NameOf, 1, 0));
    EXPECT_TRUE(JS_DefineFunction(cx, window, "secondText", SecondText, 1, 0));
    return page;
  }

  // The test framework builds a new fixture for each test, so the query count starts at zero every
  // time.
  EditingView view_;
};

// Goes from the view's selection to offsets and nodes, then from offsets back to the page's
// selection.
TEST_F(SelectionNativesTest, TheSelectionAsOffsetsAndBack) {
  CorvelDoc* page = Page("sel.htm", "<html><body><p>one two three</p><p>four</p></body></html>");
  const std::string markup = Markup(page);
  const int one = static_cast<int>(markup.find("one"));
  ASSERT_GT(one, 0);
  // A caret after the second letter of "one", so both numbers must come back equal.
  SelectInView(page, one + 2, one + 2);
  EXPECT_EQ(Evaluate(page, u"document.getSelection().join()"), std::to_string(one + 2) + "," + std::to_string(one + 2));
  SelectInView(page, one, one + 7);
  // "one two" is seven characters long. Widening is switched off so that the offsets come back
  // exactly as they were set.
  EXPECT_EQ(Evaluate(page, u"document.getSelection(false, false).join()"),
            std::to_string(one) + "," + std::to_string(one + 7));
  EXPECT_EQ(Evaluate(page, u"nameOf(document.getSelectedNode())"), "#text");
  // The 4 is the length of </p>, so the range covers the first paragraph together with its tags
  // and the node becomes the paragraph instead of its text.
  SelectInView(page, static_cast<int>(markup.find("<p>")), static_cast<int>(markup.find("</p>")) + 4);
  EXPECT_EQ(Evaluate(page, u"nameOf(document.getSelectedNode())"), "P");
  EXPECT_EQ(Evaluate(page, u"document.getSelectedNode(true, true).map(nameOf).join()"), "P");

  // A selection set by offsets is the page's, as one step.
  const std::u16string set = u"document.setSelection(" + pl::FromUtf8(std::to_string(one + 4)) + u", " +
                             pl::FromUtf8(std::to_string(one + 7)) + u")";
  EXPECT_EQ(Evaluate(page, set.c_str()), "true");
  RunRange now;
  page->GetSelection(&now);
  const char16_t* chars = nullptr;
  const int length = now.start.run->GetTextSpan(0, &chars, -1);
  EXPECT_EQ(api_test::Utf8(CString(chars, length)), "one two three");
  // Offsets in a run count from the start of its text. In "one two three" the word "two" begins at
  // 4 and ends before 7, which matches the one + 4 and one + 7 given to the script.
  EXPECT_EQ(now.start.offset, 4);
  EXPECT_EQ(now.end.offset, 7);
}

TEST_F(SelectionNativesTest, OffsetsPastTheBodyGiveACaretAtItsEnd) {
  CorvelDoc* page = Page("end.htm", "<html><body><p>x</p></body></html>");
  // Both numbers lie far past the markup, yet the call succeeds and the two different offsets fall
  // together in one place.
  EXPECT_EQ(Evaluate(page, u"document.setSelection(100000, 100001)"), "true");
  RunRange now;
  page->GetSelection(&now);
  EXPECT_TRUE(now.IsCollapsed());
  EXPECT_EQ(now.start.run, page->GetBodyRun());
  EXPECT_EQ(now.start.offset, kOffsetInsideEnd);
}

TEST_F(SelectionNativesTest, OffsetsEndingBeforeTheyStartAreRefused) {
  CorvelDoc* page = Page("bad.htm", "<html><body><p>x</p></body></html>");
  // The expected text is made by the same message formatter the native reports through, so the
  // test checks the message and its argument number without repeating the wording.
  const std::string expected = api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "setSelection", 2));
  // The last argument tells Evaluate that the script is expected to fail; it then gives back the
  // error text.
  EXPECT_NE(Evaluate(page, u"document.setSelection(5, 3)", false).find(expected), std::string::npos);
  const std::string node = api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "offsetsToNode", 2));
  EXPECT_NE(Evaluate(page, u"document.offsetsToNode(5, 3)", false).find(node), std::string::npos);
}

TEST_F(SelectionNativesTest, NodesAndTheirOffsets) {
  CorvelDoc* page = Page("nodes.htm", "<html><body><p>ab<b>cd</b></p></body></html>");
  ::Run* ab = page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  // Cuts "ab" into two text runs that are still one stretch of text in the markup. Asking for the
  // second run must give the offsets of the whole stretch, as the last case in the table checks.
  ASSERT_TRUE(page->GetRunFactory().SplitText(ab, 1));
  const std::string markup = Markup(page);
  const int bold = static_cast<int>(markup.find("<b>"));
  // The 4 takes in </b>, so the pair covers the element with its tags. The inner case moves in by
  // 3 for <b> and back by 4 for </b>.
  const int boldEnd = static_cast<int>(markup.find("</b>")) + 4;
  const int text = static_cast<int>(markup.find("ab<b>"));
  const struct {
    const char16_t* script;
    std::string answer;
  } cases[] = {
      {u"var b = document.getElementsByTagName('B')[0]; document.nodeToOffsets(b).join()",
       std::to_string(bold) + "," + std::to_string(boldEnd)},
      {u"var b = document.getElementsByTagName('B')[0]; document.nodeToOffsets(b, true).join()",
       std::to_string(bold + 3) + "," + std::to_string(boldEnd - 4)},
      {u"var b = document.getElementsByTagName('B')[0]; document.nodeToSourceViewOffsets(b).join()",
       std::to_string(bold) + "," + std::to_string(boldEnd)},
      // Both pieces of the split text.
      {u"var p = document.getElementsByTagName('P')[0]; document.nodeToOffsets(secondText(p)).join()",
       std::to_string(text) + "," + std::to_string(text + 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Evaluate(page, c.script), c.answer) << api_test::Utf8(c.script);
  const std::u16string find = u"var n = document.offsetsToNode(" + pl::FromUtf8(std::to_string(bold)) + u", " +
                              pl::FromUtf8(std::to_string(boldEnd)) + u"); nameOf(n)";
  EXPECT_EQ(Evaluate(page, find.c_str()), "B");
  EXPECT_EQ(Evaluate(page,
                     u"var b = document.getElementsByTagName('B')[0]; document.setSelectedNode(b, true);"
                     u"typeof document.setSelectedNode(b)"),
            "undefined");
  // Two calls, two ranges: the first asked for the inside of the element and starts within it, the
  // second left the flag out and starts before it.
  ASSERT_EQ(g_shownRanges.size(), 2u);
  EXPECT_EQ(g_shownRanges[0].start.offset, kOffsetInsideStart);
  EXPECT_EQ(g_shownRanges[1].start.offset, kOffsetBefore);
}

// Plays two toolbar passes and then a query outside them, moving the caret in between to tell a
// stored answer from a computed one.
TEST_F(SelectionNativesTest, TheToolbarPassKeepsItsAnswersUntilItStartsAgain) {
  CorvelDoc* page = Page("cache.htm", "<html><body><p>one two</p></body></html>");
  const int one = static_cast<int>(Markup(page).find("one"));
  SelectInView(page, one, one);
  const std::string first = Evaluate(page, u"document.getSelection().join()");
  g_passCaching = true;
  // Emptying the caches marks the start of a pass, so the next query computes and stores its
  // answer.
  ClearScriptNodeCaches();
  EXPECT_EQ(Evaluate(page, u"document.getSelection().join()"), first);
  // Counted after the pass's first query, so any further question to the view would raise the
  // number.
  const int queries = view_.queries;
  SelectInView(page, one + 3, one + 3);
  // Within the pass the first answer stands, without asking the view.
  EXPECT_EQ(Evaluate(page, u"document.getSelection().join()"), first);
  EXPECT_EQ(view_.queries, queries);
  // The next pass starts afresh.
  ClearScriptNodeCaches();
  // The caret was already moved to one + 3 during the last pass; only now does the script see it.
  EXPECT_EQ(Evaluate(page, u"document.getSelection().join()"), std::to_string(one + 3) + "," + std::to_string(one + 3));
  // Outside a pass every query computes.
  g_passCaching = false;
  SelectInView(page, one + 1, one + 1);
  EXPECT_EQ(Evaluate(page, u"document.getSelection().join()"), std::to_string(one + 1) + "," + std::to_string(one + 1));
}

// One row of cells, every one of them selected.
class SelectedRow final : public ViewItemTableState {
 public:
  // The row has to hold at least one cell, because GetRange takes the first and the last.
  explicit SelectedRow(std::vector<::Run*> cells) : cells_(std::move(cells)) {}
  bool IsSameSelection(const SelectionState* other) const override { return other == this; }
  int RowCount() const override { return 1; }
  int ColumnCount() const override { return static_cast<int>(cells_.size()); }
  bool CellExists(int, int) const override { return true; }
  bool IsCellSelected(int, int) const override { return true; }
  ::Run* GetCellRun(int, int column) const override { return cells_[column]; }
  // Gives one range from the first cell to the last, so the offsets of the separate cells can only
  // come from asking cell by cell.
  int GetRange(RunRange* out) const override {
    out->SetRunSpan(cells_.front(), cells_.back());
    return 1;
  }
  // The changing calls do nothing, since the test only reads the selection.
  void MarkCell(int, int, bool) override {}
  void UpdateAllCells(bool, bool) override {}
  void GrowRowsAtStart(int) override {}
  void GrowColumnsAtStart(int) override {}

 private:
  std::vector<::Run*> cells_;
};

// Owns the state it is given and deletes it with itself. The active and the stored state are the
// same object, so it does not matter which of them a query reads.
class SelectionHolder final : public SelectionRunData {
 public:
  explicit SelectionHolder(SelectionState* state) : state_(state) {}
  ~SelectionHolder() override { delete state_; }
  SelectionState* GetActiveState() const override { return state_; }
  SelectionState* GetStoredState() const override { return state_; }

 private:
  SelectionState* state_;
};

TEST_F(SelectionNativesTest, SelectedCellsGiveTheirOffsetsEach) {
  CorvelDoc* page =
      Page("cells3.htm", "<html><body><table><tr><td>a</td><td>b</td><td>c</td></tr></table></body></html>");
  ::Run* table = page->GetBodyRun()->GetFirstChild();
  ASSERT_EQ(table->tag, TAG_TABLE);
  ::Run* row = table->GetFirstChild();
  while (row && row->tag != TAG_TR) row = row->GetFirstChild();
  // The loop above goes down through first children because the parser may put a TBODY between the
  // table and its row.
  ASSERT_TRUE(row);
  std::vector<::Run*> cells;
  for (::Run* cell = row->GetFirstChild(); cell; cell = cell->NextRaw()) {
    // Only TD runs are kept, so other children of the row cannot shift the column numbers.
    if (cell->tag == TAG_TD) cells.push_back(cell);
  }
  ASSERT_EQ(cells.size(), 3u);
  table->SetSelectionData(new SelectionHolder(new SelectedRow(cells)));
  // The view selects the table as a whole; which cells are selected is told by the data attached
  // to the table above.
  view_.selection.SetRunSpan(table, table);
  // Three cells with a start and an end each make six numbers; without perCell the whole selection
  // makes one pair.
  EXPECT_EQ(Evaluate(page, u"document.getSelection(true).length + ',' + document.getSelection(false).length"), "6,2");
  EXPECT_EQ(Evaluate(page, u"document.getSelectedNode(true, true).map(nameOf).join()"), "TD,TD,TD");
}

// A two-by-two table that notes what it is asked.
class CellTable final : public ITableCellSelection {
 public:
  int RowCount() const override { return 2; }
  int ColumnCount() const override { return 2; }
  // Clearing is written down like the other calls, so the order of clearing and adding can be
  // compared.
  void DeselectAllCells() override { calls.push_back("none"); }
  void AddCellToSelection(int row, int column) override {
    calls.push_back(std::to_string(row) + "," + std::to_string(column));
  }
  std::vector<std::string> calls;
};
CellTable* g_table = nullptr;

TEST_F(SelectionNativesTest, CellsAreSelectedPairByPair) {
  CorvelDoc* page = Page("cells.htm", "<html><body><table><tr><td>a</td></tr></table></body></html>");
  // Runs before the selectedTable slot is filled, so the native finds no table and has to say so.
  const std::string noTable = Evaluate(page, u"document.setSelectedCells([0, 0])", false);
  EXPECT_NE(noTable.find("Please select a table before using this function."), std::string::npos) << noTable;
  CellTable table;
  g_table = &table;
  GetScriptApiNeighbours().selectedTable = [](CView*) -> ITableCellSelection* { return g_table; };
  const std::string wrongType = api_test::Utf8(FormatScriptMessage(kMsgWrongArgumentType, "setSelectedCells", 1));
  // The calls tell how far each list got. [0, 1, 2, 0, 1, 1] clears, adds 0,1 and stops at row 2;
  // the odd and the negative list leave no call at all, so they were refused before clearing; the
  // empty list only clears.
  const struct {
    const char16_t* cells;
    bool ok;
    std::vector<std::string> calls;
  } cases[] = {
      {u"[0, 0, 1, 1]", true, {"none", "0,0", "1,1"}},
      {u"[0, 1, 2, 0, 1, 1]", false, {"none", "0,1"}},
      {u"[0, 0, 1]", false, {}},
      {u"[-1, 0]", false, {}},
      {u"[]", true, {"none"}},
  };
  for (const auto& c : cases) {
    table.calls.clear();
    const std::u16string script = u"document.setSelectedCells(" + std::u16string(c.cells) + u")";
    const std::string answer = Evaluate(page, script.c_str(), c.ok);
    if (!c.ok) {
      EXPECT_NE(answer.find(wrongType), std::string::npos) << api_test::Utf8(c.cells);
    }
    EXPECT_EQ(table.calls, c.calls) << api_test::Utf8(c.cells);
  }
  // TearDown does not empty this slot, and the table it leads to ends with this test.
  GetScriptApiNeighbours().selectedTable = nullptr;
  g_table = nullptr;
}

TEST_F(SelectionNativesTest, TheTagSelectorsElementNeedsAnEditorFrame) {
  CorvelDoc* page = Page("tags.htm", "<html><body><p>x</p></body></html>");
  // Offers the body whatever frame it gets, so a null answer below can only mean that no frame was
  // found and the slot was not asked.
  GetScriptApiNeighbours().tagSelectorRun = [](CorvelFrame*) -> ::Run* { return g_namedPage->GetBodyRun(); };
  // The stand-in view has no frame.
  EXPECT_EQ(Evaluate(page, u"String(document.getTagSelectorTag())"), "null");
  // Real windows are created from here on, and they need the application object first.
  gdi::EnsureGuiApplication();
  auto* frame = new CorvelFrame;
  ASSERT_TRUE(frame->Create(nullptr, u"page", WS_POPUP, RECT{0, 0, 200, 100}));
  auto* framed = new EditingView;
  // The view becomes a child of the frame, which lets the native find a frame from the page's
  // view.
  ASSERT_TRUE(framed->Create(nullptr, nullptr, WS_CHILD, RECT{0, 0, 200, 100}, frame, 0xE900));
  g_editingView = framed;
  EXPECT_EQ(Evaluate(page, u"nameOf(document.getTagSelectorTag())"), "BODY");
  // Now the frame is there but has no current entry, which must also give null.
  GetScriptApiNeighbours().tagSelectorRun = [](CorvelFrame*) -> ::Run* { return nullptr; };
  EXPECT_EQ(Evaluate(page, u"String(document.getTagSelectorTag())"), "null");
  GetScriptApiNeighbours().tagSelectorRun = nullptr;
  // Put back before the frame goes, so the slot does not lead to a view whose window is destroyed.
  g_editingView = &view_;
  frame->DestroyWindow();
  CWnd::DeleteTempMap();
}

}  // namespace
