// What edits do to a real view besides laying their range out again: a
// script dialog's form control and hidden panel take their changes without a
// layout, edits that keep tables in shape read the tables' geometry again,
// and a table's cell selection comes back after the edit's layout.
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/view/tables/view_table_decorations.h"
#include "engine/view/view/view_test_window.h"
#include "foundation/drawing/dc32.h"
#include "platform/win/paint/rect.h"

// The document of a script-defined dialog, as its constructor marks it.
class ScriptDialogUpkeepDoc : public CZCorvelDoc {
  // The document class is picked per case through c.docClass, so this class needs run-time class
  // data and a constructor without arguments.
  DECLARE_DYNCREATE(ScriptDialogUpkeepDoc)

 public:
  // The flag is the one thing that sets this document apart from CZCorvelDoc, so two cases that
  // differ only in docClass show what the flag alone changes.
  ScriptDialogUpkeepDoc() { scriptUIDocument_ = true; }
};
IMPLEMENT_DYNCREATE(ScriptDialogUpkeepDoc, CZCorvelDoc)

namespace {

// A control's value (opcode 7 carries the control flag), an alignment of
// layers (its flags keep table geometry) and typed text (neither).
constexpr int kControlValueOpcode = 7;
constexpr int kAlignEditOpcode = 46;
constexpr int kTypedTextOpcode = 122;

// The run serves as both the first and the last of the span, so the range takes in the whole
// element and not just what is in it.
RunRange Span(::Run* run) {
  RunRange range;
  range.SetRunSpan(run, run);
  return range;
}

class ViewEditUpkeepTest : public ViewWindowTest {
 protected:
  // One edit of the opcode over the range, told to the view as the
  // document tells it.
  static void Edit(CorvelView* view, const RunRange& range, int opcode) {
    // No content changes here: the view only hears of an edit, so run pointers taken before the
    // call stay good after it. The descriptor is a local that lives past OnEditEnd, so the pointer
    // given to OnEditBegin holds for the whole bracket.
    const EditDescriptor descriptor(opcode);
    view->OnEditBegin(range, &descriptor);
    view->OnRangeChanged(range, opcode);
    view->OnEditEnd();
  }
};

// Skipping the layout takes a script dialog together with either a control-flag edit on the
// control or an edit inside the hidden panel. The last two cases each break one condition: typed
// text lacks the control flag, and a plain CZCorvelDoc is no dialog.
TEST_F(ViewEditUpkeepTest, AScriptDialogsControlAndHiddenPanelTakeTheirEditsWithoutALayout) {
  const std::string page =
      "<html><body><p>Pick one</p><select name=\"s\"><option>a</option><option>b</option></select>"
      "<div id=\"panel\" style=\"position:absolute; visibility:hidden; left:0px; top:100px; width:80px; "
      "height:40px\"><p>Hidden panel</p></div><p>After</p></body></html>";
  WritePage("dialog.html", page);
  struct Case {
    const char* name;
    CRuntimeClass* docClass;
    int target;  // 0 the SELECT, 1 the hidden panel's text
    int opcode;
    bool laidOut;
  };
  const Case cases[] = {
      {"dialog control", RUNTIME_CLASS(ScriptDialogUpkeepDoc), 0, kControlValueOpcode, false},
      {"dialog hidden panel", RUNTIME_CLASS(ScriptDialogUpkeepDoc), 1, kTypedTextOpcode, false},
      {"dialog control typed into", RUNTIME_CLASS(ScriptDialogUpkeepDoc), 0, kTypedTextOpcode, true},
      {"page control", RUNTIME_CLASS(CZCorvelDoc), 0, kControlValueOpcode, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelView* view = Open("dialog.html", RUNTIME_CLASS(CorvelFrame), RUNTIME_CLASS(CZCorvelView), true, c.docClass);
    ASSERT_NE(view, nullptr);
    // Idle layout has to finish first, or its updates could be counted as the edit's.
    double_.RunIdleUntilDone();
    ::Run* select = FirstOfTag(doc_->GetBodyRun(), TAG_SELECT);
    ::Run* hidden = FindText(doc_->GetBodyRun(), u"Hidden panel");
    ASSERT_TRUE(select && hidden);
    // Offsets 2 to 4 cover the "dd" of "Hidden panel", so that edit lies wholly inside the panel's
    // text.
    const RunRange target = c.target == 0 ? Span(select) : RunRange(RunPos{hidden, 2}, RunPos{hidden, 4}, 2);
    const int updates = view->UpdateCount();
    const int rebuilds = view->RebuildCount();
    Edit(view, target, c.opcode);
    EXPECT_EQ(view->UpdateCount() > updates, c.laidOut);
    // Even the cases that lay out must patch the layout they have; a rebuild would fail here.
    EXPECT_EQ(view->RebuildCount(), rebuilds);
    EXPECT_EQ(view->GetSpecialControlRun(), nullptr);
    // Begin and end must balance on the path that skips the layout too, or the view would stay
    // held after the edit.
    EXPECT_EQ(view->GetHoldCount(), 0);
    const RunRange& selection = view->GetViewSelection()->range;
    // The changed control becomes the selection.
    const bool selectsControl = RunPos::SameNormalized(selection.start, RunPos{select, kOffsetBefore}) &&
                                RunPos::SameNormalized(selection.end, RunPos{select, kOffsetAfter});
    // Only the first case passes both tests. The hidden panel and the typed text have the dialog's
    // document but not the opcode, and the page control has the opcode but not the document.
    EXPECT_EQ(selectsControl, c.docClass == RUNTIME_CLASS(ScriptDialogUpkeepDoc) && c.opcode == kControlValueOpcode);
    // The select and hidden runs belong to this case's document, so each case opens the page anew
    // and looks them up again.
    CloseAll();
  }
}

TEST_F(ViewEditUpkeepTest, EditsThatKeepTablesInShapeReadTheirGeometryAgainAtTheirEnd) {
  WritePage("tables.html",
            "<html><body><p>Before</p><table border=\"1\"><tr><td>North</td><td>East</td></tr></table>"
            "<p>After</p></body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  ::Run* table = FirstOfTag(doc_->GetBodyRun(), TAG_TABLE);
  TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  // A copy, because every case below overwrites the record's own rectangle.
  const RECT laidOut = geometry->outerRect;
  ASSERT_FALSE(::IsRectEmpty(&laidOut));
  // Held, so that no layout makes the table's record again.
  view->DeferUpdates(true, false);
  // Starts after the "B" of "Before" and ends after the "A" of "After", so the whole table lies
  // inside it.
  const RunRange around(RunPos{FindText(doc_->GetBodyRun(), u"Before"), 1},
                        RunPos{FindText(doc_->GetBodyRun(), u"After"), 1}, 2);
  struct Case {
    int opcode;
    const RunRange range;
    bool readAgain;
  };
  // Covers the "o" of "North". MarkEditedRange asks whether the table lies in the range, not the
  // range in the table, so this one leaves the geometry alone.
  const RunRange inside(RunPos{FindText(table, u"North"), 1}, RunPos{FindText(table, u"North"), 2}, 2);
  // A refill needs the opcode's table geometry flag and a table that is inside the range or equal
  // to it. The first two rows meet both, with relation inside and then equal; the third lacks the
  // flag and the fourth the relation.
  const Case cases[] = {
      {kAlignEditOpcode, around, true},
      {kAlignEditOpcode, Span(table), true},
      {kTypedTextOpcode, around, false},
      {kAlignEditOpcode, inside, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    // Spoiled before each edit, so a match with laidOut afterwards can only come from a refill
    // during that edit.
    geometry->outerRect = RECT{0, 0, 1, 1};
    Edit(view, c.range, c.opcode);
    // If a layout had made a new record, the pointer would be stale and the comparison below would
    // say nothing about the refill.
    ASSERT_EQ(view->GetTableGeometry(table), geometry);
    EXPECT_EQ(::EqualRect(&geometry->outerRect, &laidOut) != FALSE, c.readAgain);
  }
  // Pairs with the hold taken above the cases.
  view->DeferUpdates(false, false);
}

TEST_F(ViewEditUpkeepTest, ATablesCellSelectionComesBackOnceTheEditsLayoutRan) {
  WritePage("tables.html",
            "<html><body><p>Before</p><table border=\"1\"><tr><td>North</td><td>East</td></tr></table></body></html>");
  CorvelView* view = Open("tables.html");
  ASSERT_NE(view, nullptr);
  ::Run* table = FirstOfTag(doc_->GetBodyRun(), TAG_TABLE);
  ::Run* east = FindText(table, u"East")->GetParent();
  ASSERT_EQ(east->tag, TAG_TD);
  // GetSelectedTableItem below finds the table's item through the selection, so the table has to
  // be selected as an object first.
  view->GetTableDecorations()->SelectRunAsObject(table);
  auto* item = static_cast<ViewItemTable*>(view->GetViewSelection()->GetSelectedTableItem(view));
  ASSERT_NE(item, nullptr);
  TableState* cells = item->GetTableState();
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(TableState::OfRun(table), cells);
  // One character of the paragraph before the table: the edit itself touches no cell.
  const RunRange before(RunPos{FindText(doc_->GetBodyRun(), u"Before"), 1},
                        RunPos{FindText(doc_->GetBodyRun(), u"Before"), 2}, 2);
  // Written out instead of calling Edit, because the run to reselect is set between the edit's
  // begin and its end.
  const auto edit = [&](bool held) {
    // With the selection cleared first, a cell found selected afterwards was selected by this
    // edit.
    cells->ClearSelection();
    if (held) view->DeferUpdates(true, false);
    const EditDescriptor descriptor(kTypedTextOpcode);
    view->OnEditBegin(before, &descriptor);
    view->SetTableRunToReselect(east);
    view->OnRangeChanged(before, kTypedTextOpcode);
    view->OnEditEnd();
    if (held) view->DeferUpdates(false, false);
  };
  // Held by someone else, the edit's end lays nothing out: nothing comes
  // back.
  edit(true);
  // Row 0, column 1 is "East". The outer hold was released inside the lambda before this check, so
  // letting go of it must not bring the cell back either.
  EXPECT_FALSE(cells->IsCellSelected(0, 1));
  edit(false);
  EXPECT_TRUE(cells->IsCellSelected(0, 1));
  EXPECT_FALSE(cells->IsCellSelected(0, 0));
}

// The note is about the selection, not the edited range, so every case passes the same empty range
// to OnEditBegin. A caret counts only when the view has mapped it; the third case has the first
// one's range and still expects false.
TEST_F(ViewEditUpkeepTest, AnEditNotesWhetherItBeganAtABareCaret) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  ASSERT_NE(text, nullptr);
  const RunRange none;
  const EditDescriptor descriptor(kTypedTextOpcode);
  struct Case {
    const char* name;
    RunRange selection;
    bool mapped;
    bool collapsed;
  };
  const Case cases[] = {
      {"caret", RunRange(RunPos{text, 3}, RunPos{text, 3}, 2), true, true},
      {"range", RunRange(RunPos{text, 3}, RunPos{text, 9}, 2), true, false},
      {"caret not mapped yet", RunRange(RunPos{text, 3}, RunPos{text, 3}, 2), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(view->SelectRunRange(c.selection));
    // Drops what the view derived from the range but leaves the range itself, as after
    // SetSelectionUnmapped.
    if (!c.mapped) view->GetViewSelection()->ResetViewSide();
    view->OnEditBegin(none, &descriptor);
    EXPECT_EQ(view->WasSelectionCollapsedAtEdit(), c.collapsed);
    view->OnEditEnd();
  }
}

TEST_F(ViewEditUpkeepTest, ACharacterTypedAtACaretLaysOutOnlyAsFarAsTheCaretsBlock) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  // The space after the 1 keeps the search from stopping at "Paragraph 10" or "Paragraph 100".
  ASSERT_TRUE(view->PlaceCaret(RunPos{FindText(doc_->GetBodyRun(), u"Paragraph 1 "), 0}));
  // Only the caret's block is laid out when the character comes.
  view->ResetLayout();
  CClientDC32 dc(view);
  view->PrepareDC32(&dc, nullptr);
  // The cursor is -1 after a reset, so 0 means that layout has got to the first block and no
  // further.
  ASSERT_EQ(view->LayoutUntil(&dc, 1), 1);
  ASSERT_EQ(list->cursor, 0);
  ASSERT_TRUE(view->GetViewSelection()->IsValid());
  view->SendMessage(WM_CHAR, 'x', 1);
  EXPECT_EQ(counter.Count(kTypedTextOpcode), 1);
  EXPECT_EQ(list->cursor, 0) << "the band below waits for the paint and idle time";
  // The paint after the character lays the visible band out.
  view->InvalidateAll();
  // UpdateWindow sends the paint at once instead of leaving it in the queue, so the cursor can be
  // read on the next line.
  view->UpdateWindow();
  EXPECT_GT(list->cursor, 0);
}

}  // namespace
