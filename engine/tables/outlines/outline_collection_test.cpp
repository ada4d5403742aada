// Outlines collected while a page is laid out, and drawn and hit-tested at
// paint time.
#include "engine/tables/outlines/outline_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_test_page.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"
#include "platform/gdi/gdi_debug.h"

namespace {

class OutlineCollection : public TableTestPage {
 protected:
  // Outlines are kept only for a view that renders them.
  void SetUp() override {
    TableTestPage::SetUp();
    layouter_.renderFlags = 1;
  }
  // The absolute rectangle of the list's nth item.
  RECT ItemRect(int nth) {
    int seen = 0;
    for (ViewBlock* block : list_->blocks)
      for (ViewItem* item : block->items)
        if (seen++ == nth) {
          RECT r;
          item->GetAbsoluteRect(&r);
          return r;
        }
    ADD_FAILURE() << "no item " << nth;
    return RECT{0, 0, 0, 0};
  }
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
  ::Run* under = nullptr;
  EXPECT_TRUE(HitTestOutlineTab(list_.get(), POINT{tab.left + 1, tab.top + 2}, &key, &under));
  EXPECT_EQ(key, 7);
  EXPECT_EQ(under, region->run);
  EXPECT_FALSE(HitTestOutlineTab(list_.get(), POINT{tab.right + 1, tab.top + 2}, &key));
  EXPECT_FALSE(all.HitTestTabs(POINT{tab.left + 1, tab.top + 2}, &key, 0));

  // Invalidating the tabs repaints exactly the tab.
  view_.invalidated.clear();
  all.InvalidateTabs(&view_);
  ASSERT_EQ(view_.invalidated.size(), 1u);
  EXPECT_EQ(view_.invalidated[0].left, tab.left);
  EXPECT_EQ(view_.invalidated[0].bottom, tab.bottom);
}

// Through the services the table library installs for the layout: the
// line a region starts on goes down by the tab's room, and the tab sits in
// that room above the outline round the region's text.
TEST_F(OutlineCollection, ALineMakesRoomForTheTabsOfRegionsStartingOnIt) {
  const std::string page = "<p>before</p><p><span outline=\"Region\" outlineid=\"5\">text</span> plain</p>";
  layouter_.renderFlags = 0;
  Lay(page, 300);
  ASSERT_NE(GetBlockOutlines(list_->Block(0)), nullptr);
  EXPECT_EQ(GetBlockOutlines(list_->Block(0))->Count(), 0);
  const RECT bare = ItemRect(2);
  const RECT above = ItemRect(0);

  layouter_.renderFlags = 1;
  Relayout(300);
  const RECT item = ItemRect(2);
  EXPECT_EQ(item.top, bare.top + GetTabHeight());
  EXPECT_EQ(item.bottom, bare.bottom + GetTabHeight());
  EXPECT_EQ(ItemRect(0).top, above.top);  // no region starts on the first line

  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  const TabbedOutline* region = Find(all, "Region");
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->RectCount(), 1);
  const RECT r = region->GetRect(0);
  EXPECT_EQ(r.top, item.top);
  EXPECT_EQ(r.bottom, item.bottom);
  EXPECT_EQ(r.left, item.left);
  const RECT tab = region->GetTabRect();
  EXPECT_EQ(tab.bottom, r.top);
  EXPECT_GE(tab.top, above.bottom);  // within the room, clear of the line above

  Clear();
  all.DrawAll(&dc_.dc, 1);
  EXPECT_EQ(Pixel(r.left + 3, r.top), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.left + 3, r.bottom - 1), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.left, r.top + 3), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.right - 1, r.top + 3), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(tab.left + 1, tab.bottom - 2), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.left + 3, r.top + 3), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(r.right + 2, r.top + 3), RGB(255, 255, 255));
}

// Nested regions starting together stack their tabs, the outer above the
// inner; a region going on from the line above reaches over the room, so
// its contour stays whole.
TEST_F(OutlineCollection, NestedRegionsStackTheirTabsAndContinuedRegionsSpanTheRoom) {
  Lay("<p><span outline=\"Outer\" outlineid=\"1\">one<br><span outline=\"Inner\" outlineid=\"2\">in</span>"
      "</span></p>",
      300);
  const int tabHeight = GetTabHeight();
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  const TabbedOutline* outer = Find(all, "Outer");
  const TabbedOutline* inner = Find(all, "Inner");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  // The outer region starts on the first line: its text goes down by one tab.
  const RECT first = ItemRect(1);
  EXPECT_EQ(first.top, tabHeight);
  EXPECT_EQ(outer->GetRect(0).top, tabHeight);
  // The inner region starts on a later line, inside the outer one: that
  // line goes down by the inner tab and the outer region's rectangles reach
  // up over it, meeting the line above.
  const RECT in = ItemRect(4);
  ASSERT_GT(in.top, first.bottom);
  EXPECT_EQ(in.top, first.bottom + tabHeight);
  EXPECT_EQ(inner->GetRect(0).top, in.top);
  EXPECT_EQ(inner->GetTabRect().bottom, in.top);
  EXPECT_GE(inner->GetTabRect().top, first.bottom);
  const RECT last = outer->GetRect(outer->RectCount());
  EXPECT_EQ(last.top, first.bottom);
  EXPECT_EQ(last.bottom, in.bottom);

  // Both starting on one line: the room is two tabs and the outer
  // rectangle reaches over the inner tab.
  Lay("<p><span outline=\"Outer\" outlineid=\"1\"><span outline=\"Inner\" outlineid=\"2\">in</span> out"
      "</span></p>",
      300);
  TabbedOutlineAggregator both;
  CollectBlockOutlines(both, list_.get(), RECT{0, 0, 400, 400});
  outer = Find(both, "Outer");
  inner = Find(both, "Inner");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  const RECT item = ItemRect(2);
  EXPECT_EQ(item.top, 2 * tabHeight);
  EXPECT_EQ(inner->GetRect(0).top, item.top);
  EXPECT_EQ(outer->GetRect(0).top, item.top - tabHeight);
  EXPECT_LE(outer->GetTabRect().bottom, inner->GetTabRect().top);
  EXPECT_GE(outer->GetTabRect().top, 0);
}

// What the layout asks of the installed services: name tab widths from the
// label's text, and the block region round a run.
TEST_F(OutlineCollection, TheInstalledServicesMeasureTabsAndFindBlockRegions) {
  Lay("<div outline=\"Block\" outlineid=\"3\"><p>x</p></div><p><span outline=\"A longer name\">y</span></p>", 300);
  OutlineServices* services = GetOutlineServices();
  ASSERT_NE(services, nullptr);
  ::Run* span = FindTag(TAG_SPAN, 0);
  TabbedOutline outline;
  ASSERT_TRUE(outline.InitFromRun(span, span, OutlineColours{}));
  const int width = services->NameTabWidth(span);
  EXPECT_EQ(width, outline.GetTabWidth());
  EXPECT_GT(width, 4 + 8);
  EXPECT_EQ(services->NameTabWidth(FindTag(TAG_P, 0)), 0);

  ::Run* div = FindTag(TAG_DIV, 0);
  EXPECT_EQ(services->FindBlockOutlineRun(InText(u"x"), list_.get()), div);
  EXPECT_EQ(services->FindBlockOutlineRun(div, list_.get()), div);
  EXPECT_EQ(services->FindBlockOutlineRun(InText(u"y"), list_.get()), nullptr);  // an inline region
  std::unique_ptr<BlockOutlineRecords> records = services->MakeRecords();
  EXPECT_NE(dynamic_cast<BlockTabbedOutlines*>(records.get()), nullptr);
}

// Laid out in the live view, a table gives a region round its rows the
// slots of the cells, grown by half the spacing; other layouts do not.
TEST_F(OutlineCollection, CellSlotsJoinTheRegionsRoundTheirRows) {
  const std::string page =
      "<table cellspacing=\"4\"><tbody outline=\"Rows\" outlineid=\"9\"><tr><td>a</td><td>b</td></tr></tbody>"
      "</table>";
  Lay(page, 300);
  std::vector<RECT> slots;
  Table()->ForEachCell(
      [](ViewItemTableCell*, const RECT& slot, int, int, int, int, void* user) {
        static_cast<std::vector<RECT>*>(user)->push_back(slot);
        return 1;
      },
      &slots);
  ASSERT_EQ(slots.size(), 2u);
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  const TabbedOutline* rows = Find(all, "Rows");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->RectCount(), 1);  // the two slots touch once grown
  const RECT r = rows->GetRect(0);
  EXPECT_EQ(r.left, slots[0].left - 2);
  EXPECT_EQ(r.top, slots[0].top - 2);
  EXPECT_EQ(r.right, slots[1].right + 2);
  EXPECT_EQ(r.bottom, slots[1].bottom + 2);
  EXPECT_EQ(rows->rects[0].table, Table());

  Relayout(300, 2);
  TabbedOutlineAggregator other;
  CollectBlockOutlines(other, list_.get(), RECT{0, 0, 400, 400});
  EXPECT_EQ(Find(other, "Rows"), nullptr);
}

// An outlined row takes its own cells' slots and a strip of the rows around
// it: the bottom of those before it, the top of those after it, within its
// row group only; a group without one between its rows adds nothing.
TEST_F(OutlineCollection, AnOutlinedRowTakesStripsOfTheRowsAroundItInItsGroup) {
  Lay("<table cellspacing=\"4\"><thead><tr><td>h</td></tr></thead><tbody><tr><td>a</td></tr>"
      "<tr outline=\"Mid\" outlineid=\"5\"><td>b</td></tr><tr><td>c</td></tr></tbody></table>",
      300);
  struct Slot {
    RECT rect;
    int row;
  };
  std::vector<Slot> slots;
  Table()->ForEachCell(
      [](ViewItemTableCell*, const RECT& slot, int row, int, int, int, void* user) {
        static_cast<std::vector<Slot>*>(user)->push_back(Slot{slot, row});
        return 1;
      },
      &slots);
  ASSERT_EQ(slots.size(), 4u);
  const auto slotOfRow = [&](int row) {
    for (const Slot& s : slots)
      if (s.row == row) return s.rect;
    ADD_FAILURE() << "no row " << row;
    return RECT{0, 0, 0, 0};
  };
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  const TabbedOutline* mid = Find(all, "Mid");
  ASSERT_NE(mid, nullptr);
  RECT bounds = mid->GetRect(0);
  for (int i = 1; i < mid->RectCount(); ++i) {
    const RECT r = mid->GetRect(i);
    bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
  }
  // Grown by half the spacing: the strip is the grown slot's last or first
  // pixel row.
  EXPECT_EQ(bounds.top, slotOfRow(1).bottom + 1);
  EXPECT_EQ(bounds.bottom, slotOfRow(3).top - 1);
  EXPECT_EQ(bounds.left, slotOfRow(2).left - 2);
  for (int i = 0; i < mid->RectCount(); ++i) {
    const RECT r = mid->GetRect(i);
    EXPECT_GT(r.top, slotOfRow(0).bottom) << "the head row's group holds no outlined row";
  }
  EXPECT_EQ(all.Count(), 1);
}

// A template region's tab shows only with the template outline flag, and
// only then does its line make room for it.
TEST_F(OutlineCollection, HiddenTemplateTabsTakeNoRoom) {
  const std::string page = "<p>x</p><p><QVTemplate:Editable name=\"main\">y</QVTemplate:Editable></p>";
  int bottoms[3] = {};
  const int flags[3] = {0, 1, 1 | kRenderTemplateOutlines};
  for (int i = 0; i < 3; ++i) {
    layouter_.renderFlags = flags[i];
    Lay(page, 300);
    bottoms[i] = list_->Block(list_->BlockCount() - 1)->bounds.bottom;
  }
  EXPECT_EQ(bottoms[1], bottoms[0]);
  EXPECT_EQ(bottoms[2], bottoms[0] + GetTabHeight());
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  ASSERT_EQ(all.Count(), 1);
  EXPECT_TRUE(all.At(0).IsTemplateRegion());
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

TEST_F(OutlineCollection, TheOutlinedAncestorIsTheNearestOneInsideTheList) {
  Lay("<div outline=\"Outer\" outlineid=\"3\"><div><span outline=\"Inner\" outlineid=\"4\"><b>in</b></span>"
      "<i>out</i></div></div>",
      300);
  ::Run* middle = FindTag(TAG_DIV, 1);
  ::Run* span = FindTag(TAG_SPAN, 0);
  ::Run* bold = FindTag(TAG_B, 0)->FirstChildRaw();
  ::Run* italic = FindTag(TAG_I, 0)->FirstChildRaw();
  // A list over the middle DIV's content, as a nested layout has.
  ViewBlockList inner{POINT{0, 0}};
  LayoutParams p;
  p.width = 300;
  p.resolver = &resolver_;
  p.start.Set(middle, kOffsetInsideStart);
  p.end.Set(middle, kOffsetInsideEnd);
  p.view = &view_;
  inner.SetLayoutParams(p);
  const struct {
    ::Run* run;
    ViewBlockList* list;
    ::Run* found;
  } cases[] = {
      {bold, &inner, span},      {bold, list_.get(), span},
      {italic, &inner, nullptr}, {italic, list_.get(), FindTag(TAG_DIV, 0)},
      {span, &inner, nullptr},   {middle, list_.get(), FindTag(TAG_DIV, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(FindOutlinedAncestor(c.run, c.list), c.found) << &c - cases;
}

void CollectRuns(::Run* run, std::vector<::Run*>& out) {
  out.push_back(run);
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) CollectRuns(child, out);
}

TEST_F(OutlineCollection, WalksThatRememberTheirClearAncestorsAnswerAsFreshWalksDo) {
  Lay("<p>plain <b>bold</b></p><div outline=\"Outer\" outlineid=\"3\"><div><p>in <i>both</i></p>"
      "<span outline=\"Inner\" outlineid=\"4\"><b>in</b> span</span><i>out</i></div>"
      "<table><tr><td><p>cell <b>text</b></p><span outline=\"Cell\" outlineid=\"5\">x</span></td></tr></table></div>"
      "<p>after <i>all</i></p>",
      300);
  ::Run* middle = FindTag(TAG_DIV, 1);
  // A list over the middle DIV's content, as a nested layout has: the outer
  // region lies outside it.
  ViewBlockList inner{POINT{0, 0}};
  LayoutParams p;
  p.width = 300;
  p.resolver = &resolver_;
  p.start.Set(middle, kOffsetInsideStart);
  p.end.Set(middle, kOffsetInsideEnd);
  p.view = &view_;
  inner.SetLayoutParams(p);
  std::vector<::Run*> runs;
  CollectRuns(doc_->GetBodyRun(), runs);
  ASSERT_GE(runs.size(), 30u);
  // In document order and back again, the lists taking turns: a walk ending
  // at a region outside its list, at a cell or at the top must leave only
  // what holds for every list.
  OutlinedAncestors walks;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < runs.size(); ++i) {
      ::Run* run = runs[round == 0 ? i : runs.size() - 1 - i];
      for (ViewBlockList* list : {&inner, list_.get()}) {
        EXPECT_EQ(walks.Find(run, list), FindOutlinedAncestor(run, list)) << round << " " << i;
        int kind = 0, key = 0, tab = 0;
        ::Run* self = IsOutlinedRun(run, &kind, &key, &tab) ? run : FindOutlinedAncestor(run, list);
        EXPECT_EQ(walks.SelfOrFind(run, list), self) << round << " " << i;
      }
    }
  }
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

// A region holding blocks records the runs its lines show; painted, it is
// one rectangle round what the list shows of them, over every block of the
// list it spans, with its tab in the room above its first line.
TEST_F(OutlineCollection, ABlockRegionIsOneRectangleRoundWhatItsRunsShow) {
  std::string page = "<p>before</p><div outline=\"Block\" outlineid=\"3\">";
  for (int i = 0; i < 14; ++i) page += "<p>line</p>";
  page += "</div><p>after</p>";
  Lay(page, 300);
  ASSERT_GE(list_->BlockCount(), 2);  // the region goes on into a later block
  TabbedOutlineAggregator* first = GetBlockOutlines(list_->Block(0));
  ASSERT_NE(first, nullptr);
  const int index = first->FindByKey(3);
  ASSERT_GE(index, 0);
  // The lines of the paragraphs are recorded as runs, not rectangles.
  EXPECT_GE(first->At(index).itemRuns.size(), 7u);

  // The items inside the DIV: from the first line's to the last line's.
  ::Run* div = FindTag(TAG_DIV, 0);
  RECT shown{0, 0, 0, 0};
  bool any = false;
  for (ViewBlock* block : list_->blocks)
    for (ViewItem* item : block->items) {
      bool inside = false;
      for (::Run* up = item->run; up && !inside; up = up->parent) inside = up == div;
      RECT r;
      item->GetAbsoluteRect(&r);
      if (!inside) continue;
      if (!any) shown = r;
      shown = RECT{std::min(shown.left, r.left), std::min(shown.top, r.top), std::max(shown.right, r.right),
                   std::max(shown.bottom, r.bottom)};
      any = true;
    }
  ASSERT_TRUE(any);

  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 1000});
  const TabbedOutline* region = Find(all, "Block");
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->RectCount(), 1);
  const RECT r = region->GetRect(0);
  EXPECT_EQ(r.top, shown.top);
  EXPECT_EQ(r.bottom, shown.bottom);
  EXPECT_EQ(r.left, shown.left);
  EXPECT_EQ(r.right, shown.right);
  // The first line went down by the tab's room, clear of the paragraph above.
  const RECT above = ItemRect(0);
  EXPECT_GE(region->GetTabRect().top, above.bottom);
  EXPECT_EQ(region->GetTabRect().bottom, r.top);

  // Painting only the lower part still finds the region from the blocks above.
  TabbedOutlineAggregator lower;
  const POINT last = list_->Block(list_->BlockCount() - 1)->AbsolutePos();
  CollectBlockOutlines(lower, list_.get(), RECT{0, last.y, 400, last.y + 10});
  region = Find(lower, "Block");
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->GetRect(0).top, r.top);
  EXPECT_EQ(region->GetRect(0).bottom, r.bottom);

  Clear();
  all.DrawAll(&dc_.dc, 1);
  EXPECT_EQ(Pixel(r.left + 5, r.top), kDefaultOutlineColour);
  // One contour down both sides, through the block boundary (the picture
  // ends at 400 pixels).
  EXPECT_EQ(Pixel(r.left, 390), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.right - 1, 390), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(r.left + 5, r.top + 5), RGB(255, 255, 255));
  const RECT tab = region->GetTabRect();
  EXPECT_EQ(Pixel(tab.left + 2, tab.bottom - 2), kDefaultOutlineColour);
}

// A region round a table takes the table's rectangle; in layout mode the
// table's header bar stands above it, and the region's tab goes above the bar.
TEST_F(OutlineCollection, ARegionStartingWithATableRaisesItsTabOverTheHeaderBarInLayoutMode) {
  Lay("<p>x</p><div outline=\"Wrap\" outlineid=\"6\"><table border=\"1\"><tr><td>a</td><td>b</td></tr></table></div>",
      300);
  ViewItemTable* table = Table();
  ASSERT_NE(table, nullptr);
  RECT t;
  table->GetAbsoluteRect(&t);

  DecoratedTestView decorated;
  TableHeaderBar bar(table, table->run, true);
  bar.barRect = RECT{t.left, t.top - 17, t.right, t.top};
  decorated.bars.push_back(&bar);
  struct Case {
    LayoutViewHost* view;
    bool layoutMode;
    int raised;
  } cases[] = {{&view_, true, 0}, {&decorated, false, 0}, {&decorated, true, 17}};
  for (const Case& c : cases) {
    decorated.layoutMode = c.layoutMode;
    list_->view = c.view;
    TabbedOutlineAggregator all;
    CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
    list_->view = &view_;
    const TabbedOutline* wrap = Find(all, "Wrap");
    ASSERT_NE(wrap, nullptr);
    ASSERT_EQ(wrap->RectCount(), 1);
    const RECT r = wrap->GetRect(0);
    EXPECT_LE(r.left, t.left);
    EXPECT_GE(r.right, t.right);
    EXPECT_EQ(r.top, t.top - c.raised) << c.raised;
    EXPECT_GE(r.bottom, t.bottom);
    EXPECT_EQ(wrap->GetTabRect().bottom, r.top);
  }

  // Drawn in layout mode, the tab sits above the bar.
  decorated.layoutMode = true;
  list_->view = &decorated;
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  list_->view = &view_;
  Clear();
  all.DrawAll(&dc_.dc, 1);
  EXPECT_EQ(Pixel(t.left + 3, t.top - 17), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(t.left + 3, t.top - 19), kDefaultOutlineColour);  // inside the tab
}

// Painting a list keeps its outlines, and those of the cell lists it draws,
// until the view draws them over the whole page at the end of the paint or
// drops them.
TEST_F(OutlineCollection, PaintedListsDeferTheirOutlinesToTheEndOfThePaint) {
  Lay("<p><span outline=\"Top\" outlineid=\"1\">top</span></p><table cellpadding=\"4\"><tr><td>"
      "<span outline=\"Inner\" outlineid=\"2\">in</span></td></tr></table>",
      300);
  FreeDeferredOutlines();
  TabbedOutlineAggregator top;
  CollectBlockOutlines(top, list_.get(), RECT{0, 0, 400, 400});
  ASSERT_NE(Find(top, "Top"), nullptr);
  ViewItemTableCell* cell = Table()->GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  TabbedOutlineAggregator inner;
  CollectBlockOutlines(inner, cell->List(), RECT{0, 0, 400, 400});
  ASSERT_NE(Find(inner, "Inner"), nullptr);
  const RECT in = Find(inner, "Inner")->GetRect(0);

  Clear();
  list_->Draw(&dc_.dc);
  EXPECT_EQ(DeferredOutlineListCount(), 2);  // the page's and the cell's
  const RECT topTab = Find(top, "Top")->GetTabRect();
  const RECT innerTab = Find(inner, "Inner")->GetTabRect();
  EXPECT_EQ(Pixel(topTab.left + 2, topTab.bottom - 2), RGB(255, 255, 255));
  DrawDeferredOutlines(&dc_.dc, 1);
  EXPECT_EQ(DeferredOutlineListCount(), 0);
  EXPECT_EQ(Pixel(topTab.left + 2, topTab.bottom - 2), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(innerTab.left + 2, innerTab.bottom - 2), kDefaultOutlineColour);
  EXPECT_EQ(Pixel(in.right - 1, in.bottom - 2), kDefaultOutlineColour);

  Clear();
  list_->Draw(&dc_.dc);
  FreeDeferredOutlines();
  DrawDeferredOutlines(&dc_.dc, 1);
  EXPECT_EQ(Pixel(topTab.left + 2, topTab.bottom - 2), RGB(255, 255, 255));

  // A printed page keeps none.
  dc_.dc.m_bPrinting = TRUE;
  list_->Draw(&dc_.dc);
  dc_.dc.m_bPrinting = FALSE;
  EXPECT_EQ(DeferredOutlineListCount(), 0);
}

// A data list's item stands for its first child: the data list and the
// template round that child both take the item's rectangle.
TEST_F(OutlineCollection, ADataListItemGivesItsRectangleThroughItsFirstChild) {
  layouter_.renderFlags = 1 | kRenderTemplateOutlines;
  Lay("<p>x</p><asp:datalist><itemtemplate>one</itemtemplate></asp:datalist>", 300);
  ViewItem* grid = nullptr;
  for (ViewBlock* block : list_->blocks)
    for (ViewItem* item : block->items)
      if (item->type == kItemDatagrid) grid = item;
  ASSERT_NE(grid, nullptr);
  RECT g;
  grid->GetAbsoluteRect(&g);
  TabbedOutlineAggregator all;
  CollectBlockOutlines(all, list_.get(), RECT{0, 0, 400, 400});
  int key = 0, kind = 0, tabHeight = 0;
  ASSERT_TRUE(IsOutlinedRun(grid->run, &kind, &key, &tabHeight));
  ::Run* itemTemplate = grid->run->FirstChildRaw();
  int templateKey = 0;
  ASSERT_TRUE(IsOutlinedRun(itemTemplate, &kind, &templateKey, &tabHeight));
  for (int k : {key, templateKey}) {
    const int index = all.FindByKey(k);
    ASSERT_GE(index, 0) << k;
    ASSERT_GE(all.At(index).RectCount(), 1);
    const RECT r = all.At(index).GetRect(0);
    EXPECT_LE(r.left, g.left);
    EXPECT_GE(r.right, g.right);
    EXPECT_GE(r.bottom, g.bottom);
  }
}

}  // namespace
