#include "engine/layout/boxes/view_item_box.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// Box metrics by run, as a page's style sheet would give them.
class MetricsResolver : public ViewStyleResolver {
 public:
  BoxMetrics GetBoxMetrics(Run* run, int, int) override { return metrics[run]; }
  int GetDisplayClass(Run*) override { return 3; }
  std::map<Run*, BoxMetrics> metrics;
};

struct BoxPage {
  TestTree tree;
  ::Run* top = tree.Element(tree.Top(), TAG_DIV);
  MetricsResolver resolver;
  ViewBlockList list{POINT{0, 0}};
  ViewItemBoxRoot root{&list, POINT{0, 0}, top};
  BlockLayoutContext ctx;

  BoxPage() {
    list.width = 400;
    root.SetRun(top, 400);
    ctx.list = &list;
    ctx.resolver = &resolver;
  }
  ViewItemBox* Open(ViewItemBox* in, ::Run* run, const BoxMetrics& m) {
    resolver.metrics[run] = m;
    auto* box = new ViewItemBox(in, -1, run);
    box->Place(&ctx);
    return box;
  }
};

BoxMetrics Margins(int top, int bottom) {
  BoxMetrics m;
  m.margins = {0, top, 0, bottom};
  return m;
}

TEST(ViewItemBox, StackedMarginsCollapse) {
  struct Case {
    int bottom, top, gap;
  } cases[] = {{20, 10, 20}, {-5, 10, 5}, {0, 0, 0}, {-5, -8, -8}};
  for (const Case& c : cases) {
    BoxPage page;
    ViewItemBox* a = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), Margins(0, c.bottom));
    a->GrowBottom(a->rect.top + 30);  // its content
    ViewItemBox* b = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), Margins(c.top, 0));
    EXPECT_EQ(a->GetBorderRect().bottom, 30);
    EXPECT_EQ(b->GetBorderRect().top - a->GetBorderRect().bottom, c.gap) << c.bottom << " / " << c.top;
  }
}

TEST(ViewItemBox, DeclaredWidthInBothBoxModels) {
  for (int legacy : {0, 1}) {
    const int saved = ViewItem::DefaultLegacyBoxModel;
    ViewItem::DefaultLegacyBoxModel = legacy;
    BoxPage page;
    BoxMetrics m;
    m.width = 200;
    m.paddings = {10, 10, 10, 10};
    m.borders = {2, 2, 2, 2};
    m.margins = {5, 0, 0, 0};
    ViewItemBox* div = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), m);
    const RECT border = div->GetBorderRect();
    EXPECT_EQ(border.left, 5);
    EXPECT_EQ(border.right - border.left, legacy ? 200 : 224);
    EXPECT_EQ(div->contentWidth, legacy ? 176 : 200);
    EXPECT_EQ(div->GetContentRect().top, 12) << "below the top border and padding";
    ViewItem::DefaultLegacyBoxModel = saved;
  }
}

TEST(ViewItemBox, HeightsGrowUpThroughLastChildrenAndEmptyBoxesGo) {
  BoxPage page;
  BoxMetrics outerMetrics;
  outerMetrics.paddings = {0, 4, 0, 6};
  outerMetrics.borders = {0, 1, 0, 1};
  ViewItemBox* outer = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), outerMetrics);
  ViewItemBox* inner = page.Open(outer, page.tree.Element(outer->run, TAG_P), Margins(0, 0));
  EXPECT_EQ(inner->rect.top, 1 + 4);
  inner->GrowBottom(inner->rect.top + 40);
  EXPECT_EQ(outer->rect.bottom, 5 + 40 + 6) << "the last child pushes its parent's padding down";
  int margins[2] = {0, 0};
  page.resolver.metrics[inner->run] = Margins(0, 9);
  inner->margins.bottom = 9;
  outer->margins.bottom = 3;
  outer->TrailingMargins(margins);
  EXPECT_EQ(margins[0], 3) << "the bottom padding and border keep the child's margin inside";
  outer->padding.bottom = outer->borders.bottom = 0;
  margins[0] = margins[1] = 0;
  outer->TrailingMargins(margins);
  EXPECT_EQ(margins[0], 9) << "without them it meets the parent's";
  // A box left without children leaves its parent and goes, up to the root.
  ViewItemBox* leaf = page.Open(inner, page.tree.Element(inner->run, TAG_DIV), Margins(0, 0));
  ViewItemBox* only = page.Open(leaf, page.tree.Element(leaf->run, TAG_DIV), Margins(0, 0));
  leaf->RemoveChild(only, &page.root, 1);
  delete only;
  EXPECT_EQ(page.root.Children().size(), 0u) << "the emptied chain went with it";
}

TEST(ViewItemBox, ShiftsFollowFirstAndLastChildrenUpTheTree) {
  BoxPage page;
  ViewItemBox* before = page.Open(&page.root, page.tree.Element(page.top, TAG_P), Margins(0, 0));
  before->GrowBottom(before->rect.top + 20);
  ViewItemBox* outer = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), Margins(0, 0));
  ViewItemBox* inner = page.Open(outer, page.tree.Element(outer->run, TAG_DIV), Margins(0, 0));
  inner->GrowBottom(inner->rect.top + 30);
  ViewItemBox* after = page.Open(outer, page.tree.Element(outer->run, TAG_DIV), Margins(0, 0));
  after->GrowBottom(after->rect.top + 10);
  const RECT root0 = page.root.rect, outer0 = outer->rect, inner0 = inner->rect, after0 = after->rect;
  const POINT down{0, 7};

  // The inner box is its parent's first child, the parent not the root's.
  inner->ShiftTop(&down);
  EXPECT_EQ(inner->rect.top, inner0.top + 7);
  EXPECT_EQ(outer->rect.top, outer0.top + 7);
  EXPECT_EQ(page.root.rect.top, root0.top);
  // Not the last child: its bottom moves alone.
  inner->ShiftBottom(&down);
  EXPECT_EQ(inner->rect.bottom, inner0.bottom + 7);
  EXPECT_EQ(outer->rect.bottom, outer0.bottom);
  // The last child's bottom carries its parent's and the root's.
  after->ShiftBottom(&down);
  EXPECT_EQ(after->rect.bottom, after0.bottom + 7);
  EXPECT_EQ(outer->rect.bottom, outer0.bottom + 7);
  EXPECT_EQ(page.root.rect.bottom, root0.bottom + 7);
  // A middle child's top moves nothing above it.
  after->ShiftTop(&down);
  EXPECT_EQ(after->rect.top, after0.top + 7);
  EXPECT_EQ(outer->rect.top, outer0.top + 7);
}

// A cell reaches down to its lowest child, not only its last. The bottoms of
// the children before the line in it are kept from line to line; a kept
// child that moves or goes, or one put in before it, makes them go.
TEST(ViewItemBox, KeptBottomsOfACellFollowItsChildren) {
  BoxPage page;
  ViewItemBox* cell = page.Open(&page.root, page.tree.Element(page.top, TAG_TD), Margins(0, 0));
  auto open = [&](int index, int height) {
    ::Run* run = page.tree.Element(cell->run, TAG_DIV);
    page.resolver.metrics[run] = Margins(0, 0);
    auto* box = new ViewItemBox(cell, index, run);
    box->Place(&page.ctx);
    ViewItemBox* content = page.Open(box, page.tree.Element(run, TAG_P), Margins(0, 0));
    content->GrowBottom(content->rect.top + height);
    return content;
  };
  ViewItemBox* tall = open(-1, 10);
  ViewItemBox* last = open(-1, 10);
  tall->GrowBottom(tall->rect.top + 100);  // past the box after it, as a float reaches
  const int lowest = tall->GetBorderRect().bottom;
  ASSERT_GT(lowest, last->box->GetBorderRect().bottom);
  last->SettleChildrenBeforeLine();
  EXPECT_EQ(cell->ContentBottom(0), lowest);
  EXPECT_EQ(cell->ContentBottom(0), lowest) << "kept";

  tall->MoveDown(30);
  EXPECT_EQ(cell->ContentBottom(0), lowest + 30) << "a kept child moved";

  last->SettleChildrenBeforeLine();
  EXPECT_EQ(cell->ContentBottom(0), lowest + 30);
  ViewItemBox* first = open(0, 300);
  EXPECT_EQ(cell->ContentBottom(0), first->GetBorderRect().bottom) << "a child came in before the kept ones";

  last->SettleChildrenBeforeLine();
  EXPECT_EQ(cell->ContentBottom(0), first->GetBorderRect().bottom);
  ViewItemBox* wrapper = first->box;
  cell->RemoveChild(wrapper, &page.root, 0);
  delete wrapper;
  EXPECT_EQ(cell->ContentBottom(0), lowest + 30) << "a kept child went";

  // A kept bottom never outlives the tree's next change, whichever it is.
  last->SettleChildrenBeforeLine();
  const bool saved = ViewItemBox::checkSettledBottoms;
  ViewItemBox::checkSettledBottoms = true;
  EXPECT_EQ(cell->ContentBottom(0), lowest + 30);
  ViewItemBox::checkSettledBottoms = saved;
}

}  // namespace

namespace {

// Children put at the end and in between are each found at their own place,
// the first as well as the last, and a box of another parent at none.
TEST(ViewItemBox, ChildrenAreFoundWhereTheyStand) {
  BoxPage page;
  ViewItemBox* parent = page.Open(&page.root, page.tree.Element(page.top, TAG_DIV), Margins(0, 0));
  for (int i = 0; i < 5; ++i) page.Open(parent, page.tree.Element(parent->run, TAG_P), Margins(0, 0));
  for (const int at : {0, 3, 6}) {
    auto* box = new ViewItemBox(parent, at, page.tree.Element(parent->run, TAG_P));
    ASSERT_EQ(parent->Children()[static_cast<size_t>(at)], box) << at;
  }
  for (size_t i = 0; i < parent->Children().size(); ++i)
    EXPECT_EQ(parent->IndexOf(parent->Children()[i]), static_cast<int>(i)) << i;
  EXPECT_EQ(page.root.IndexOf(parent), 0);
  EXPECT_EQ(parent->IndexOf(&page.root), -1);
}

}  // namespace
