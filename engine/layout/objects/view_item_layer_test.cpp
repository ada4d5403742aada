/*
 * Checks layer anchors by laying out small pages against a fake view and then probing or dragging
 * the item. LayerPage builds the runs and LayoutWith lays them out; TestLayerView answers for the
 * one run in layerRun and records the moves and resizes it is asked for. An in-flow layer needs
 * layerRun set before LayoutWith, and each drag needs its flag set again because EndTrack clears
 * it.
 */
#include "engine/layout/objects/view_item_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/layout/lines/line_layout_test_support.h"
#include "engine/layout/objects/layout_image_test_support.h"
#include "engine/model/names/tag_ids.h"

namespace {

// A layer manager with one node per layer run, a grid and overlap
// prevention against fixed rectangles.
class TestLayerView : public RecordingView, public LayerViewHost, public ItemEditHost {
 public:
  bool LayoutLayer(Run* run, BlockLayoutContext*, POINT at, RECT* layerRect) override {
    if (run != layerRun) return false;
    node.rect = RECT{at.x, at.y, at.x + layerSize.cx, at.y + layerSize.cy};
    *layerRect = node.rect;
    return true;
  }
  bool FindLayerNode(Run* run, LayerNodeInfo* out) override {
    if (run != layerRun) return false;
    *out = node;
    return true;
  }
  // A non-empty others is the switch for overlap prevention, so clearing the list turns it off.
  bool PreventsOverlaps() override { return !others.empty(); }
  bool SnapsToGrid() override { return grid > 0; }
  POINT SnapToGrid(POINT p) override {
    // Rounds to the nearest grid line: with a grid of 10, 123 becomes 128 / 10 * 10 = 120 and 117
    // becomes 120. It needs grid above 0, which SnapsToGrid ensures for its callers.
    auto snap = [&](int v) { return (v + grid / 2) / grid * grid; };
    return POINT{snap(p.x), snap(p.y)};
  }
  void BeginOverlapCheck(Run*) override {}
  // Passes the point through, so the results show the item's own snapping and clamping alone.
  POINT ConstrainMove(Run*, POINT, POINT point) override { return point; }
  void ConstrainResize(Run*, RECT*) override {}
  bool Overlaps(Run*, const RECT& r) override {
    for (const RECT& o : others)
      if (RectsMeet(o, r)) return true;
    return false;
  }
  int SelectedLayerCount() override { return 1; }
  void MoveLayer(Run*, POINT press, POINT current, POINT, bool) override {
    moves.push_back(POINT{current.x - press.x, current.y - press.y});
  }
  void ResizeLayer(Run*, const RECT& deltas) override { resizes.push_back(deltas); }
  CorvelDoc* GetDocument() override { return nullptr; }
  bool IsKeyDown(int) override { return false; }
  void InvalidateRect(const RECT&, bool) override {}

  Run* layerRun = nullptr;
  SIZE layerSize{100, 40};
  LayerNodeInfo node;
  int grid = 0;
  std::vector<RECT> others;
  std::vector<POINT> moves;
  std::vector<RECT> resizes;
};

// A resolver that answers as for a document, so that positioned elements
// count as layers.
class DocumentResolver : public PageStyleResolver {
 public:
  DocumentResolver() : PageStyleResolver(nullptr, TestFonts(), 0, 0xFFFFFF, 0xCC0000) {}
  bool HasDocument() override { return true; }
};

// Outlives the page's list, which tells its view when it goes.
struct LayerViewHolder {
  TestLayerView layers;
  DocumentResolver layerResolver;
};

// LayerViewHolder must stay the first base: bases are destroyed in reverse order, so the view is
// still there when the list in LinePage goes.
struct LayerPage : LayerViewHolder, LinePage {
  void LayoutWith(int width, int flags) {
    layouter.renderFlags = layerResolver.displayFlags = flags;
    LayoutParams p;
    p.width = width;
    p.viewHeight = 300;
    p.resolver = &layerResolver;
    p.start.Set(body, kOffsetBefore);
    p.end.Set(body, kOffsetAfter);
    p.view = &layers;
    list.SetBlockLayouter(&layouter);
    list.SetLayoutParams(p);
    list.LayoutAll(&dc.dc);
  }
  ViewItemLayer* Anchor(::Run* run) {
    for (ViewItem* i : Items())
      if (i->run == run && i->type == kItemLayer) return static_cast<ViewItemLayer*>(i);
    return nullptr;
  }
};

TEST(LayerItems, HiddenAnchorIsZeroWideAndSelectableAtItsX) {
  TestPictureSource pictures;
  pictures.AddResource(6252, SIZE{16, 18});
  for (int flags : {0, 0x200}) {
    LayerPage page;
    page.Text(page.body, u"ab");
    ::Run* div = page.Element(page.body, TAG_PSEUDO_XLAYERDIV);
    page.Text(div, u"inside");
    page.Text(page.body, u"cd");
    page.LayoutWith(300, flags);
    ViewItemLayer* anchor = page.Anchor(div);
    ASSERT_NE(anchor, nullptr) << flags;
    EXPECT_EQ(anchor->rect.right - anchor->rect.left, flags ? 16 : 0);
    EXPECT_EQ(anchor->iconHeight, 18);
    EXPECT_EQ(anchor->baseline, 3) << "the test font's descent";
    EXPECT_EQ(anchor->IsObject(), flags ? 1 : 0);
    RECT a;
    anchor->GetAbsoluteRect(&a);
    ItemHit hit;
    // A shown anchor is probed in its middle, 8 of 16. A hidden one has width 0, and only its
    // exact left hits the object.
    anchor->HitTest(POINT{a.left + (flags ? 8 : 0), a.top}, &hit);
    EXPECT_TRUE(hit.object);
    EXPECT_EQ(hit.start, (RunPos{div, kOffsetBefore}));
    EXPECT_EQ(hit.end, (RunPos{div, kOffsetAfter}));
    if (!flags) {
      EXPECT_TRUE(anchor->ContainsPoint(anchor->rect.left, anchor->rect.top));
      EXPECT_FALSE(anchor->ContainsPoint(anchor->rect.left + 1, anchor->rect.top));
    }
  }
  // Both pages are gone by now, so the count shows that their items gave the picture back.
  EXPECT_EQ(pictures.resources[6252]->refs, 0);
}

TEST(LayerItems, InlineLayerTakesItsContentWidthAndGrowsTheLine) {
  LayerPage page;
  page.Text(page.body, u"ab");
  ::Run* ilayer = page.Element(page.body, TAG_ILAYER);
  page.Text(ilayer, u"x");
  // Must come before the layout, or LayoutLayer returns false and the item stays as wide as the
  // anchor.
  page.layers.layerRun = ilayer;
  page.LayoutWith(400, 0x200);
  ViewItemLayer* anchor = page.Anchor(ilayer);
  ASSERT_NE(anchor, nullptr);
  EXPECT_TRUE(anchor->InFlow());
  EXPECT_EQ(anchor->rect.right - anchor->rect.left, 50 + 100) << "the picture (50 without one) and the content";
  // The 50 high picture place and the descent of 3 outweigh the 40 high layer.
  EXPECT_GE(anchor->rect.bottom - anchor->rect.top, 53);
  EXPECT_EQ(page.layers.node.rect.left, anchor->AbsolutePos().x + 50);
}

TEST(LayerItems, DragsSnapSlideAndStopAtTheOppositeEdge) {
  LayerPage page;
  ::Run* div = page.Element(page.body, TAG_PSEUDO_XLAYERDIV);
  page.Text(div, u"x");
  page.layers.layerRun = div;
  page.layers.node.rect = RECT{100, 100, 200, 150};
  page.LayoutWith(400, 0);
  ViewItemLayer* anchor = page.Anchor(div);
  ASSERT_NE(anchor, nullptr);
  TestLayerView& view = page.layers;
  CDC32* dc = &page.dc.dc;
  auto drag = [&](POINT from, POINT to) {
    ASSERT_EQ(anchor->BeginTrack(dc, &from, &view), 1);
    anchor->Track(dc, &to, &view);
    anchor->EndTrack(dc, &to, &view, 0);
  };
  // A plain move.
  LayerDrag().moving = 1;
  drag(POINT{110, 110}, POINT{133, 127});
  ASSERT_EQ(view.moves.size(), 1u);
  EXPECT_EQ(view.moves[0].x, 23);
  EXPECT_EQ(view.moves[0].y, 17);
  // On a grid of 10 the top-left corner lands on the grid.
  view.grid = 10;
  LayerDrag().moving = 1;
  // MoveLayer only records, so the drag starts from 100, 100 again. The corner goes to 123, 117
  // and snaps to 120, 120, which makes the move 20, 20.
  drag(POINT{110, 110}, POINT{133, 127});
  EXPECT_EQ(view.moves[1].x, 20);
  EXPECT_EQ(view.moves[1].y, 20);
  // Against a layer below, the snapped move slides along the free axis.
  view.others = {RECT{0, 165, 400, 300}};
  LayerDrag().moving = 1;
  // The left edge goes from 123 to 120 while the top is already on the grid at 100. The bottom
  // stays at 150, above the other layer's 165.
  drag(POINT{110, 110}, POINT{133, 110});
  EXPECT_EQ(view.moves[2].x, 20);
  EXPECT_EQ(view.moves[2].y, 0);
  // The left handle cannot pass the right edge.
  view.grid = 0;
  view.others.clear();
  LayerDrag().resizing = 1;
  LayerDrag().handle = 4;
  // The pointer travels 300, but the left edge stops after 100, the width of the starting
  // rectangle.
  drag(POINT{100, 120}, POINT{400, 120});
  ASSERT_EQ(view.resizes.size(), 1u);
  EXPECT_EQ(view.resizes[0].left, 100);
  EXPECT_EQ(view.resizes[0].right, 0);
  EXPECT_EQ(LayerDrag().moving + LayerDrag().resizing, 0) << "the drag state is reset";
}

}  // namespace
