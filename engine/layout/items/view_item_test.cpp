/*
 * Checks layout items on small run trees built by hand, without loading a page. The cases cover
 * size resolution, geometry, painting, caret movement, the item registry and the stretch of the
 * document an item covers. Most tests follow one path: build a tree, make a TestTextItem, fill in
 * the fields the method reads, call it and compare. Many loop over a table of cases and print the
 * case's index or name on failure. The registry is shared by the whole program, so its test has to
 * set up and clean up the codes it uses.
 */
#include "engine/layout/items/view_item.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/layout/items/cell_base.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/layout_test_support.h"
#include "engine/layout/styles/layout_role.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// Answers nothing but its run, which is what size resolution asks a cell for. The run belongs to
// the tree and must outlive the cell.
class TestCell : public CellBase {
 public:
  explicit TestCell(Run* cellRun) : run_(cellRun) {}
  ::Run* GetCellRun() override { return run_; }

 private:
  ::Run* run_;
};

struct SizeCase {
  // A null width or height leaves the attribute off the image, which differs from an attribute
  // with empty text.
  const char16_t* width;
  const char16_t* height;
  // Puts the list inside a cell, which turns on the cap of 100% for widths.
  bool inCell;
  int keepAspect;
  int clientHeight;
  int wantWidth;
  int wantHeight;
};

// The rows pair each fallback with a value that does count. 150% of 200 gives 300 in the open and
// 200 in a cell, and with keepAspect a width of 100 gives a height of 20 * 100 / 50 = 40. A height
// of 50% gives 150 from a client height of 300, but the natural 20 when the client height is 0.
TEST(ViewItemSize, WidthAndHeightAttributesResolveAgainstTheContainer) {
  // Natural size 50 x 20; the item's box is 200 wide; the view's client
  // height is given per case.
  const SizeCase cases[] = {
      {u"0", nullptr, false, 0, 300, 50, 20},      {u"abc", nullptr, false, 0, 300, 50, 20},
      {u"", nullptr, false, 0, 300, 50, 20},       {u"  ", nullptr, false, 0, 300, 50, 20},
      {u"0%", nullptr, false, 0, 300, 50, 20},     {u"-5%", nullptr, false, 0, 300, 50, 20},
      {u" 120 ", nullptr, false, 0, 300, 120, 20}, {u"50%", nullptr, false, 0, 300, 100, 20},
      {u"150%", nullptr, true, 0, 300, 200, 20},   {u"150%", nullptr, false, 0, 300, 300, 20},
      {u"100", nullptr, false, 1, 300, 100, 40},   {nullptr, u"40", false, 1, 300, 100, 40},
      {nullptr, u"50%", false, 0, 0, 50, 20},      {nullptr, u"50%", false, 0, 300, 50, 150},
      {nullptr, u"abc", false, 0, 300, 50, 20},
  };
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* cellRun = tree.Element(body, TAG_TD);
  // The TD has no HEIGHT, so the cell does not replace the container height.
  TestCell cell(cellRun);
  for (const SizeCase& c : cases) {
    ::Run* img = tree.EmptyTag(body, TAG_IMG);
    if (c.width) img->SetAttribute(ATTR_WIDTH, c.width, nullptr);
    if (c.height) img->SetAttribute(ATTR_HEIGHT, c.height, nullptr);
    RecordingView view;
    view.clientHeight = c.clientHeight;
    ViewBlockList list(POINT{0, 0});
    list.view = &view;
    if (c.inCell) list.layoutCell = &cell;
    ViewItemBoxRoot root(&list, POINT{0, 0}, body);
    // Percentage widths resolve against this value. No CSS height is set on the box, so percentage
    // heights use the view's client height.
    root.contentWidth = 200;
    TestTextItem item(nullptr, POINT{0, 0}, &root, -1);
    BlockLayoutContext ctx;
    ctx.list = &list;
    int w = 0;
    int h = 0;
    EXPECT_EQ(item.ResolveSize(img, 1, 1, c.keepAspect, &ctx, 50, 20, &w, &h), 1);
    EXPECT_EQ(w, c.wantWidth) << "width " << (c.width ? "set" : "none") << " case " << (&c - cases);
    EXPECT_EQ(h, c.wantHeight) << "case " << (&c - cases);
    list.view = nullptr;
  }
}

// A natural width of 0 would be the divisor when the height is scaled from the given width of 100,
// so the natural height of 20 has to come back unscaled. The null context also shows that
// attributes resolve without a list or a resolver.
TEST(ViewItemSize, KeepAspectWithoutNaturalWidthKeepsTheNaturalHeight) {
  TestTree tree;
  ::Run* img = tree.EmptyTag(tree.Top(), TAG_IMG);
  img->SetAttribute(ATTR_WIDTH, u"100", nullptr);
  TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
  int w = 0;
  int h = 0;
  item.ResolveSize(img, 1, 1, 1, nullptr, 0, 20, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 20);
}

// The list's origin, the block's and the item's rectangle add up: left is 5 + 0 + 10 = 15 and top
// is 7 + 30 + 2 = 39.
TEST(ViewItemGeometry, AbsolutePositionsAddUpTheParentChain) {
  ViewBlockList list(POINT{5, 7});
  ViewBlock block(&list, POINT{0, 30});
  TestTextItem item(&block, POINT{0, 0}, nullptr, -1);
  item.SetRect({10, 2, 60, 18});
  RECT r;
  item.GetAbsoluteRect(&r);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 39);
  EXPECT_EQ(r.right, 65);
  EXPECT_EQ(r.bottom, 55);
  // The list's own origin of 5, 7 is left out, so top is 30 + 2 = 32.
  item.GetRectIn(&r, &block);  // in the list's coordinates
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 32);
  // Only the block moves. The item's absolute top goes from 39 to 49 because it is worked out from
  // the parents when asked.
  block.MoveBy(0, 10);
  EXPECT_EQ(item.AbsolutePos().y, 49);
}

TEST(ViewItemGeometry, ZeroWidthItemHasNoExtentAroundTheBaseline) {
  TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
  item.SetRect({4, 0, 4, 16});
  item.baseline = 3;
  int above = 9;
  // Starting at 9 shows that the call writes zeros, and does not just leave the values alone.
  int below = 9;
  item.GetAscentDescent(9, 9, &above, &below);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
  // Once the item has a width, its height of 16 is split at the baseline: 3 below and 16 - 3 = 13
  // above.
  item.SetRect({4, 0, 14, 16});
  item.GetAscentDescent(9, 9, &above, &below);
  EXPECT_EQ(above, 13);
  EXPECT_EQ(below, 3);
}

// Align 1 stays put, 2 moves by the whole slack, 3 by half of it rounded up, so 5 gives 3, and 4
// by the justify offset. A floating item does not move even with align 2.
TEST(ViewItemGeometry, AlignmentMovesInFlowItemsBySlack) {
  struct {
    int align;
    int placement;
    int slack;
    int moved;
  } cases[] = {{1, kPlacementInFlow, 5, 0}, {2, kPlacementInFlow, 5, 5}, {3, kPlacementInFlow, 5, 3},
               {3, kPlacementInFlow, 0, 0}, {4, kPlacementInFlow, 5, 7}, {2, kPlacementFloatLeft, 5, 0}};
  for (const auto& c : cases) {
    TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
    item.SetRect({10, 0, 20, 16});
    item.align = c.align;
    item.placement = c.placement;
    BlockLayoutContext ctx;
    ctx.slack = c.slack;
    // Differs from every slack value in the table, so a move of 7 can only come from this field.
    ctx.justifyOffset = 7;
    item.AlignInLine(&ctx, 0);
    EXPECT_EQ(item.rect.left, 10 + c.moved) << "align " << c.align;
    // The item keeps its x in step with the left edge of its rectangle.
    EXPECT_EQ(item.x, item.rect.left);
  }
}

TEST(ViewItemDrawing, AnItemIsPaintedOncePerDeviceContext) {
  TestFontDC first;
  first.dc.BeginDraw();
  TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
  item.SetRect({10, 10, 50, 26});
  // The first call answers 1 and also marks the item as drawn for this device context, so asking
  // again gives 0. A caller must therefore ask once per paint and keep the answer.
  EXPECT_EQ(item.NeedsDraw(&first.dc), 1);
  EXPECT_EQ(item.NeedsDraw(&first.dc), 0);
  // Emptied so that the check below sees only what FillRect writes.
  first.log.clear();
  item.FillRect(&first.dc, RGB(255, 0, 0));
  EXPECT_TRUE(first.log.empty()) << "FillRect skips an item already drawn into this DC";
  first.dc.EndDraw();

  TestFontDC second;
  second.dc.BeginDraw();
  // The mark belongs to one device context, so a new one paints the item again.
  EXPECT_EQ(item.NeedsDraw(&second.dc), 1);
  item.SetRect({1000, 1000, 1010, 1010});
  // A fresh device context is needed here: the item carries no mark for it, so the answer of 0 can
  // only come from the rectangle lying outside the clip box.
  TestFontDC third;
  third.dc.BeginDraw();
  EXPECT_EQ(item.NeedsDraw(&third.dc), 0) << "outside the clip box";
  third.dc.EndDraw();
  second.dc.EndDraw();
}

TEST(ViewItemKinds, CaretStopsAndTypeTests) {
  // Having no item at all counts as a caret stop.
  EXPECT_EQ(ViewItem::IsCaretStop(nullptr, 0), 1);
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* img = tree.EmptyTag(body, TAG_IMG);
  TestTextItem text(nullptr, POINT{0, 0}, nullptr, -1);
  text.run = tree.Text(body, u"a");
  EXPECT_EQ(text.IsCaretStop(0), 0) << "a text item that placed characters answers HoldsCaret";

  struct Plain : TestTextItem {
    using TestTextItem::TestTextItem;
  };
  Plain object(nullptr, POINT{0, 0}, nullptr, -1);
  object.type = kItemGraphic;
  object.run = img;
  EXPECT_EQ(object.IsCaretStop(0), 0) << "in-flow IMG";
  // The same image becomes a caret stop once it floats, so placement decides here and not the tag.
  object.placement = kPlacementFloatLeft;
  EXPECT_EQ(object.IsCaretStop(0), 1);
  // A built-in object in the flow is content; a layer is when it is
  // positioned relatively, or when layers are shown as content.
  Plain builtIn(nullptr, POINT{0, 0}, nullptr, -1);
  builtIn.type = kItemKwObject;
  builtIn.run = tree.EmptyTag(body, kKwObjectTag);
  EXPECT_EQ(builtIn.IsCaretStop(0), 0) << "KWOBJECT";
  Plain layer(nullptr, POINT{0, 0}, nullptr, -1);
  layer.type = kItemLayer;
  layer.run = tree.Element(body, TAG_DIV);
  EXPECT_EQ(layer.IsCaretStop(0), 1);
  // Flag 0x200 makes the layer count as content, so it stops being a caret stop.
  EXPECT_EQ(layer.IsCaretStop(0x200), 0);
  // The flags go back to 0 for the next check, so the attribute alone has to change the answer.
  layer.run->internalAttrs.SetString(ATTR_RELATIVELY_POSITIONED, u"1");
  EXPECT_EQ(layer.IsCaretStop(0), 0) << "relatively positioned";

  // A run inside the rendered copy of server markup is translated.
  ::Run* host = tree.Element(body, TAG_DIV);
  ::Run* copy = tree.Text(tree.Nest(host), u"rendered");
  text.run = copy;
  EXPECT_EQ(text.IsTranslated(), 1);
  // In this mode the copied text does not answer to the text type, and its source is the element
  // that holds the copy, since the copied run has no place of its own in the source.
  NestedWalkModeScope sourceView(0);
  EXPECT_FALSE(text.IsType(kItemText));
  EXPECT_EQ(text.GetSourceRun(), host);
  // Opened while the first scope is still alive, so it overrides that one until the test ends. The
  // same item now answers as text.
  NestedWalkModeScope laidOut(1);
  EXPECT_TRUE(text.IsType(kItemText));
}

// Follows a type code through its life: registered once, refused when taken, made into items, and
// removed again.
TEST(ViewItemRegistry, MakesItemsByTypeCode) {
  TestItemRegistration registration;
  ViewItemRegistry& registry = ViewItemRegistry::Instance();
  // The table library's tests in this program register its class for
  // themselves; this case is of a registry without it.
  registry.Unregister(kItemTable);
  EXPECT_TRUE(registry.Has(kItemText));
  EXPECT_FALSE(registry.Has(kItemTable));
  EXPECT_FALSE(registry.Register(kItemText, [](CorvelLayerPos*, POINT, ViewItemBox*, int) -> std::unique_ptr<ViewItem> {
    return nullptr;
  })) << "a code keeps its first class";
  // Neither 99 nor -1 is accepted as a code. The maker is not the reason, since it registers under
  // another code below.
  EXPECT_FALSE(registry.Register(99, &TestTextItem::Make));
  EXPECT_FALSE(registry.Register(-1, &TestTextItem::Make));
  // A maker whose class carries another code is refused at Make.
  constexpr int kUnusedCode = 19;
  // Registering succeeds because the class behind a maker shows only when an item is made. Make
  // then finds the text code where 19 was asked for, returns null and must not leave the item in
  // the box it was built into.
  EXPECT_TRUE(registry.Register(kUnusedCode, &TestTextItem::Make));
  ViewItemBoxRoot root(nullptr, POINT{0, 0}, nullptr);
  EXPECT_EQ(registry.Make(kUnusedCode, nullptr, POINT{0, 0}, &root, -1), nullptr);
  EXPECT_TRUE(root.Children().empty()) << "the refused item left its box";
  // The registry outlives this test, so the borrowed code is given back.
  registry.Unregister(kUnusedCode);

  std::unique_ptr<ViewItem> item = registry.Make(kItemText, nullptr, POINT{3, 4}, &root, -1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->type, kItemText);
  EXPECT_EQ(item->x, 3);
  EXPECT_EQ(item->box, &root);
  // A code without a maker gives null.
  EXPECT_EQ(registry.Make(kItemTable, nullptr, POINT{0, 0}, nullptr, -1), nullptr);
  // Destroying the item also takes it out of its box, so the box is not left with a dangling
  // child.
  item.reset();
  EXPECT_TRUE(root.Children().empty());
}

}  // namespace

namespace {

TEST(ViewItemStretch, ContainsPosition) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* ul = tree.Element(body, TAG_UL);
  ::Run* li = tree.Element(ul, TAG_LI);
  ::Run* text = tree.Text(li, u"hello world");
  ::Run* after = tree.Text(body, u"tail");

  TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
  item.run = text;
  struct {
    ::Run* startRun;
    int startOffset;
    ::Run* posRun;
    int posOffset;
    // With 1 the start itself is outside the range, with 0 it is inside; the first four cases
    // differ only in that and in the run.
    int exact;
    int want;
  } cases[] = {
      {li, 1, li, 1, 1, 0},      {li, 1, li, 1, 0, 1},     {ul, 0, ul, 0, 1, 0},
      {ul, 0, ul, 0, 0, 1},      {text, 2, text, 4, 1, 1}, {text, 2, text, 1, 1, 0},
      {text, 2, after, 1, 1, 0}, {ul, 0, text, 3, 1, 1},   {ul, 0, li, kOffsetInsideEnd, 1, 1},
  };
  // Start and end are set anew for each case because one item serves them all.
  for (const auto& c : cases) {
    item.start.Set(c.startRun, c.startOffset);
    item.end.Set(text, 8);
    // The inside end of the LI comes after offset 8 of its text, so the cases that start at the UL
    // need a range reaching past the whole list.
    if (c.startRun == ul) item.end.Set(ul, kOffsetAfter);
    RunPos pos;
    pos.Set(c.posRun, c.posOffset);
    EXPECT_EQ(item.ContainsPosition(&pos, c.exact), c.want) << "case " << (&c - cases);
  }
  item.start.Set(text, 2);
  item.end.Set(text, 8);
  // The end follows the same rule as the start: outside when exact, inside otherwise.
  RunPos atEnd = item.end;
  EXPECT_EQ(item.ContainsPosition(&atEnd, 1), 0) << "a text item's end is not inside";
  EXPECT_EQ(item.ContainsPosition(&atEnd, 0), 1);
}

}  // namespace

namespace {

// The item spans x from 10 to 30 on the second line. Up and down pick the side nearer to the goal
// column, whose middle is 20, so 20 and 12 land before the item and 26 and 28 after it. Left and
// right go by the caret's own x and answer 0 when the caret already stands on that side.
TEST(ViewItemCaret, ArrowKeysPutTheCaretBeforeOrAfterAnItem) {
  TestTree tree;
  ::Run* body = tree.Element(tree.Top(), TAG_BODY);
  ::Run* span = tree.Element(body, TAG_DIV);
  ::Run* table = tree.Element(body, TAG_TABLE);
  ViewBlockList list(POINT{0, 0});
  // The list and the block take over what is handed to InsertBlock and AddItem; nothing here
  // deletes it.
  auto* block = new ViewBlock(&list, POINT{0, 0});
  list.InsertBlock(0, block);
  block->dirty = 0;
  auto* above = new TestTextItem(block, POINT{0, 0}, nullptr, -1);
  above->SetRect({0, 0, 20, 16});
  above->line = 0;
  auto* item = new TestTextItem(block, POINT{0, 0}, nullptr, -1);
  item->SetRect({10, 16, 30, 32});
  item->line = 1;
  item->run = span;
  block->AddItem(above);
  block->AddItem(item);
  ViewItemCursor at{&list, 0, 1};

  struct {
    int key;
    int cx;
    int cy;
    int goal;
    // 0 means the key is not handled, as for 0x41; the caret and position are then not looked at.
    int moved;
    int caretX;
    int offset;
  } cases[] = {
      {kKeyUp, 15, 40, 20, 1, 10, kOffsetInsideStart},  // goal exactly midway: before
      {kKeyUp, 15, 40, 26, 1, 30, kOffsetAfter},
      {kKeyUp, 35, 40, 26, 1, 30, kOffsetAfter},  // caret right of the item
      {kKeyLeft, 30, 16, 0, 1, 10, kOffsetInsideStart},
      {kKeyLeft, 10, 16, 0, 0, 0, 0},  // already before it
      {kKeyRight, 10, 16, 0, 1, 30, kOffsetAfter},
      {kKeyRight, 30, 16, 0, 0, 0, 0},
      {kKeyDown, 20, 0, 12, 1, 10, kOffsetInsideStart},
      {kKeyDown, 20, 0, 28, 1, 30, kOffsetAfter},
      {0x41, 20, 16, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // MoveCaret takes the goal by pointer, so each case hands it a copy and the table stays
    // constant.
    int goal = c.goal;
    RECT caret{};
    RunPos pos;
    EXPECT_EQ(item->MoveCaret(&at, c.key, 0, c.cx, c.cy, &goal, &caret, &pos), c.moved) << "case " << (&c - cases);
    if (!c.moved) continue;
    EXPECT_EQ(caret.left, c.caretX) << "case " << (&c - cases);
    // The caret rectangle has no width, so both edges sit on the same x.
    EXPECT_EQ(caret.right, c.caretX);
    EXPECT_EQ(pos.run, span);
    EXPECT_EQ(pos.offset, c.offset) << "case " << (&c - cases);
  }
  // Before a TABLE the caret stands outside it; never into generated content.
  item->run = table;
  RECT caret{};
  RunPos pos;
  int goal = 0;
  // The same key and caret gave kOffsetInsideStart with the DIV. With a TABLE the position lies
  // outside the element.
  ASSERT_EQ(item->MoveCaret(&at, kKeyLeft, 0, 30, 16, &goal, &caret, &pos), 1);
  EXPECT_EQ(pos.offset, kOffsetBefore);
  // Both keys moved the caret with these coordinates before, so this field alone makes them answer
  // 0.
  item->insideObjectElement = 1;
  EXPECT_EQ(item->MoveCaret(&at, kKeyLeft, 0, 30, 16, &goal, &caret, &pos), 0);
  EXPECT_EQ(item->MoveCaret(&at, kKeyRight, 0, 10, 16, &goal, &caret, &pos), 0);
  // The item is alone on its line, so first and last index are both 1, and index 0 on the line
  // above is not counted.
  EXPECT_EQ(item->FirstIndexOnLine(&at), 1);
  EXPECT_EQ(item->LastIndexOnLine(&at), 1);
}

// Inverting turns black into white and, done again, white into black, so a second call with the
// same rectangle removes the frame without a saved background. Pixel 5, 5 lies on the frame's
// corner and 20, 20 well inside it.
TEST(ViewItemDrawing, TheXorFrameErasesItselfWhenDrawnTwice) {
  TestFontDC dc;
  RECT r{5, 5, 40, 30};
  ViewItem::DrawXorFrame(&dc.dc, &r, nullptr);
  EXPECT_EQ(::GetPixel(dc.dc.m_hDC, 5, 5), RGB(255, 255, 255)) << "the black bitmap inverted under the frame";
  ViewItem::DrawXorFrame(&dc.dc, &r, nullptr);
  EXPECT_EQ(::GetPixel(dc.dc.m_hDC, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(dc.dc.m_hDC, 20, 20), RGB(0, 0, 0)) << "the inside is left alone";
}

}  // namespace

namespace {

// The item's end passes what shows nothing after it, up to the end of a
// paragraph; a quotation's end does not stop it.
TEST(ViewItemStretch, CloseUpPassesWhatShowsNothing) {
  // The expected end names runs that exist only once the page is built, so each case works it out
  // while building.
  struct Case {
    const char* name;
    // Given to the resolver; 0x8 is the bit under which a comment shows.
    int displayFlags;
    // Builds the page and answers the item's run and the end expected.
    std::function<RunPos(TestTree&, ::Run* body, ::Run** itemRun)> build;
  };
  const Case cases[] = {
      {"blanks, a hidden comment and a division's end", 0,
       [](TestTree& t, ::Run* body, ::Run** item) {
         ::Run* div = t.Element(body, TAG_DIV);
         *item = t.Element(div, TAG_SPAN);
         // The blank, the hidden comment and the end of the DIV are all passed. The end stops
         // there because the paragraph that follows holds text.
         t.Text(div, u" \n ");
         t.Directive(div, u"<!-- note -->");
         t.Text(t.Element(body, TAG_P), u"next");
         return RunPos{div, kOffsetAfter};
       }},
      {"a word stops it", 0,
       [](TestTree& t, ::Run* body, ::Run** item) {
         *item = t.Element(body, TAG_SPAN);
         // The text opens with a blank, but the word behind it holds back the whole run, so the
         // end does not move into the blank.
         t.Text(body, u" word");
         return RunPos{*item, kOffsetAfter};
       }},
      {"a shown comment stops before itself", 0x8,
       [](TestTree& t, ::Run* body, ::Run** item) {
         *item = t.Element(body, TAG_SPAN);
         t.Text(body, u" ");
         ::Run* note = t.Directive(body, u"<!-- note -->");
         // The blank is passed and the end lands on the comment's own start.
         return RunPos{note, 0};
       }},
      {"a paragraph's end stops it", 0,
       [](TestTree& t, ::Run* body, ::Run** item) {
         ::Run* p = t.Element(body, TAG_P);
         *item = t.Element(p, TAG_SPAN);
         // This blank would be passed if the search got here, so the expected end after the P
         // proves that the paragraph's end stops it.
         t.Text(body, u" ");
         t.Element(body, TAG_DIV);
         return RunPos{p, kOffsetAfter};
       }},
      {"a quotation's end goes on", 0,
       [](TestTree& t, ::Run* body, ::Run** item) {
         ::Run* quote = t.Element(body, TAG_BLOCKQUOTE);
         *item = t.Element(quote, TAG_SPAN);
         ::Run* blank = t.Text(body, u" ");
         // Supplies the word that stops the search, so the end rests after the blank and outside
         // the quotation.
         t.Text(t.Element(body, TAG_P), u"next");
         return RunPos{blank, kOffsetAfter};
       }},
      {"an empty element stops it", 0,
       [](TestTree& t, ::Run* body, ::Run** item) {
         *item = t.Element(body, TAG_SPAN);
         // An IMG has no text but still shows, so the end stays right after the item.
         t.EmptyTag(body, TAG_IMG);
         return RunPos{*item, kOffsetAfter};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree;
    ::Run* body = tree.Element(tree.Top(), TAG_BODY);
    ::Run* itemRun = nullptr;
    // Must come before the item is set up, since build also fills in itemRun.
    const RunPos want = c.build(tree, body, &itemRun);
    ViewStyleResolver resolver;
    resolver.displayFlags = c.displayFlags;
    BlockLayoutContext ctx;
    ctx.resolver = &resolver;
    // Lies past every expected end, so the limit is not what stops any case.
    ctx.endPos.Set(body, kOffsetAfter);
    TestTextItem item(nullptr, POINT{0, 0}, nullptr, -1);
    item.run = itemRun;
    // The end starts right after the item's run, which is also the answer for the cases that do
    // not move.
    item.end.Set(itemRun, kOffsetAfter);
    item.CloseUp(&ctx);
    EXPECT_EQ(item.end, want);
  }
}

}  // namespace

namespace {

// body > [before..., {#CUSTOMOBJ} > IMG, after...]: a caret after (or before)
// the image leaves the object when only what shows nothing lies between the
// object and the BODY's edge.
TEST(ViewItemStretch, CaretSnapsPastACustomObject) {
  // What stands on one side of the custom object, between it and the edge of the BODY.
  enum Tail { kNothing, kBlank, kWord, kHiddenInput, kScript, kTable };
  struct Case {
    const char* name;
    Tail after;
    Tail before;
    int caretOffset;  // on the image
    int flags;
    int wantOffset;  // on the object; 9 when the caret stays
  };
  // In the first six cases the word before the object blocks the backward search, so only the
  // forward one can move the caret. The last case turns this round, and the caret lands at offset
  // 0 of the object.
  const Case cases[] = {
      {"blank after", kBlank, kWord, kOffsetAfter, 0, kOffsetAfter},
      {"a word after", kWord, kWord, kOffsetAfter, 0, 9},
      {"a hidden field after", kHiddenInput, kWord, kOffsetAfter, 0, kOffsetAfter},
      {"a hidden script after", kScript, kWord, kOffsetAfter, 0, kOffsetAfter},
      {"a shown script after", kScript, kWord, kOffsetAfter, kShowScripts, 9},
      {"a table after", kTable, kWord, kOffsetAfter, 0, 9},
      {"nothing before", kWord, kNothing, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree;
    ::Run* body = tree.Element(tree.Top(), TAG_BODY);
    // Appends to the BODY, so it has to be called before and after the object is made to get the
    // runs in order.
    auto add = [&](Tail t) {
      switch (t) {
        case kBlank: tree.Text(body, u"  "); break;
        case kWord: tree.Text(body, u"word"); break;
        // Written in capitals to show that the TYPE is compared without regard to case.
        case kHiddenInput: tree.EmptyTag(body, TAG_INPUT)->SetAttribute(ATTR_TYPE, u"HIDDEN", nullptr); break;
        case kScript: tree.Text(tree.Element(body, TAG_SCRIPT), u"x = 1;"); break;
        // The table is empty and still stops the search, because entering it is enough.
        case kTable: tree.Element(body, TAG_TABLE); break;
        case kNothing: break;
      }
    };
    add(c.before);
    ::Run* object = tree.Element(body, TAG_PSEUDO_CUSTOMOBJ);
    ::Run* img = tree.EmptyTag(object, TAG_IMG);
    add(c.after);
    ViewStyleResolver resolver;
    RunPos pos{img, c.caretOffset};
    ViewItem::SnapPastCustomObject(&pos, c.flags, &resolver);
    if (c.wantOffset == 9)
      EXPECT_EQ(pos, (RunPos{img, c.caretOffset}));
    else
      EXPECT_EQ(pos, (RunPos{object, c.wantOffset}));
  }
  // An object holding only blanks: both searches find it; the backward one
  // wins only when it passed fewer runs.
  for (const bool blankBefore : {false, true}) {
    TestTree tree;
    ::Run* body = tree.Element(tree.Top(), TAG_BODY);
    // The blank lengthens the way on one side by one run, so the caret should leave by the other
    // side.
    if (blankBefore) tree.Text(body, u" ");
    ::Run* object = tree.Element(body, TAG_PSEUDO_CUSTOMOBJ);
    ::Run* inside = tree.Text(object, u"  ");
    if (!blankBefore) tree.Text(body, u" ");
    RunPos pos{inside, 1};
    ViewStyleResolver resolver;
    ViewItem::SnapPastCustomObject(&pos, 0, &resolver);
    // With the blank before the object the way forward is shorter and the caret goes after it.
    // With the blank after it the backward search passes fewer runs and the caret goes to offset
    // 0.
    EXPECT_EQ(pos, (RunPos{object, blankBefore ? kOffsetAfter : 0})) << blankBefore;
  }
}

}  // namespace
