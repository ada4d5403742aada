// The selection as the Document natives read and set it, over real pages,
// with the page's views stood in for by views that only answer their
// selection.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/model/selection/selection_manager.h"
#include "platform/afx/view.h"
#include "script/api/api_test_fixture.h"
#include "script/api/frame/api_neighbours.h"
#include "script/api/routines/script_selection.h"
#include "script/nodes/js_view_lookups.h"

namespace {

using api_test::ScriptApiTest;

// A view that answers its selection and notes the page's edit state when
// asked.
class SelectionView final : public CView, public ICorvelSelectionProvider {
 public:
  // The edit state is noted before the view may fail, and the outputs are written only on success.
  HRESULT QuerySelection(DWORD* kind, RunRange* range, HWND* window) override {
    if (page) editStatusWhenAsked = page->GetEditStatus();
    if (fails) return E_FAIL;
    *kind = 1;
    *range = selection;
    *window = nullptr;
    return S_OK;
  }
  RunRange selection;
  bool fails = false;
  // Set only by a test that wants the edit state noted; the other tests leave it null.
  CorvelDoc* page = nullptr;
  // Stays -1 until the view is asked, a value the test must not mistake for a state.
  int editStatusWhenAsked = -1;
};

// What the hooks answer from, and where they note what was shown.
struct Views {
  std::vector<CView*> of;
  // Kept apart from the list, whose order is the order in which the views are offered.
  std::map<CView*, char> kind;  // 'h' head, 'c' editing, 'f' frameset
  bool panelHolds = false;
  RunRange panelRange;
  // Each range handed to the editing view, with its scroll flag, in call order.
  std::vector<std::pair<RunRange, bool>> shown;
};
// The hooks capture nothing, so they reach the running test's views through this pointer. SetUp
// points it at the fixture's member and TearDown clears it.
Views* g_views = nullptr;

// Replaces the lookups of a page's views and the hooks for the panel and for showing a selection,
// so that each test decides which sources exist and what they answer.
class ScriptSelectionTest : public ScriptApiTest {
 protected:
  void SetUp() override {
    ScriptApiTest::SetUp();
    g_views = &views_;
    ScriptViewServices& s = GetScriptViewServices();
    s.documentViews = [](CorvelDoc*) { return g_views->of; };
    // A view missing from the map gets a zero kind here, and so is of none of the three kinds.
    s.isHeaderView = [](CView* v) { return g_views->kind[v] == 'h'; };
    s.isCorvelView = [](CView* v) { return g_views->kind[v] == 'c'; };
    s.isFramesetView = [](CView* v) { return g_views->kind[v] == 'f'; };
    ScriptApiNeighbours& n = GetScriptApiNeighbours();
    // The range is left alone when the panel holds nothing, as the answer is then false.
    n.behaviorPanelSelection = [](RunRange& range) {
      if (g_views->panelHolds) range = g_views->panelRange;
      return g_views->panelHolds;
    };
    // Only notes the call: the editing view's own selection does not change, so a test cannot read
    // back what it has just set.
    n.showViewSelection = [](CView*, const RunRange& range, bool scroll) {
      g_views->shown.emplace_back(range, scroll);
    };
  }

  void TearDown() override {
    // The view services are reset as a whole, but the neighbours hook by hook. A test that sets
    // another neighbour hook has to clear it itself.
    GetScriptViewServices() = ScriptViewServices{};
    GetScriptApiNeighbours().behaviorPanelSelection = nullptr;
    GetScriptApiNeighbours().showViewSelection = nullptr;
    // Cleared after the hooks are gone, since they follow the pointer without a check.
    g_views = nullptr;
    ScriptApiTest::TearDown();
  }

  // Old kinds are dropped with the old list, so that a view from an earlier case is not still
  // known by its kind.
  void Use(const std::vector<std::pair<SelectionView*, char>>& views) {
    views_.of.clear();
    views_.kind.clear();
    for (const auto& [view, kind] : views) {
      views_.of.push_back(view);
      views_.kind[view] = kind;
    }
  }

  // The type is 1 as in a real range, so a caret is told from a selection by being collapsed and
  // not by its type.
  static RunRange Caret(::Run* run, int offset) {
    RunRange range;
    range.Set(run, offset, run, offset, 1);
    return range;
  }
  static RunRange Span(::Run* run, int from, int to) {
    RunRange range;
    range.Set(run, from, run, to, 1);
    return range;
  }

  Views views_;
};

// Each source holds its own stretch of "hello", so the range returned tells which one answered:
// "he" is the head's, "el" the editing view's, "ll" the frameset's and "lo" the panel's.
TEST_F(ScriptSelectionTest, TheFirstViewThatAnswersGivesTheSelection) {
  CorvelDoc* page = OpenPage("sel.htm", "<html><body><p>hello</p></body></html>");
  ::Run* text = page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  SelectionView head, editing, frameset;
  head.selection = Span(text, 0, 2);
  editing.selection = Span(text, 1, 3);
  frameset.selection = Span(text, 2, 4);
  views_.panelRange = Span(text, 3, 5);
  // In the third case the frameset view and the panel both have a range, and the answer is still
  // 0, because an editing view without a selection ends the search.
  const struct {
    const char* name;
    std::vector<std::pair<SelectionView*, char>> views;
    bool headCollapsed;
    bool editingEmpty;
    bool panelHolds;
    int answer;
    RunRange expected;
  } cases[] = {
      {"a head view with a range", {{&head, 'h'}, {&editing, 'c'}}, false, false, false, 1, Span(text, 0, 2)},
      {"a head view with a caret", {{&head, 'h'}, {&editing, 'c'}}, true, false, false, 1, Span(text, 1, 3)},
      {"an editing view without a selection", {{&editing, 'c'}, {&frameset, 'f'}}, false, true, true, 0, {}},
      {"a frameset view only", {{&frameset, 'f'}}, false, false, true, 1, Span(text, 2, 4)},
      {"the behaviors panel's range", {}, false, false, true, 1, Span(text, 3, 5)},
      {"nothing", {}, false, false, false, 0, {}},
  };
  for (const auto& c : cases) {
    Use(c.views);
    // The views are shared by the cases, so their selections are set anew each time.
    head.selection = c.headCollapsed ? Caret(text, 1) : Span(text, 0, 2);
    editing.selection = c.editingEmpty ? RunRange() : Span(text, 1, 3);
    views_.panelHolds = c.panelHolds;
    RunRange range;
    EXPECT_EQ(GetScriptSelectionRange(page, range), c.answer) << c.name;
    // The range is compared only on success; after a 0 its content is not promised.
    if (c.answer) {
      EXPECT_TRUE(range == c.expected) << c.name;
    }
  }
}

TEST_F(ScriptSelectionTest, AFramesetViewIsAskedWithThePagesOpenEditSuspended) {
  CorvelDoc* page = OpenPage("frames.htm", "<html><body><p>hello</p></body></html>");
  ::Run* text = page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  SelectionView frameset;
  frameset.page = page;
  frameset.selection = Span(text, 1, 2);
  Use({{&frameset, 'f'}});
  // Leaves an edit open, which is the state in which the selection query has to suspend edits.
  ASSERT_EQ(page->BeginEdit(Span(text, 0, 1), EditDescriptor(125)), S_OK);
  ASSERT_EQ(page->GetEditStatus(), 2);
  RunRange range;
  EXPECT_EQ(GetScriptSelectionRange(page, range), 1);
  // The view noted the state while it was being asked. The answer of 1 above shows that it was
  // asked, so this is not the initial -1 passing.
  EXPECT_NE(frameset.editStatusWhenAsked, 2);
  // The suspended edit must be open again once the query returns, and it is this test that ends
  // it.
  EXPECT_EQ(page->GetEditStatus(), 2);
  page->EndEdit();
}

// Covers the three ways of setting a selection: text in the body is only shown in the view, a
// whole table is shown and also recorded, and a range in the head is recorded without the view.
TEST_F(ScriptSelectionTest, OnlyAWholeTableOrTheHeadIsRecordedAsASelectionStep) {
  CorvelDoc* page = OpenPage("table.htm",
                             "<html><head><title>t</title></head><body><p>text</p>"
                             "<table><tr><td>a</td><td>b</td></tr></table></body></html>");
  ::Run* body = page->GetBodyRun();
  ::Run* paragraphText = body->GetFirstChild()->GetFirstChild();
  ::Run* table = body->GetFirstChild()->NextRaw();
  // The navigation above relies on the parsed tree, so a changed tree stops the test here and not
  // in a puzzling failure later.
  ASSERT_TRUE(table && table->tag == TAG_TABLE);
  RunRange wholeTable;
  // Both ends are set on the table itself, so no cell is found above either of them.
  wholeTable.SetRunSpan(table, table);
  ::Run* title = page->GetHTMLRun()->GetFirstChild()->GetFirstChild();
  ASSERT_TRUE(title && title->tag == TAG_TITLE);
  RunRange inHead;
  inHead.SetRunSpan(title, title);
  SelectionView editing;
  Use({{&editing, 'c'}});
  const struct {
    const char* name;
    RunRange range;
    bool scroll;
    bool recorded;
    size_t shown;
  } cases[] = {
      {"inside a paragraph", Span(paragraphText, 1, 3), false, false, 1},
      {"a whole table", wholeTable, true, true, 1},
      {"in the head", inHead, false, true, 0},
  };
  for (const auto& c : cases) {
    views_.shown.clear();
    // A new recorder for each case, so opcodes and commits do not add up over the cases.
    api_test::EditRecorder edits;
    EditListenerNode* node = nullptr;
    ASSERT_EQ(page->AddListener(&edits, 0, &node), S_OK);
    // Widening is asked for, but the page has no locks, so the ranges are expected back unchanged.
    SetScriptSelection(page, c.range, c.scroll, true);
    // The recorder goes out of scope at the end of this round, so it must not stay registered.
    page->RemoveListener(&edits);
    EXPECT_EQ(edits.opcodes, c.recorded ? std::vector<int>{125} : std::vector<int>{}) << c.name;
    if (c.recorded) {
      ASSERT_EQ(edits.committed.size(), 1u) << c.name;
      EXPECT_TRUE(edits.committed[0] == c.range) << c.name;
    }
    // Stops on a wrong count, since the first entry is read next.
    ASSERT_EQ(views_.shown.size(), c.shown) << c.name;
    if (c.shown) {
      EXPECT_TRUE(views_.shown[0].first == c.range) << c.name;
      EXPECT_EQ(views_.shown[0].second, c.scroll) << c.name;
    }
  }
}

// The extents are given only when the selection scripts see equals the editing view's own. The
// cases also pin down what the outputs hold after each kind of failure.
TEST_F(ScriptSelectionTest, TheSelectedTablesExtentsWhenTheViewsSelectionIsTheScripts) {
  CorvelDoc* page = OpenPage("extent.htm", "<html><body><p>hello</p></body></html>");
  ::Run* text = page->GetBodyRun()->GetFirstChild()->GetFirstChild();
  SelectionView head, editing;
  editing.selection = Span(text, 0, 1);
  // Static, so that the hook can read it without a capture.
  static bool tableSelected = false;
  GetScriptApiNeighbours().selectedTableExtents = [](CView*, int& first, int& second) {
    // Written even when the hook goes on to answer false, so the case without a table shows that 3
    // and 4 are replaced by -1.
    first = 3;
    second = 4;
    return tableSelected;
  };
  // In the last case the head view's range, 2 to 4, is the script's selection while the editing
  // view has 0 to 1, so the two differ and the hook is not asked.
  const struct {
    const char* name;
    std::vector<std::pair<SelectionView*, char>> views;
    bool table;
    RunRange headSelection;
    int answer;
    int first;
    int second;
  } cases[] = {
      {"no editing view", {}, true, {}, 0, 7, 7},
      {"a table", {{&editing, 'c'}}, true, {}, 1, 3, 4},
      {"no table", {{&editing, 'c'}}, false, {}, 0, -1, -1},
      {"the head's selection is another", {{&head, 'h'}, {&editing, 'c'}}, true, Span(text, 2, 4), 0, -1, -1},
  };
  for (const auto& c : cases) {
    Use(c.views);
    tableSelected = c.table;
    head.selection = c.headSelection;
    // 7 is neither an extent nor the -1 of a failure, so finding it again means that the outputs
    // were not touched.
    int first = 7, second = 7;
    EXPECT_EQ(GetSelectedTableExtent(page, first, second), c.answer) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
  }
  // TearDown does not clear this hook.
  GetScriptApiNeighbours().selectedTableExtents = nullptr;
}

TEST_F(ScriptSelectionTest, TheNodeARangeSelects) {
  CorvelDoc* page = OpenPage("nodes.htm", "<html><body><p>one <b>two</b> three</p><p>four</p></body></html>");
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild();
  ::Run* one = paragraph->GetFirstChild();
  ::Run* bold = one->NextRaw();
  ::Run* three = bold->NextRaw();
  ASSERT_TRUE(one->IsText() && bold->tag == TAG_B && three->IsText());
  // "three" split into neighbouring text runs.
  ::Run* tail = page->GetRunFactory().SplitText(three, 3);
  ASSERT_TRUE(tail && tail->IsText());
  RunRange acrossParagraph;
  // The bold element stands between the two texts, so stepping back from the end stops there and
  // the common parent, the paragraph, is the answer.
  acrossParagraph.Set(one, 1, three, 2, 1);
  RunRange wholeBold;
  wholeBold.SetRunSpan(bold, bold);
  RunRange acrossSplit;
  acrossSplit.Set(three, 1, tail, 1, 1);
  RunRange atRoot;
  // The root is not a node for scripts, so the lookup falls back to the HTML element.
  atRoot.Set(page->GetRootRun(), kOffsetInsideStart, page->GetRootRun(), kOffsetInsideStart, 1);
  const struct {
    const char* name;
    RunRange range;
    ::Run* node;
  } cases[] = {
      {"inside one text", Span(one, 0, 2), one},
      {"the bold element", wholeBold, bold},
      {"from text to text in a paragraph", acrossParagraph, paragraph},
      {"across a split text", acrossSplit, three},
      {"inside the tail of a split text", Span(tail, 0, 1), three},
      {"the root", atRoot, page->GetHTMLRun()},
  };
  // Locked objects are asked for, though the page has none, so the answers must be those of the
  // plain ranges.
  for (const auto& c : cases) EXPECT_EQ(GetNodeForRange(page, c.range, true), c.node) << c.name;
}

// The page's one translator lock, known by its start marker.
class OneTranslatorLock final : public LockedRegionQueries, public DocRegionGuard {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // Matches on the start run alone. With snap the caller's range becomes the whole lock, which is
  // what the node lookup relies on.
  bool FindLockedObjectAtRange(RunRange* range, bool snap) const override {
    if (range->start.run != lock.start.run) return false;
    if (snap) *range = lock;
    return true;
  }
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  // Guard and queries are one object, so the page's guard hands out itself.
  LockedRegionQueries* Regions() override { return this; }
  RunRange lock;
};

TEST_F(ScriptSelectionTest, ATranslatorLockSelectedWholeIsItsStartMarker) {
  CorvelDoc* page = OpenPage("lock.htm",
                             "<html><body><p>one <QV:BEGINLOCK translatorClass=\"T\">two<QV:ENDLOCK> three</p>"
                             "</body></html>");
  ::Run* paragraph = page->GetBodyRun()->GetFirstChild();
  ::Run* begin = paragraph->GetFirstChild()->NextRaw();
  ASSERT_TRUE(begin && begin->tag == TAG_QV_BEGINLOCK);
  ::Run* end = begin->NextRaw()->NextRaw();
  ASSERT_TRUE(end && end->tag == TAG_QV_ENDLOCK);
  RunRange whole;
  whole.Set(begin, kOffsetBefore, end, kOffsetAfter, 2);
  // Without the lock the range is the paragraph's; with the lock-object
  // question left out, too.
  EXPECT_EQ(GetNodeForRange(page, whole, true), paragraph);
  auto locks = std::make_unique<OneTranslatorLock>();
  // Filled in before the move below, after which the test no longer holds the object.
  locks->lock = whole;
  page->SetRegionGuard(std::move(locks));
  // The range is cut down to the start marker, so both ends meet there and not in the paragraph.
  EXPECT_EQ(GetNodeForRange(page, whole, true), begin);
  EXPECT_EQ(GetNodeForRange(page, whole, false), paragraph);
}

}  // namespace
