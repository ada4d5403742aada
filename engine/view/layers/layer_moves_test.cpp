// Layers moved and resized in a real view and checked in the saved page:
// units kept, markup attributes kept, the grid's reach, overlap limits and
// the style rule that places a layer; and the length texts and obstacle
// geometry on their own.
#include <string>

#include "engine/view/layers/layer_length_text.h"
#include "engine/view/layers/layer_obstacles.h"
#include "engine/view/layers/layer_test_support.h"

namespace {

// Opens small pages in a view, moves or resizes a layer, saves the page and searches the saved
// text. Saved writes and rereads the file, TagOf cuts one start tag out of it, and Has looks for a
// fragment. Many checks accept two spellings, since a style may print with or without a space
// after the colon and attribute names in either case. The last two tests need no page and call the
// length functions and LayerObstacles directly.
class LayerMovesTest : public LayerViewTest {
 protected:
  std::string Saved() {
    // Every call saves to the same file, so text from before an edit must be kept in a variable. A
    // failed save is reported, but the file is still read.
    EXPECT_TRUE(doc_->OnSaveDocument(CString(pl::FromUtf8(SitePath("layers.html")))));
    return pl::ReadFileBytes(SitePath("layers.html"));
  }
  static std::string TagOf(const std::string& page, const std::string& id) {
    // Matches the id only in double quotes, then widens to the nearest "<" before and ">" after
    // it. An id not in the page gives an empty string.
    const size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    const size_t open = page.rfind('<', at);
    return page.substr(open, page.find('>', at) - open + 1);
  }
  // The edit's layout and layer upkeep.
  void Settle() {
    double_.RunIdleUntilDone();
    PumpUntilIdle();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(LayerMovesTest, AStyleLayerKeepsItsUnitAndTheMoveIsOneUndoableEdit) {
  ASSERT_NE(OpenBody("<div id=\"a\" style=\"position:absolute; left:2cm; top:10px; width:50px; height:50px\">"
                     "x</div>"),
            nullptr);
  EditCounter edits;
  EditListenerNode* listening = nullptr;
  ASSERT_TRUE(SUCCEEDED(doc_->AddListener(&edits, 0, &listening)));
  const std::string before = TagOf(Saved(), "a");
  CVLMLayerNode* node = NodeOf(u"a");
  ASSERT_NE(node, nullptr);
  // Read before the move, because the edit drops the node.
  const int x = node->x;
  Layers()->MoveLayer(RunOf(u"a"), POINT{100, 100}, POINT{101, 100}, POINT{101, 100});
  const std::string tag = TagOf(Saved(), "a");
  // 2 cm is 75.6 pixels at 96 per inch; one pixel on is 2.011 cm.
  ASSERT_EQ(x, 75);
  EXPECT_TRUE(Has(tag, "left: 2.011cm") || Has(tag, "left:2.011cm")) << tag;
  EXPECT_FALSE(Has(tag, "px;  top")) << tag;
  EXPECT_TRUE(Has(tag, "top:10px") || Has(tag, "top: 10px")) << tag;
  // 50 is the opcode MoveLayer puts on its edit. LEFT and TOP are written through nested edits of
  // their own, yet the drag counts once.
  EXPECT_EQ(edits.Count(50), 1);
  doc_->RemoveListener(&edits);
  // One undo has to bring back both properties, which is why the whole tag is compared.
  ASSERT_TRUE(SUCCEEDED(doc_->Undo(RunRange(), 0)));
  EXPECT_EQ(TagOf(Saved(), "a"), before);
}

TEST_F(LayerMovesTest, AMarkupLayerPlacedByPageXKeepsItInsideItsParent) {
  ASSERT_NE(OpenBody("<layer id=\"outer\" left=\"100\" top=\"100\" width=\"300\" height=\"300\">"
                     "<layer id=\"inner\" pagex=\"150\" pagey=\"160\" width=\"20\" height=\"20\"></layer></layer>"),
            nullptr);
  // 150 + 5 and 160 + 7 are written as they are. Counted from the parent at 100, the results would
  // be 55 and 67.
  Layers()->MoveLayer(RunOf(u"inner"), POINT{0, 0}, POINT{5, 7}, POINT{5, 7});
  const std::string tag = TagOf(Saved(), "inner");
  EXPECT_TRUE(Has(tag, "pagex=\"155\"") || Has(tag, "PAGEX=\"155\"")) << tag;
  EXPECT_TRUE(Has(tag, "pagey=\"167\"") || Has(tag, "PAGEY=\"167\"")) << tag;
  // A LEFT beside PAGEX would give the layer two horizontal positions.
  EXPECT_FALSE(Has(tag, "left") || Has(tag, "LEFT")) << tag;
  // The outer one moves by LEFT, relative to nothing.
  Layers()->MoveLayer(RunOf(u"outer"), POINT{0, 0}, POINT{-20, 0}, POINT{-20, 0});
  const std::string outer = TagOf(Saved(), "outer");
  EXPECT_TRUE(Has(outer, "left=\"80\"") || Has(outer, "LEFT=\"80\"")) << outer;
}

TEST_F(LayerMovesTest, TheGridSnapsBelowFivePixelsAndNotAtFive) {
  ASSERT_NE(OpenBody("<div id=\"a\" style=\"position:absolute; left:40px; top:40px; width:50px; height:50px\">"
                     "</div>"),
            nullptr);
  view_->GetGrid().settings.snap = true;
  // Asks the grid for a line near 300 instead of assuming its spacing.
  const int line = view_->GetGrid().SnapX(300);
  const int row = view_->GetGrid().SnapY(300);
  struct Case {
    int offset;
    int expected;
  };
  // Four pixels either side reach the line, five do not. The row check reuses the expected
  // horizontal shift.
  for (const Case c : {Case{4, line}, Case{-4, line}, Case{5, line + 5}, Case{-5, line - 5}}) {
    const POINT snapped = view_->SnapToGrid(POINT{line + c.offset, row + c.offset});
    EXPECT_EQ(snapped.x, c.expected) << c.offset;
    EXPECT_EQ(snapped.y, row + (c.expected - line)) << c.offset;
  }
  // A move that ends 3 pixels right of a line lands on it.
  CVLMLayerNode* node = NodeOf(u"a");
  ASSERT_NE(node, nullptr);
  // Worked out from the node's place, so the layer ends at line + 3 wherever it started.
  const int dx = line + 3 - node->x;
  Layers()->MoveLayer(RunOf(u"a"), POINT{0, 0}, POINT{dx, 0}, POINT{dx, 0});
  const std::string tag = TagOf(Saved(), "a");
  const std::string left = std::to_string(line) + "px";
  EXPECT_TRUE(Has(tag, "left: " + left) || Has(tag, "left:" + left)) << tag;
  view_->GetGrid().settings.snap = false;
  // With snapping off, even a point one pixel from a line comes back unchanged.
  EXPECT_EQ(view_->SnapToGrid(POINT{line + 1, row + 1}).x, line + 1);
}

TEST_F(LayerMovesTest, ALeftHandleResizeStopsAtTheNeighbourWhenOverlapsArePrevented) {
  ASSERT_NE(OpenBody("<div id=\"n\" style=\"position:absolute; left:10px; top:20px; width:100px; height:100px\">"
                     "</div><div id=\"a\" style=\"position:absolute; left:150px; top:20px; width:100px; "
                     "height:100px\"></div>"),
            nullptr);
  // The flag is set before BeginOverlapCheck, and ConstrainResize has to follow that call.
  view_->SetPreventOverlapsFlag(true);
  ::Run* run = RunOf(u"a");
  view_->BeginOverlapCheck(run);
  // The left edge dragged 200 pixels left, as the layer item tracks it.
  RECT deltas{-200, 0, 0, 0};
  view_->ConstrainResize(run, &deltas);
  // The neighbour ends at 10 + 100 = 110 and the layer starts at 150, which leaves 40 pixels. At
  // the view, a left delta is negative towards the left, unlike in the manager's ResizeLayer.
  EXPECT_EQ(deltas.left, -40);
  view_->ResizeLayer(run, deltas);
  const std::string tag = TagOf(Saved(), "a");
  EXPECT_TRUE(Has(tag, "left: 110px") || Has(tag, "left:110px")) << tag;
  // The width grows by the same 40, which keeps the right edge at 250.
  EXPECT_TRUE(Has(tag, "width: 140px") || Has(tag, "width:140px")) << tag;
  EXPECT_TRUE(Has(tag, "top: 20px") || Has(tag, "top:20px")) << tag;
}

TEST_F(LayerMovesTest, WithCtrlAResizeStartsFromTheSpecifiedHeight) {
  ASSERT_NE(OpenBody("<layer id=\"a\" left=\"40\" top=\"40\" width=\"50\" height=\"30\">"
                     "<img src=\"none.gif\" width=\"20\" height=\"200\"></layer>"),
            nullptr);
  CVLMLayerNode* node = NodeOf(u"a");
  ASSERT_NE(node, nullptr);
  const int drawn = node->GetRect().bottom - node->GetRect().top;
  // The image must make the layer taller than its 30, or both starting heights would be the same
  // and the test would show nothing.
  ASSERT_GT(drawn, 30);
  // ResizeLayer reads the key state itself, so the call has to run while Ctrl is held.
  WithModifier(view_, Qt::Key_Control, Qt::ControlModifier, [&] {
    Layers()->ResizeLayer(RunOf(u"a"), RECT{0, 0, 0, 10}, RECT{0, 0, 0, 10});
  });
  EXPECT_TRUE(Has(TagOf(Saved(), "a"), "height=\"40\"")) << TagOf(Saved(), "a");
  // Lets layout finish, so the second resize measures the layer as it is drawn after the first.
  Settle();
  // Without Ctrl the drawn height is the start.
  Layers()->ResizeLayer(RunOf(u"a"), RECT{0, 0, 0, 10}, RECT{0, 0, 0, 10});
  // The earlier measurement still holds: a specified 40 is less than the 200-pixel image needs.
  EXPECT_TRUE(Has(TagOf(Saved(), "a"), "height=\"" + std::to_string(drawn + 10) + "\"")) << TagOf(Saved(), "a");
}

TEST_F(LayerMovesTest, ALayerPlacedByAnIdRuleOfThePagesSheetChangesTheRule) {
  ASSERT_NE(OpenBody("<div id=\"a\">x</div>",
                     "<style>#a { position:absolute; left:30px; top:40px; width:50px; height:50px }</style>"),
            nullptr);
  Layers()->MoveLayer(RunOf(u"a"), POINT{0, 0}, POINT{10, 5}, POINT{10, 5});
  const std::string page = Saved();
  // Cuts the rule from its selector to the closing brace, so a match elsewhere in the page does
  // not count.
  const std::string rule = page.substr(page.find("#a"), page.find('}', page.find("#a")) - page.find("#a"));
  EXPECT_TRUE(Has(rule, "left:40px") || Has(rule, "left: 40px")) << rule;
  // Both parts of a diagonal move reach the rule.
  EXPECT_TRUE(Has(rule, "top:45px") || Has(rule, "top: 45px")) << rule;
  // The sheet's rule took the change, so no STYLE attribute may appear on the tag.
  EXPECT_FALSE(Has(TagOf(page, "a"), "style")) << TagOf(page, "a");
}

TEST(LayerLengthText, UnitsAreReadFromTheNumbersSuffixAndFormattedInThem) {
  struct UnitCase {
    const char16_t* written;
    const char16_t* unit;
  };
  // Case is ignored and text after the unit is allowed, but the suffix must be a whole unit:
  // "2inch" is not "in". Keywords and percentages fall back to px.
  for (const UnitCase c :
       {UnitCase{u"2cm", u"cm"}, UnitCase{u"1.5in", u"in"}, UnitCase{u"-3MM", u"mm"}, UnitCase{u"2pc", u"pc"},
        UnitCase{u"12pt !important", u"pt"}, UnitCase{u"inherit", u"px"}, UnitCase{u"auto", u"px"},
        UnitCase{u"30px", u"px"}, UnitCase{u"50%", u"px"}, UnitCase{u"2inch", u"px"}})
    EXPECT_EQ(std::u16string(WrittenLengthUnit(c.written)), c.unit) << pl::ToUtf8(std::u16string_view(c.written));
  struct StripCase {
    const char16_t* text;
    const char16_t* stripped;
  };
  // Zeros are cut only after a decimal point, so "100" stays whole.
  for (const StripCase c : {StripCase{u"2.500", u"2.5"}, StripCase{u"3.000", u"3"}, StripCase{u"100", u"100"},
                            StripCase{u"0.010", u"0.01"}})
    EXPECT_EQ(StripTrailingZeros(CString(c.text)), CString(c.stripped));
  EXPECT_EQ(FormatPixelsInUnit(96, u"in", 96), CString(u"1in"));
  EXPECT_EQ(FormatPixelsInUnit(76, u"cm", 96), CString(u"2.011cm"));
  // 48 of 96 pixels is half an inch, which is 36 points.
  EXPECT_EQ(FormatPixelsInUnit(48, u"pt", 96), CString(u"36pt"));
  EXPECT_EQ(FormatPixelsInUnit(41, u"px", 96), CString(u"41px"));
}

TEST(LayerObstaclesGeometry, SortedInsertionMovesAndResizes) {
  LayerObstacles obstacles;
  obstacles.Add(RECT{100, 0, 200, 100});
  obstacles.Add(RECT{100, 0, 200, 100});
  obstacles.Add(RECT{0, 300, 50, 400});
  // The second rectangle equals the first and is not stored again.
  EXPECT_EQ(obstacles.Count(), 2);
  EXPECT_TRUE(obstacles.Overlaps(RECT{150, 50, 160, 60}, true));
  // An obstacle wholly inside counts only when strict.
  EXPECT_FALSE(obstacles.Overlaps(RECT{90, -10, 210, 110}, false));
  EXPECT_TRUE(obstacles.Overlaps(RECT{90, -10, 210, 110}, true));
  // Sharing an edge is no overlap: this one starts at 200, where the obstacle ends.
  EXPECT_FALSE(obstacles.Overlaps(RECT{200, 0, 250, 100}, true));

  // A 40-pixel square moved right into the first obstacle backs off to
  // touch it: shorter than passing it.
  POINT moved{70, 10};
  // At 70 the square would reach 110, 10 pixels into the obstacle. Going back to 60 costs 10,
  // going on to 200 would cost 130.
  obstacles.ResolveMove(POINT{0, 10}, &moved, RECT{0, 10, 40, 50});
  EXPECT_EQ(moved.x, 60);
  EXPECT_EQ(moved.y, 10);
  EXPECT_FALSE(obstacles.Overlaps(RECT{moved.x, moved.y, moved.x + 40, moved.y + 40}, true));

  // Growing the left edge stops at the obstacle's right edge; one that
  // reaches past the right edge leaves 1 pixel.
  RECT deltas{200, 0, 0, 0};
  // Growing by 200 would take the left edge from 250 to 50, across the obstacle that ends at 200,
  // so 50 is what remains.
  EXPECT_EQ(obstacles.ResolveResize(&deltas, RECT{250, 0, 350, 100}, false), 1);
  EXPECT_EQ(deltas.left, 50);
  LayerObstacles wide;
  wide.Add(RECT{0, 0, 360, 100});
  RECT all{200, 0, 0, 0};
  wide.ResolveResize(&all, RECT{250, 0, 350, 100}, false);
  // The width left after the resize, worked out from both deltas because either edge may have been
  // adjusted.
  EXPECT_EQ(350 + all.right - (250 - all.left), 1);

  // A container keeps the edges inside.
  LayerObstacles cells;
  // No obstacle is added, so the container alone sets the limit: 200 + 400 would be 600, and 500
  // leaves a delta of 300.
  cells.container = RECT{0, 0, 500, 500};
  RECT grow{0, 0, 400, 0};
  EXPECT_EQ(cells.ResolveResize(&grow, RECT{100, 100, 200, 200}, false), 1);
  EXPECT_EQ(grow.right, 300);
}

}  // namespace
