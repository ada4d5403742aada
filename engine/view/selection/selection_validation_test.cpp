// Validation of selection moves on a real view with a double of the
// template regions: arrow keys leave a locked paragraph on the side they
// move to, a range from a locked cell grows to its table, ends inside a
// nested run tree collapse onto the host, and the current table follows
// the caret.
#include <vector>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/view/layers/layer_test_support.h"
#include "engine/view/selection/locked_table_scanner.h"
#include "engine/view/selection/selection_validation.h"

namespace {

RunRange SpanOfLockedRun(::Run* run) { return RunRange(RunPos{run, kOffsetBefore}, RunPos{run, kOffsetAfter}, 1); }

// Locks whole runs; a locked end leaves its run after it when the move went
// forward, before it (or at the given editable place) when it went back.
class LockedRunsDouble final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 0; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  bool CollectIntersecting(const RunRange& range, std::vector<::Run*>*) const override {
    for (::Run* run : locked)
      if (range.ContainsPos(RunPos{run, kOffsetBefore}) || SpanOfLockedRun(run).ContainsPos(range.start)) return true;
    return false;
  }
  int MoveRangeOutOfLockedRegions(RunRange* range, int code, const ViewCaretPlaces* view) override {
    codes.push_back(code);
    viewsGiven.push_back(view != nullptr);
    if (view) {
      caretAtAnchor = view->CaretAtAnchor();
      placesAtCaret.clear();
      view->ForEachPlaceAtCaret([this](const RunPos& place) {
        placesAtCaret.push_back(place);
        return false;
      });
    }
    const bool backward = code == 2 || code == 4 || code == 6;
    int moved = 0;
    for (RunPos* end : {&range->start, &range->end})
      for (::Run* run : locked) {
        const RunPos exit =
            backward ? (exitBackward.run ? exitBackward : RunPos{run, kOffsetBefore}) : RunPos{run, kOffsetAfter};
        if (!(*end == exit) && !(*end == RunPos{run, kOffsetBefore}) && SpanOfLockedRun(run).ContainsPos(*end)) {
          *end = exit;
          moved = 1;
        }
      }
    return moved;
  }

  std::vector<::Run*> locked;
  // Where a backward move lands instead of right before the locked run.
  RunPos exitBackward;
  std::vector<int> codes;
  // Whether each move was told of the view's selection.
  std::vector<bool> viewsGiven;
  // What the view told of its caret at the last move.
  bool caretAtAnchor = false;
  std::vector<RunPos> placesAtCaret;
};

class LockedRunsGuard final : public DocRegionGuard {
 public:
  explicit LockedRunsGuard(LockedRunsDouble* regions) : regions_(regions) {}
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return regions_; }

 private:
  LockedRunsDouble* regions_;
};

class SelectionValidationTest : public LayerViewTest {
 protected:
  void Lock(std::initializer_list<::Run*> runs) {
    regions_.locked = runs;
    doc_->SetRegionGuard(std::make_unique<LockedRunsGuard>(&regions_));
  }
  // Where a caret at the position shows.
  RECT CaretAt(const RunPos& pos) {
    EXPECT_TRUE(view_->PlaceCaret(pos));
    return view_->GetViewSelection()->startCaret;
  }
  ::Run* Text(const std::u16string& prefix) const { return FindText(doc_->GetBodyRun(), prefix); }

  LockedRunsDouble regions_;
};

TEST_F(SelectionValidationTest, AnArrowKeyLeavesALockedParagraphOnTheSideItMovesTo) {
  ASSERT_TRUE(OpenBody("<p>one</p><p id=\"locked\">two</p><p>three</p>"));
  const RECT afterLocked = CaretAt(RunPos{Text(u"three"), 0});
  const RECT beforeLocked = CaretAt(RunPos{Text(u"one"), 3});
  Lock({RunOf(u"locked")});
  regions_.exitBackward = RunPos{Text(u"one"), 3};
  ViewSelectionController* selection = view_->GetViewSelection();

  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"one"), 3}));
  selection->ArrowKey(view_, VK_DOWN, 1, false, false, false);
  // The move probes its place first; then the validation moves it. Both
  // are told where the view's caret stands.
  EXPECT_EQ(regions_.codes, (std::vector<int>{3, 3}));
  EXPECT_EQ(regions_.viewsGiven, (std::vector<bool>{true, true}));
  EXPECT_EQ(selection->startCaret.top, afterLocked.top);
  EXPECT_TRUE(selection->IsCaret());

  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"three"), 0}));
  regions_.codes.clear();
  selection->ArrowKey(view_, VK_UP, 1, false, false, false);
  EXPECT_EQ(regions_.codes, (std::vector<int>{4, 4}));
  EXPECT_EQ(selection->startCaret.top, beforeLocked.top);
  EXPECT_EQ(selection->startCaret.left, beforeLocked.left);
}

TEST_F(SelectionValidationTest, TheLockedRegionsLearnWhereTheViewsItemsMeetTheCaret) {
  ASSERT_TRUE(OpenBody("<p>ab<img src=\"x.gif\" width=\"8\" height=\"8\">cd</p><p id=\"locked\">next</p>"));
  Lock({RunOf(u"locked")});
  ViewSelectionController* selection = view_->GetViewSelection();

  // Right after the picture the caret stands at the picture's right edge and
  // at the left edge of the text after it: both give the caret's own place.
  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"cd"), 0}));
  selection->Validate(view_, 0, true);
  EXPECT_TRUE(regions_.caretAtAnchor);
  EXPECT_EQ(regions_.placesAtCaret.size(), 2u);
  for (RunPos place : regions_.placesAtCaret) {
    place.NormalizeForward();
    EXPECT_EQ(place, (RunPos{Text(u"cd"), 0}));
  }

  // Placed in the middle of a word, the caret meets no item's edge.
  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"cd"), 1}));
  selection->Validate(view_, 0, true);
  EXPECT_TRUE(regions_.placesAtCaret.empty());

  // A range shows two ends apart.
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{Text(u"ab"), 0}, RunPos{Text(u"cd"), 2}, 2)));
  selection->Validate(view_, 1, true);
  EXPECT_FALSE(regions_.caretAtAnchor);
}

TEST_F(SelectionValidationTest, TheFocusComingBackMovesTheCaretOutOfWhatWasLockedMeanwhile) {
  ASSERT_TRUE(OpenBody("<p>one</p><p id=\"locked\">two</p><p>three</p>"));
  const RECT afterLocked = CaretAt(RunPos{Text(u"three"), 0});
  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"two"), 1}));
  Lock({RunOf(u"locked")});
  // The document told an empty range meanwhile.
  view_->OnSelectionCommitted(RunRange());
  view_->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(regions_.codes, std::vector<int>{0});
  EXPECT_EQ(view_->GetViewSelection()->startCaret.top, afterLocked.top);
  // Both remembered ranges are now the one the view shows.
  EXPECT_EQ(view_->GetLastSelectionRange().start, view_->GetSelectionRange()->start);
  EXPECT_EQ(view_->GetRemappedRange().start, view_->GetSelectionRange()->start);
  EXPECT_EQ(view_->GetRemappedRange().type, view_->GetSelectionRange()->type);
}

TEST_F(SelectionValidationTest, ARangeStartingInALockedCellGrowsToTheWholeTable) {
  ASSERT_TRUE(OpenBody(
      "<p>before</p><table id=\"t\"><tr><td id=\"a\">alpha</td><td id=\"b\">beta</td></tr></table><p>after</p>"));
  ::Run* table = RunOf(u"t");
  Lock({RunOf(u"a"), RunOf(u"b")});
  ViewSelectionController* selection = view_->GetViewSelection();
  // A range no one list holds: the validation maps it.
  selection->range = RunRange(RunPos{Text(u"alpha"), 2}, RunPos{Text(u"after"), 3}, 2);

  EXPECT_EQ(selection->Validate(view_, 1, true), 1);
  EXPECT_TRUE(selection->range.ContainsPos(RunPos{table, kOffsetBefore}));
  EXPECT_TRUE(selection->range.ContainsRun(table));
  EXPECT_TRUE(selection->range.ContainsPos(RunPos{Text(u"after"), 3}));
  EXPECT_TRUE(selection->IsValid());

  // Nothing locked met: the selection stays as it is.
  regions_.locked.clear();
  ASSERT_TRUE(view_->SelectRunRange(RunRange(RunPos{Text(u"before"), 2}, RunPos{Text(u"after"), 3}, 2)));
  const RunRange unchanged = selection->range;
  EXPECT_EQ(selection->Validate(view_, 1, true), 0);
  EXPECT_EQ(selection->range, unchanged);
}

TEST_F(SelectionValidationTest, TheDropSelectionIsValidatedWithoutTouchingTheViewsOwn) {
  ASSERT_TRUE(OpenBody("<p>one</p><p id=\"locked\">two</p><p>three</p>"));
  ViewSelectionController* own = view_->GetViewSelection();
  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"three"), 2}));
  const RunRange ownRange = own->range;
  ViewSelectionController* drop = view_->GetDropSelection();
  drop->CopyFrom(*own);
  drop->range = RunRange(RunPos{Text(u"two"), 1}, RunPos{Text(u"two"), 1}, 1);
  Lock({RunOf(u"locked")});
  regions_.exitBackward = RunPos{Text(u"one"), 3};

  EXPECT_EQ(drop->Validate(view_, 4, true), 1);
  EXPECT_EQ(drop->range.start, (RunPos{Text(u"one"), 3}));
  EXPECT_TRUE(drop->IsValid());
  EXPECT_EQ(own->range, ownRange);
}

TEST_F(SelectionValidationTest, TheCurrentTableFollowsTheCaretWhileTableWidthsShow) {
  ASSERT_TRUE(OpenBody("<p>out</p><table id=\"t\"><tr><td>in</td></tr></table>"));
  std::vector<::Run*> erased;
  static std::vector<::Run*>* erasedBars = nullptr;
  erasedBars = &erased;
  GetViewSelectionServices().invalidateHeaderBar = [](CorvelView*, ::Run* table) { erasedBars->push_back(table); };
  ViewSelectionController* selection = view_->GetViewSelection();
  ::Run* table = RunOf(u"t");

  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"in"), 1}));
  selection->UpdateCurrentTable(view_);
  EXPECT_EQ(selection->currentTable, table);
  selection->UpdateCurrentTable(view_);
  EXPECT_EQ(erased, std::vector<::Run*>{table});

  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"out"), 1}));
  selection->UpdateCurrentTable(view_);
  EXPECT_EQ(selection->currentTable, nullptr);
  EXPECT_EQ(erased, (std::vector<::Run*>{table, table}));

  ASSERT_TRUE(view_->PlaceCaret(RunPos{Text(u"in"), 1}));
  view_->SetShowTableWidths(false);
  selection->UpdateCurrentTable(view_);
  EXPECT_EQ(selection->currentTable, nullptr);
  EXPECT_EQ(erased.size(), 2u);
  GetViewSelectionServices().invalidateHeaderBar = nullptr;
}

// top: [P: "text" IMG{nested: "rendered" BR}] [TABLE: [TR: [TD: "one"] [TD: "two"]]] [P: "end"]
class SelectionRunTreeTest : public ::testing::Test {
 protected:
  SelectionRunTreeTest() {
    top = tree.Top();
    p = tree.Element(top, TAG_P);
    text = tree.Text(p, u"text");
    host = tree.EmptyTag(p, TAG_IMG);
    nested = tree.Nest(host);
    rendered = tree.Text(nested, u"rendered");
    tree.EmptyTag(nested, TAG_BR);
    table = tree.Element(top, TAG_TABLE);
    ::Run* tr = tree.Element(table, TAG_TR);
    td1 = tree.Element(tr, TAG_TD);
    one = tree.Text(td1, u"one");
    td2 = tree.Element(tr, TAG_TD);
    tree.Text(td2, u"two");
    ::Run* last = tree.Element(top, TAG_P);
    end = tree.Text(last, u"end");
  }

  TestTree tree;
  ::Run *top, *p, *text, *host, *nested, *rendered, *table, *td1, *one, *td2, *end;
};

TEST_F(SelectionRunTreeTest, EndsInsideANestedTreeCollapseOntoTheHostBySideOfTheMove) {
  struct Case {
    int code;
    RunPos start;
    RunPos end;
    bool moved;
  };
  const RunPos inside{rendered, 3};
  const Case cases[] = {
      {3, RunPos{host, kOffsetAfter}, RunPos{host, kOffsetAfter}, true},
      {4, RunPos{host, kOffsetBefore}, RunPos{host, kOffsetBefore}, true},
      {0, RunPos{host, kOffsetBefore}, RunPos{host, kOffsetAfter}, true},
  };
  for (const Case& c : cases) {
    NestedWalkModeScope walk(1);
    RunRange range(inside, RunPos{rendered, 5}, 2);
    EXPECT_EQ(CollapseOutOfNestedTree(&range, c.code), c.moved) << c.code;
    EXPECT_EQ(range.start, c.start) << c.code;
    EXPECT_EQ(range.end, c.end) << c.code;
    EXPECT_EQ(NestedWalkMode, 0);
  }
  NestedWalkModeScope walk(1);
  RunRange outside(RunPos{text, 1}, RunPos{text, 3}, 2);
  EXPECT_FALSE(CollapseOutOfNestedTree(&outside, 3));
  EXPECT_EQ(outside.start, (RunPos{text, 1}));
}

TEST_F(SelectionRunTreeTest, OnlyALockedCellOpeningWidensTheRangeToItsTable) {
  NestedWalkModeScope walk(0);
  LockedRunsDouble regions;
  const RunRange fromCell(RunPos{one, 1}, RunPos{end, 2}, 2);

  RunRange unlocked = fromCell;
  LockedTableScanner(&regions, &unlocked).Scan();
  EXPECT_EQ(unlocked, fromCell);

  regions.locked = {td2};
  RunRange widened = fromCell;
  LockedTableScanner(&regions, &widened).Scan();
  EXPECT_EQ(widened.start, (RunPos{table, kOffsetBefore}));
  // The range already held the table's end.
  EXPECT_EQ(widened.end, fromCell.end);

  // A range over the whole table skips its cells.
  RunRange whole(RunPos{text, 0}, RunPos{end, 2}, 2);
  LockedTableScanner(&regions, &whole).Scan();
  EXPECT_EQ(whole.start, (RunPos{text, 0}));
}

}  // namespace
