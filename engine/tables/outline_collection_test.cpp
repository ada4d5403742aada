// Outlines collected while a page is laid out, and drawn and hit-tested at
// paint time.
#include "engine/tables/outline_collection.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/table_test_page.h"
#include "platform/gdi/gdi_debug.h"

namespace {

class OutlineCollection : public TableTestPage {
 protected:
  COLORREF Pixel(int x, int y) { return dc_.dc.GetPixel(x, y) & 0xFFFFFF; }
  void Clear() { dc_.dc.FillSolidRect(0, 0, 400, 400, RGB(255, 255, 255)); }
  const TabbedOutline* Find(const TabbedOutlineAggregator& all, const char* label) {
    for (int i = 0; i < all.Count(); ++i)
      if (all.At(i).label == CString(pl::FromUtf8(label))) return &all.At(i);
    return nullptr;
  }
};

TEST_F(OutlineCollection, ARegionOverSeveralLinesIsOneContourWithOneTab) {
  Lay("<p>before</p><p>x<span outline=\"Region\" outlineid=\"7\">one two three four five six seven eight nine "
      "ten eleven twelve</span></p><p>after</p>",
      200);
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  const TabbedOutline* region = Find(all, "Region");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->key, 7);
  // The span wraps: its first line starts after the "x", later lines at
  // the left; lines of the same edges merged as they arrived.
  ASSERT_GE(region->RectCount(), 2);
  EXPECT_GT(region->GetRect(0).left, region->GetRect(1).left);
  EXPECT_LT(region->RectCount(), 4);

  Clear();
  all.DrawAll(&dc_.dc, 1);
  if (const char* folder = std::getenv("QUILLORY_TABLE_PICTURES"))
    SaveDCAsPng(dc_.dc.m_hDC, std::string(folder) + "/region-outline.png");
  // The contour in the outline colour at the first rectangle's top edge and
  // the union's left edge; the tab filled above the first rectangle with
  // its top corners cut.
  const RECT first = region->GetRect(0);
  const RECT second = region->GetRect(1);
  EXPECT_EQ(Pixel(first.left + 4, first.top), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(second.left, second.top + 2), kDefaultOutlineColour);
  const RECT tab = region->GetTabRect();
  EXPECT_EQ(tab.bottom, first.top);
  EXPECT_EQ(tab.left, first.left);
  EXPECT_EQ(Pixel(tab.right - 2, tab.bottom - 2), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(tab.left, tab.top), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(tab.right - 1, tab.top), RGB(255, 255, 255));

  // The tab answers hit tests; points beside it do not.
  int key = 0;
  EXPECT_TRUE(HitTestOutlineTab(list_.get(), POINT{tab.left + 1, tab.top + 2}, &key));
  EXPECT_EQ(key, 7);
  EXPECT_FALSE(HitTestOutlineTab(list_.get(), POINT{tab.right + 1, tab.top + 2}, &key));
  EXPECT_FALSE(all.HitTestTabs(POINT{tab.left + 1, tab.top + 2}, &key, 0));

  // Invalidating the tabs repaints exactly the tab.
  view_.invalidated.clear();
  all.InvalidateTabs(&view_);
  ASSERT_EQ(view_.invalidated.size(), 1u);
  EXPECT_EQ(view_.invalidated[0].left, tab.left);
  EXPECT_EQ(view_.invalidated[0].bottom, tab.bottom);
}

TEST_F(OutlineCollection, NothingDrawsWithoutRenderFlagsAndTemplateRegionsNeedTheirFlag) {
  Lay("<p><span outline=\"R\">text</span></p>", 300);
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  ASSERT_EQ(all.Count(), 1);
  Clear();
  all.DrawAll(&dc_.dc, 0);
  const RECT r = all.At(0).GetRect(0);
  EXPECT_EQ(Pixel(r.left + 2, r.top), RGB(255, 255, 255));
  EXPECT_TRUE(all.At(0).ShouldDraw(1));
  TabbedOutline region = all.At(0);
  region.key |= kTemplateOutlineKeyBit;
  EXPECT_FALSE(region.ShouldDraw(1));
  EXPECT_TRUE(region.ShouldDraw(kRenderTemplateOutlines));
}

TEST_F(OutlineCollection, AnOutlineInACellStopsAtTheCell) {
  Lay("<div outline=\"Outer\" outlineid=\"3\"><table><tr><td><span outline=\"Inner\" outlineid=\"4\">in</span>"
      "</td></tr></table></div>",
      300);
  ::Run* cell = FindTag(TAG_TD, 0);
  ::Run* span = FindTag(TAG_SPAN, 0);
  // The walk up from the span's text stops at the TD.
  EXPECT_EQ(FindOutlinedAncestor(span->FirstChildRaw(), nullptr), span);
  EXPECT_EQ(FindOutlinedAncestor(span, nullptr), nullptr);
  EXPECT_EQ(FindOutlinedAncestor(cell, nullptr), FindTag(TAG_DIV, 0));

  // The cell's slot, grown by half the spacing, joins the regions between
  // the cell and its table.
  ViewItemTable* table = Table();
  TabbedOutlineAggregator into;
  const RECT slot{10, 20, 60, 40};
  AddCellOutlines(into, table, table->GetCell(0, 0), slot);
  EXPECT_EQ(into.Count(), 0);
}

TEST_F(OutlineCollection, RegionsAroundRowsFollowTheCellsSlots) {
  Lay("<table cellspacing=\"4\"><tbody outline=\"Rows\" outlineid=\"9\"><tr><td>a</td></tr></tbody></table>", 300);
  ViewItemTable* table = Table();
  TabbedOutlineAggregator into;
  AddCellOutlines(into, table, table->GetCell(0, 0), RECT{10, 20, 60, 40});
  ASSERT_EQ(into.Count(), 1);
  EXPECT_EQ(into.At(0).key, 9);
  const RECT r = into.At(0).GetRect(0);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 18);
  EXPECT_EQ(r.right, 62);
  EXPECT_EQ(r.bottom, 42);
}

}  // namespace
