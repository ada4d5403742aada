// The view's lookups on real pages: the block at a page y (on complete and
// incomplete pages), the left margin of the line-margin test, and where a
// drawing tool's point may go.
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/view_test_window.h"
#include "platform/win/system/system_info.h"

namespace {

class ViewLookupsTest : public ViewWindowTest {
 protected:
  // The block whose band holds the list y, by walking every block.
  static int BlockByWalk(const ViewBlockList* list, int y) {
    for (int i = 0; i <= list->cursor; ++i)
      if (y < list->Block(i)->bounds.bottom) return i;
    return list->cursor;
  }
};

TEST_F(ViewLookupsTest, TheBlockAtAYOnACompleteAndAnIncompletePage) {
  WriteLongPage("long.html", 600);
  CorvelView* view = Open("long.html");
  ASSERT_NE(view, nullptr);
  ViewBlockList* list = view->GetBlockList();
  ASSERT_FALSE(list->complete);
  ASSERT_GE(list->cursor, 2);
  const int top = list->AbsolutePos().y;
  int pastEnd = -1;
  // Above the first block's bottom, negative too, is block 0.
  for (const int y : {-500, top - 1, top, top + list->Block(0)->bounds.bottom - 1}) {
    EXPECT_EQ(view->FindBlockAtY(y, &pastEnd, false), 0) << y;
    EXPECT_EQ(pastEnd, 0);
  }
  // A block's bottom belongs to the next block; every y agrees with a walk.
  EXPECT_EQ(view->FindBlockAtY(top + list->Block(1)->bounds.bottom, nullptr, false), 2);
  for (int y = 0; y < list->Block(list->cursor)->bounds.bottom; y += 7)
    ASSERT_EQ(view->FindBlockAtY(top + y, nullptr, false), BlockByWalk(list, y)) << y;

  // Beyond the laid-out part: the last laid-out block, or more layout.
  const int laidOut = list->cursor;
  const int far = top + list->Block(laidOut)->bounds.bottom + 400;
  EXPECT_EQ(view->FindBlockAtY(far, &pastEnd, false), laidOut);
  EXPECT_EQ(pastEnd, 0);
  EXPECT_EQ(list->cursor, laidOut);
  const int found = view->FindBlockAtY(far, &pastEnd, true);
  EXPECT_GT(list->cursor, laidOut);
  EXPECT_EQ(found, BlockByWalk(list, far - top));
  EXPECT_LT(far - top, list->Block(found)->bounds.bottom);
  EXPECT_EQ(pastEnd, 0);

  // At the end of a complete page: the last block, past the end.
  double_.RunIdleUntilDone();
  ASSERT_TRUE(list->complete);
  const int end = top + list->Block(list->cursor)->bounds.bottom;
  EXPECT_EQ(view->FindBlockAtY(end, &pastEnd, true), list->cursor);
  EXPECT_EQ(pastEnd, 1);
}

TEST_F(ViewLookupsTest, ANothingLaidOutPageHasNoBlockAndAZeroMarginCountsAsOne) {
  WritePage("flush.html",
            "<html><head><title>F</title></head><body style=\"margin-left:0\"><p>Flush</p></body></html>");
  CorvelView* flush = Open("flush.html");
  ASSERT_NE(flush, nullptr);
  double_.RunIdleUntilDone();
  EXPECT_EQ(flush->GetLeftMarginAtLeast1(), 1);
  flush->ResetLayout();
  int pastEnd = -1;
  EXPECT_EQ(flush->FindBlockAtY(10, &pastEnd, true), -1);
  EXPECT_EQ(pastEnd, 0);
  CloseAll();
  WritePage("wide.html",
            "<html><head><title>W</title></head><body style=\"margin-left:20px\"><p>Wide</p></body></html>");
  CorvelView* view = Open("wide.html");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetLeftMarginAtLeast1(), 20);
}

TEST_F(ViewLookupsTest, RenderFlagsShowThePreferredInvisiblesUnlessVisualAidsAreHidden) {
  WritePage("flags.html", "<html><head><title>F</title></head><body><p>Flags</p></body></html>");
  CorvelView* view = Open("flags.html");
  ASSERT_NE(view, nullptr);
  ViewServices& services = GetViewServices();
  const auto installed = services.invisiblesMask;
  struct Case {
    const char* name;
    bool preferences;
    bool show;
    bool hideAids;
    unsigned flags;
  } cases[] = {
      {"preferred invisibles shown", true, true, false, 0x80200005u},
      {"invisibles off", true, false, false, 0x200000u},
      {"visual aids hidden", true, true, true, 0x200000u},
      {"no preferences", false, true, false, 0x80200000u},
      {"no preferences, aids hidden", false, true, true, 0x200000u},
  };
  for (const Case& c : cases) {
    services.invisiblesMask = nullptr;
    if (c.preferences) services.invisiblesMask = [](bool wanted) -> DWORD { return wanted ? 0x80000005u : 0u; };
    view->SetShowInvisibleElements(c.show);
    view->SetHideAllVisualAids(c.hideAids);
    EXPECT_EQ(static_cast<unsigned>(view->GetRenderFlags()), c.flags) << c.name;
  }
  // Showing the invisibles lays the page out with the flags; a change of
  // the preferences reaches the layout with the system colours.
  services.invisiblesMask = [](bool wanted) -> DWORD { return wanted ? 0x80000005u : 0u; };
  view->SetHideAllVisualAids(false);
  view->SetShowInvisibleElements(false);
  view->SetShowInvisibleElements(true);
  EXPECT_EQ(static_cast<unsigned>(view->GetStyleResolver()->displayFlags), 0x80200005u);
  services.invisiblesMask = [](bool wanted) -> DWORD { return wanted ? 0x80000041u : 0u; };
  view->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(static_cast<unsigned>(view->GetStyleResolver()->displayFlags), 0x80200041u);
  services.invisiblesMask = installed;
}

TEST_F(ViewLookupsTest, ADrawingPointStaysInsideTheTableAndSnapsOnlyWithoutAlt) {
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  view->GetGrid().settings.snap = true;
  TableGeometry table;
  table.outerRect = table.gridRect = RECT{100, 100, 400, 300};
  table.border = 2;
  table.cellSpacing = 0;
  const int line = view->GetGrid().SnapX(250);
  const int row = view->GetGrid().SnapY(200);
  POINT near{line + 3, row + 3};
  view->ConstrainDrawingPoint(&near, &table);
  EXPECT_EQ(near.x, line);
  EXPECT_EQ(near.y, row);

  POINT held{line + 3, row + 3};
  POINT outside{50, 500};
  WithModifier(view, Qt::Key_Alt, Qt::AltModifier, [&] {
    view->ConstrainDrawingPoint(&held, &table);
    view->ConstrainDrawingPoint(&outside, &table);
  });
  EXPECT_EQ(held.x, line + 3);
  EXPECT_EQ(held.y, row + 3);
  // Pulled inside the table less its border.
  EXPECT_EQ(outside.x, 102);
  EXPECT_EQ(outside.y, 298);

  // Without a table a point keeps out of the page margins.
  view->GetGrid().settings.snap = false;
  int left = 0, top = 0, right = 0, bottom = 0;
  view->GetPageMargins(&left, &top, &right, &bottom);
  POINT corner{0, 0};
  view->ConstrainDrawingPoint(&corner, nullptr);
  EXPECT_EQ(corner.x, left);
  EXPECT_EQ(corner.y, top);
}

TEST_F(ViewLookupsTest, DrawingALayoutTableOnAPageWithoutOneStartsAtTheContentsTopLeft) {
  double_.trackingMode = 8;
  CorvelView* view = Open("about.html");
  ASSERT_NE(view, nullptr);
  double_.RunIdleUntilDone();
  const POINT origin = view->GetBlockList()->AbsolutePos();
  POINT point{origin.x + 120, origin.y + 200};
  view->ConstrainDrawingPoint(&point, nullptr);
  EXPECT_EQ(point.x, origin.x);
  EXPECT_EQ(point.y, origin.y);
  // The layer manager keeps new layers inside the content.
  const RECT container = view->GetLayerManager()->Obstacles().container;
  EXPECT_EQ(container.left, origin.x);
  EXPECT_EQ(container.bottom, 32000);
}

}  // namespace
