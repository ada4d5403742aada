// What the view keeps after edits on real pages: only the touched blocks
// are laid out again, a rebuild makes later markings wait for it, image
// maps are found by name or id and dropped by every edit, an edit of table
// decorations refills the table's geometry, and the server markup bracket
// holds the layout for its length.
#include <vector>

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/paint/rect.h"

namespace {

class ViewEditsTest : public ViewWindowTest {
 protected:
  // Depth first, each child tested before its own descendants, so the first match in document
  // order wins. The run passed in is never tested itself; null when nothing below it matches.
  static ::Run* FindTag(::Run* run, int tag) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->kind == RUN_ELEMENT && child->tag == tag) return child;
      if (child->IsContainer())
        if (::Run* found = FindTag(child, tag)) return found;
    }
    return nullptr;
  }
};

// Records what the view tells its maps.
class EditRecordingImageMap : public ViewImageMap {
 public:
  // OnEdit logs the edit's opcode and Empty logs -1 into one list, so the list shows the order of
  // the calls as well as their number.
  EditRecordingImageMap(Run* run, const CString& name, int codePage) : ViewImageMap(run, name, codePage) {}
  void OnEdit(const RunRange&, int editKind) override { calls.push_back(editKind); }
  void Empty() override { calls.push_back(-1); }
  static std::unique_ptr<ViewImageMap> Make(Run* run, const CString& name, int codePage) {
    return std::make_unique<EditRecordingImageMap>(run, name, codePage);
  }
  // Static, because the view owns the maps and destroys them during the edit, while the log is
  // read after it. A test has to clear it before use.
  static inline std::vector<int> calls;
};

// Item pointers stand for identity here: a block that was laid out again would hold other items.
// The edit goes into paragraph 100 of 200, far from the first and last blocks that are compared.
TEST_F(ViewEditsTest, AnEditInTheBodyLaysOutOnlyTheBlocksItTouched) {
  WriteLongPage("long.html", 200);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  ASSERT_TRUE(list->complete);
  const int last = list->BlockCount() - 1;
  ASSERT_GT(last, 10);
  ViewItem* lastItem = list->Block(last)->items.front();
  ViewItem* firstItem = list->Block(0)->items.front();
  const int rebuilds = view->RebuildCount();
  ::Run* text = FindText(doc_->GetBodyRun(), u"Paragraph 100 ");
  ASSERT_NE(text, nullptr);
  // Both ends are at offset 0, so the text is inserted and replaces nothing.
  RunRange at(RunPos{text, 0}, RunPos{text, 0}, 2);
  ASSERT_EQ(doc_->InsertText(at, u"New ", 4), S_OK);
  double_.RunIdleUntilDone();
  // An edit inside the list marks only the range it maps onto; the reset and rebuild are for
  // ranges that cannot be mapped inside.
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  EXPECT_TRUE(list->complete);
  // Blocks away from the edit keep their items.
  EXPECT_EQ(list->Block(last)->items.front(), lastItem);
  EXPECT_EQ(list->Block(0)->items.front(), firstItem);
  EXPECT_NE(SourceOf(*doc_).find("New Paragraph 100 "), std::string::npos);
}

TEST_F(ViewEditsTest, AnEditInATableCellLaysOutTheTablesBlockWithoutARebuild) {
  std::string page =
      "<html><head><title>Cells</title></head><body><p>Before</p>"
      "<table border=\"1\"><tr><td>Cell one</td><td>Cell two</td></tr></table>";
  // The paragraphs put many blocks between the table and the last one, whose item must outlive the
  // edit.
  for (int i = 0; i < 40; ++i) page += "<p>After " + std::to_string(i) + "</p>";
  WritePage("cells.html", page + "</body></html>");
  CorvelView* view = Open("cells.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  const int last = list->BlockCount() - 1;
  ViewItem* lastItem = list->Block(last)->items.front();
  const int rebuilds = view->RebuildCount();
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell two");
  ASSERT_NE(cell, nullptr);
  RunRange at(RunPos{cell, 0}, RunPos{cell, 0}, 2);
  ASSERT_EQ(doc_->InsertText(at, u"Wide ", 5), S_OK);
  double_.RunIdleUntilDone();
  // Growing a cell's text may change the size of the table, yet it must not cost the page its
  // layout.
  EXPECT_EQ(view->RebuildCount(), rebuilds);
  EXPECT_TRUE(list->complete);
  EXPECT_EQ(list->Block(last)->items.front(), lastItem);
  EXPECT_NE(SourceOf(*doc_).find("Wide Cell two"), std::string::npos);
}

TEST_F(ViewEditsTest, AfterAMarkingThatForcesARebuildTheNextChangesNothingUntilIt) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewBlockList* list = view->GetBlockList();
  ::Run* body = doc_->GetBodyRun();
  // The whole BODY does not fall inside the block list, so MarkEditedRange ends in its default
  // case: it sets rebuildPending_ and resets the layout, which leaves the cursor at -1.
  RunRange wholeBody;
  wholeBody.SetRunSpan(body, body);
  view->MarkEditedRange(wholeBody);
  EXPECT_EQ(list->cursor, -1) << "the layout was reset";
  ::Run* text = FindText(body, u"The bakery was opened");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(view->FindImageMap(u"missing") == nullptr);
  // This map has no MAP element behind it; it is there so that the next marking has something to
  // drop.
  view->CreateNamedImageMap(u"kept");
  // Three characters of text could normally be patched. With a rebuild pending, MarkEditedRange
  // drops the maps first and then returns, so the cursor stays at -1.
  view->MarkEditedRange(RunRange(RunPos{text, 0}, RunPos{text, 3}, 2));
  EXPECT_EQ(list->cursor, -1);
  EXPECT_EQ(view->ImageMapCount(), 0) << "maps go even while a rebuild waits";
  const int rebuilds = view->RebuildCount();
  EXPECT_EQ(view->DoPendingLayout(), 1);
  // Two markings, one rebuild.
  EXPECT_EQ(view->RebuildCount(), rebuilds + 1);
  double_.RunIdleUntilDone();
  EXPECT_TRUE(list->complete);
}

// MarkEditedRange compares the edited range with the span of the waiting table and forgets the
// table unless the range is inside or equal.
TEST_F(ViewEditsTest, AnEditInsideTheTableWaitingForItsRelayoutKeepsItWaitingOneOutsideCancelsIt) {
  WritePage("pending.html",
            "<html><body><table border=\"1\"><tr><td>Cell one</td><td>Cell two</td></tr></table>"
            "<p>After the table.</p></body></html>");
  CorvelView* view = Open("pending.html");
  ASSERT_NE(view, nullptr);
  ::Run* cell = FindText(doc_->GetBodyRun(), u"Cell one");
  ::Run* other = FindText(doc_->GetBodyRun(), u"Cell two");
  ::Run* after = FindText(doc_->GetBodyRun(), u"After the table");
  ASSERT_TRUE(cell && other && after);
  // Offset 4 is just after "Cell", so the typed letters give "Cellxy one" and leave the table
  // waiting for its relayout.
  ASSERT_TRUE(view->PlaceCaret(RunPos{cell, 4}));
  Type(view, "xy");
  double_.RunIdleUntilDone();
  PumpUntilIdle();
  ::Run* table = view->GetPendingTableRun();
  ASSERT_NE(table, nullptr);
  // The other cell counts as inside too, since the comparison is with the whole table and not with
  // the cell typed into. This marking has to come before the one outside, which clears the waiting
  // table.
  view->MarkEditedRange(RunRange(RunPos{other, 0}, RunPos{other, 4}, 2));
  EXPECT_EQ(view->GetPendingTableRun(), table) << "inside the table";
  view->MarkEditedRange(RunRange(RunPos{after, 0}, RunPos{after, 5}, 2));
  EXPECT_EQ(view->GetPendingTableRun(), nullptr) << "outside it";
}

// FindImageMap drops a leading "#", looks through the maps it already holds, and then searches the
// page by name and after that by id. A map found on the page is created and kept, so the second
// lookup of "m" gives the same pointer.
TEST_F(ViewEditsTest, ImageMapsAreFoundByNameOrIdAndEveryEditDropsThem) {
  WritePage("maps.html",
            "<html><head><title>Maps</title></head><body><p>Text</p>"
            "<map name=\"m\"><area shape=\"rect\" coords=\"0,0,5,5\" href=\"a.html\"></map>"
            "<map id=\"ByID\"></map></body></html>");
  CorvelView* view = Open("maps.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ViewImageMap* map = view->FindImageMap(u"#m");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->MapRun(), FindTag(doc_->GetBodyRun(), TAG_MAP));
  EXPECT_EQ(view->FindImageMap(u"m"), map);
  ViewImageMap* upper = view->FindImageMap(u"M");
  ASSERT_NE(upper, nullptr) << "the page is searched without case";
  // Only the elements are compared, because the lookup may answer with a second map object for the
  // same MAP.
  EXPECT_EQ(upper->MapRun(), map->MapRun());
  ViewImageMap* byId = view->FindImageMap(u"byid");
  ASSERT_NE(byId, nullptr);
  // No MAP has this name, so the search by id finds the second element, "ByID" matching "byid"
  // without case.
  EXPECT_NE(byId->MapRun(), map->MapRun());
  EXPECT_EQ(view->FindImageMap(u"none"), nullptr);

  // An edit drops every map, telling each of the edit first.
  SetImageMapMaker(&EditRecordingImageMap::Make);
  EditRecordingImageMap::calls.clear();
  // Maps made before the maker was set do not record anything. They have to go, or the next lookup
  // would return one of them.
  view->DeleteImageMaps();
  ASSERT_NE(view->FindImageMap(u"m"), nullptr);
  ::Run* text = FindText(doc_->GetBodyRun(), u"Text");
  RunRange at(RunPos{text, 0}, RunPos{text, 0}, 2);
  ASSERT_EQ(doc_->InsertText(at, u"A ", 2), S_OK);
  // The maker is put back before the checks, so that a failed one does not leave it set and the
  // lookup at the end gets an ordinary map again.
  SetImageMapMaker(nullptr);
  EXPECT_EQ(view->ImageMapCount(), 0);
  // Must stop the test when it fails, since the two entries are indexed next.
  ASSERT_GE(EditRecordingImageMap::calls.size(), 2u);
  EXPECT_EQ(EditRecordingImageMap::calls[0], kInsertTextOpcode);
  EXPECT_EQ(EditRecordingImageMap::calls[1], -1);
  // Dropping the map does not touch the MAP element, so the next lookup builds a new map from the
  // page.
  ViewImageMap* again = view->FindImageMap(u"m");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->MapRun(), FindTag(doc_->GetBodyRun(), TAG_MAP));
}

// The begin call saves a range and opens an edit, and the end call commits that range and closes
// the edit. Both must be given the same quiet value: with it set, neither OnEditBegin nor
// OnEditEnd runs, and a mixed pair would leave the hold count off by one.
TEST_F(ViewEditsTest, TheServerMarkupBracketHoldsTheLayoutAndGivesTheSelectionBack) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  // Copied, since the view's own range is written again when the bracket ends.
  const RunRange selection = view->GetViewSelection()->range;
  const int holds = view->GetHoldCount();
  ::Run* text = FindText(doc_->GetBodyRun(), u"The bakery was opened");
  RunRange saved;
  EXPECT_EQ(view->BeginServerMarkupUpdate(RunRange(RunPos{text, 0}, RunPos{text, 3}, 2), &saved, false), 1);
  EXPECT_EQ(saved, selection);
  EXPECT_EQ(view->GetHoldCount(), holds + 1);
  EXPECT_EQ(view->EndServerMarkupUpdate(saved, false), 1);
  EXPECT_EQ(view->GetHoldCount(), holds);
  EXPECT_EQ(view->GetViewSelection()->range, selection);
  // Quiet brackets take no hold.
  view->BeginServerMarkupUpdate(RunRange(RunPos{text, 0}, RunPos{text, 3}, 2), &saved, true);
  EXPECT_EQ(view->GetHoldCount(), holds);
  view->EndServerMarkupUpdate(saved, true);
  EXPECT_EQ(view->GetHoldCount(), holds);
  // A range the document named that the view could not show is the one
  // kept.
  ::Run* title = FindTag(doc_->GetRootRun(), TAG_TITLE);
  ASSERT_NE(title, nullptr);
  const RunRange named(RunPos{title, kOffsetBefore}, RunPos{title, kOffsetAfter}, 2);
  // OnSelectionCommitted keeps the range as given in remappedRange_ but moves the selection's ends
  // into the BODY. The two now differ, and that difference makes the next begin call save the
  // named range instead of the selection.
  view->OnSelectionCommitted(named);
  ASSERT_FALSE(view->GetViewSelection()->range == named);
  view->BeginServerMarkupUpdate(RunRange(RunPos{text, 0}, RunPos{text, 3}, 2), &saved, true);
  EXPECT_EQ(saved, named);
  view->EndServerMarkupUpdate(saved, true);
}

}  // namespace

// The work is in two steps: marking the range only sets the record's changed flag, and the end of
// the edit clears it and reads the geometry again.
TEST_F(ViewEditsTest, AnEditOfTableDecorationsRefillsTheTablesGeometryWhenItEnds) {
  WritePage("geometry.html",
            "<html><body><p>Before</p><table border=\"1\" width=\"300\"><tr><td>Cell one</td><td>Cell two</td>"
            "</tr></table><p>After the table.</p></body></html>");
  CorvelView* view = Open("geometry.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  ::Run* table = FindTag(doc_->GetBodyRun(), TAG_TABLE);
  ASSERT_NE(table, nullptr);
  TableGeometry* geometry = view->GetTableGeometry(table);
  ASSERT_NE(geometry, nullptr);
  // A copy to compare with, because the record's rectangle is overwritten in each pass.
  const RECT laidOut = geometry->outerRect;
  RunRange whole;
  whole.SetRunSpan(table, table);
  struct Case {
    int opcode;
    bool refilled;
  };
  // 202 sets a background colour (a table decoration); 122 types text.
  for (const Case c : {Case{122, false}, Case{202, true}}) {
    // All four edges are negative, so the laid-out box cannot be mistaken for this one.
    geometry->outerRect = RECT{-5, -5, -1, -1};
    // MarkEditedRange takes no opcode and reads the view's current edit kind, so the edit is
    // opened through the document first.
    ASSERT_EQ(doc_->BeginEdit(whole, EditDescriptor(c.opcode)), S_OK);
    // The range equals the table's own span, which counts just as a table inside the range does,
    // so the opcode alone decides between the two cases.
    view->MarkEditedRange(whole);
    EXPECT_EQ(geometry->changed, c.refilled ? 1 : 0) << c.opcode;
    doc_->EndEdit();
    EXPECT_EQ(geometry->changed, 0);
    // Nothing is expected of the rectangle after typed text, because the flag was never set and no
    // refill is due.
    if (c.refilled) {
      EXPECT_TRUE(EqualRect(&geometry->outerRect, &laidOut)) << c.opcode;
    }
  }
}
