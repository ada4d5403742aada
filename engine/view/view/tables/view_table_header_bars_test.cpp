// The view's table header bars against a real page's tables: one bar per
// table, in the tables' document order, the bars an area meets, and the
// geometry under a point.
#include "engine/view/view/tables/view_table_header_bars.h"

#include <algorithm>
#include <memory>

#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/view/view/tables/header_bar_spans.h"
#include "engine/view/view/view_test_window.h"

namespace {

// Shared set-up for the bar tests: Tables() gives the page's TABLE runs in document order, BarFor
// makes a bar with a chosen rectangle, and host_ records the rectangles that bars invalidate.
class ViewHeaderBarsTest : public ViewWindowTest {
 protected:
  std::vector<::Run*> Tables() {
    std::vector<::Run*> tables;
    Collect(doc_->GetBodyRun(), tables);
    return tables;
  }
  // Walks depth first and pushes a table before going into it, so an outer table comes before the
  // ones nested in it and those before its next sibling. The tests use this order as the expected
  // one.
  static void Collect(::Run* run, std::vector<::Run*>& out) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsContainer() && child->tag == TAG_TABLE) out.push_back(child);
      if (child->IsContainer()) Collect(child, out);
    }
  }
  // The rectangle is set by hand because no drawing measures the bar here, and the table item is
  // null. Tests can then reckon every hit from the numbers they pass in.
  static std::unique_ptr<TableHeaderBar> BarFor(::Run* table, RECT rect) {
    auto bar = std::make_unique<TableHeaderBar>(nullptr, table, true);
    bar->barRect = rect;
    bar->showTab = 0;
    bar->SetShowBar(true);
    return bar;
  }
  DecorationTestHost host_;
};

TEST_F(ViewHeaderBarsTest, BarsStandInTheTablesDocumentOrderAndASecondBarReplacesTheFirst) {
  // The second table holds the third, so the indexes run: first table 0, outer 1, inner 2, last 3.
  WritePage("tables.html",
            "<html><body><table><tr><td>a</td></tr></table>"
            "<table><tr><td><table><tr><td>b</td></tr></table></td></tr></table>"
            "<table><tr><td>c</td></tr></table></body></html>");
  ASSERT_NE(Open("tables.html"), nullptr);
  const std::vector<::Run*> tables = Tables();
  ASSERT_EQ(tables.size(), 4u);
  ViewTableHeaderBars bars;
  // Added last first: each addition puts the list in document order again.
  for (int index : {3, 0, 2, 1})
    bars.Add(BarFor(tables[index], RECT{0, index * 40, 100, index * 40 + 26}), doc_->GetRootRun(), host_);
  std::vector<::Run*> order;
  for (TableHeaderBar* bar : bars.Bars()) order.push_back(bar->tableRun);
  EXPECT_EQ(order, tables);

  // The new bar stands at 500 while the old one of tables[2] stood at 2 * 40 = 80, so the top of
  // the invalidated rectangle tells which of the two was erased.
  auto replacement = BarFor(tables[2], RECT{0, 500, 100, 526});
  // Kept as a raw pointer because Add takes the ownership and leaves the unique_ptr empty.
  TableHeaderBar* fresh = replacement.get();
  // Emptied so that front() below is the first rectangle invalidated by the replacement itself.
  host_.invalidated.clear();
  bars.Add(std::move(replacement), doc_->GetRootRun(), host_);
  EXPECT_EQ(bars.Bars().size(), 4u);
  EXPECT_EQ(bars.Find(tables[2]), fresh);
  ASSERT_FALSE(host_.invalidated.empty());
  EXPECT_EQ(host_.invalidated.front().top, 80);  // the old bar is erased

  bars.Remove(tables[0], host_);
  EXPECT_EQ(bars.Find(tables[0]), nullptr);
  EXPECT_EQ(bars.Bars().front()->tableRun, tables[1]);

  // A point on a bar names its table; elsewhere the innermost table wins.
  TableGeometry& outer = *host_.GetTableGeometry(tables[1], true);
  outer.outerRect = RECT{0, 600, 300, 900};
  TableGeometry& inner = *host_.GetTableGeometry(tables[2], true);
  inner.outerRect = RECT{20, 620, 120, 700};
  const std::vector<TableGeometry*> geometries{&outer, &inner};
  // y 510 lies in the replaced bar (500 to 526) but above both table rectangles, which start at
  // 620 or 600, so only the bar can lead to the inner table.
  EXPECT_EQ(bars.GeometryAtPoint(POINT{50, 510}, geometries, host_), &inner);
  EXPECT_EQ(bars.GeometryAtPoint(POINT{50, 650}, geometries, host_), &inner);
  // x 250 is past the inner table's right edge of 120 but inside the outer one's 300; in the next
  // case 350 is past both.
  EXPECT_EQ(bars.GeometryAtPoint(POINT{250, 650}, geometries, host_), &outer);
  EXPECT_EQ(bars.GeometryAtPoint(POINT{350, 650}, geometries, host_), nullptr);
}

TEST_F(ViewHeaderBarsTest, ANewBarGoesBeforeTheBarsOfTablesNoLongerInThePage) {
  WritePage("three.html",
            "<html><body><table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>"
            "<table><tr><td>c</td></tr></table></body></html>");
  ASSERT_NE(Open("three.html"), nullptr);
  const std::vector<::Run*> tables = Tables();
  ASSERT_EQ(tables.size(), 3u);
  ViewTableHeaderBars bars;
  bars.Add(BarFor(tables[0], RECT{0, 0, 100, 26}), doc_->GetRootRun(), host_);
  bars.Add(BarFor(tables[1], RECT{0, 40, 100, 66}), doc_->GetRootRun(), host_);
  ::Run* parent = tables[1]->GetParent();
  ::Run* before = tables[1]->GetPrevSibling();
  // With the second table out of the tree, the order under the root can say nothing about its bar
  // when the third bar is added. Where the table stood was read beforehand, for putting it back.
  tables[1]->Unlink();
  bars.Add(BarFor(tables[2], RECT{0, 80, 100, 106}), doc_->GetRootRun(), host_);
  parent->InsertChildAfter(tables[1], before);
  std::vector<::Run*> order;
  for (TableHeaderBar* bar : bars.Bars()) order.push_back(bar->tableRun);
  // The table is back between the others, yet its bar stays last: putting a run back in the tree
  // does not by itself order the bars again.
  EXPECT_EQ(order, (std::vector<::Run*>{tables[0], tables[2], tables[1]}));
}

TEST_F(ViewHeaderBarsTest, AnAreaFindsTheBarsItMeetsInDocumentOrderWhereverTheyMoved) {
  WritePage("tables.html",
            "<html><body><table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>"
            "<table><tr><td>c</td></tr></table></body></html>");
  ASSERT_NE(Open("tables.html"), nullptr);
  const std::vector<::Run*> tables = Tables();
  ASSERT_EQ(tables.size(), 3u);
  ViewTableHeaderBars bars;
  for (int index : {0, 1, 2})
    bars.Add(BarFor(tables[index], RECT{0, index * 100, 100, index * 100 + 26}), doc_->GetRootRun(), host_);
  // Keeps the order in which BarsMeeting returns the bars, without sorting, so the comparisons
  // below check the order as well as the membership.
  const auto meeting = [&](RECT area) {
    std::vector<::Run*> found;
    for (TableHeaderBar* bar : bars.BarsMeeting(area)) found.push_back(bar->tableRun);
    return found;
  };
  // The bars cover 0 to 26, 100 to 126 and 200 to 226, so rows 110 to 120 meet the second alone,
  // 20 to 210 meet all three, and 30 to 90 fall in the gap after the first.
  EXPECT_EQ(meeting(RECT{0, 110, 50, 120}), std::vector<::Run*>{tables[1]});
  EXPECT_EQ(meeting(RECT{0, 20, 50, 210}), tables);
  EXPECT_TRUE(meeting(RECT{0, 30, 50, 90}).empty());
  EXPECT_TRUE(meeting(RECT{200, 0, 300, 300}).empty()) << "beside the bars";
  // The first bar moved down past the others, as its own drawing moves it.
  TableHeaderBar* first = bars.Find(tables[0]);
  // Writing barRect tells the collection nothing, so the move has to be reported with
  // NoteRectChanged before the next search.
  first->barRect = RECT{0, 400, 100, 426};
  bars.NoteRectChanged(first);
  EXPECT_TRUE(meeting(RECT{0, 0, 50, 30}).empty());
  // The first bar now lies at 400, below the other two, but its table still comes first in the
  // page and so it is still returned first.
  EXPECT_EQ(meeting(RECT{0, 110, 50, 410}), tables) << "still in document order";
  // A replaced bar and a removed one are found where they now are.
  bars.Add(BarFor(tables[1], RECT{0, 600, 100, 626}), doc_->GetRootRun(), host_);
  bars.Remove(tables[2], host_);
  // The area runs from 150 to 700: it misses the second bar's old place (100 to 126), takes in its
  // new one (600 to 626), and would still take in the third (200 to 226) had that one not been
  // removed.
  EXPECT_EQ(meeting(RECT{0, 150, 50, 700}), (std::vector<::Run*>{tables[0], tables[1]}));
}

// Spans of any height in any order: a tall one reaching past shorter ones
// below its top, bars side by side and empty rectangles that stand nowhere;
// bars that go or move again.
TEST(HeaderBarSpans, AreasFindTheRectanglesTheyMeetAndNoOthers) {
  // Index 1 is the tall one, 3 stands to the right of the rest, 2 is empty, and 5 lies below all
  // the others.
  const std::vector<RECT> rects{RECT{0, 300, 100, 320},   RECT{0, 0, 100, 500},   RECT{0, 0, 0, 0},
                                RECT{200, 100, 300, 120}, RECT{0, 100, 100, 120}, RECT{0, 600, 100, 620}};
  // Owns the bars, while spans is given only raw pointers. Declared first, it is destroyed last,
  // so the pointers stay good as long as spans lives.
  std::vector<std::unique_ptr<TableHeaderBar>> bars;
  HeaderBarSpans spans;
  for (const RECT& r : rects) {
    // The bars need no table or rectangle of their own, since Insert is handed the rectangle
    // separately and the bar only serves to tell the entries apart.
    bars.push_back(std::make_unique<TableHeaderBar>(nullptr, nullptr, true));
    spans.Insert(bars.back().get(), r);
  }
  // Turns the bars found into their indexes in rects and sorts them, so these checks do not depend
  // on the order Meeting returns.
  const auto meeting = [&](RECT area) {
    std::vector<size_t> places;
    for (TableHeaderBar* bar : spans.Meeting(area))
      for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].get() == bar) places.push_back(i);
    std::sort(places.begin(), places.end());
    return places;
  };
  // Edges that only touch do not meet. Rows 120 to 300 start where 3 and 4 end and stop where 0
  // begins, leaving just the tall 1; rows 500 to 600 fit exactly between 1 and 5 and find nothing.
  // Rows 450 to 460 must find 1 although it starts far above them, at 0.
  const struct Case {
    RECT area;
    std::vector<size_t> places;
  } cases[] = {
      {RECT{0, 0, 1000, 1000}, {0, 1, 3, 4, 5}},
      {RECT{0, 450, 50, 460}, {1}},
      {RECT{150, 100, 250, 110}, {3}},
      {RECT{0, 120, 1000, 300}, {1}},
      {RECT{0, 500, 1000, 600}, {}},
      {RECT{0, 619, 50, 700}, {5}},
      {RECT{0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(meeting(c.area), c.places) << c.area.left << "," << c.area.top << " " << c.area.right << ","
                                         << c.area.bottom;
  // The tall one goes: what it reached past no longer finds anything.
  spans.Remove(bars[1].get());
  EXPECT_TRUE(meeting(RECT{0, 450, 50, 460}).empty());
  EXPECT_EQ(meeting(RECT{0, 0, 1000, 1000}), (std::vector<size_t>{0, 3, 4, 5}));
  // The last moves up above all the others.
  spans.Remove(bars[5].get());
  // A move is a removal followed by an insertion of the same bar with its new rectangle.
  spans.Insert(bars[5].get(), RECT{0, 10, 100, 30});
  // Rows 0 to 110 also cross bar 3, but that one starts at x 200, past the area's right edge of
  // 50; bar 0 starts lower, at 300.
  EXPECT_EQ(meeting(RECT{0, 0, 50, 110}), (std::vector<size_t>{4, 5}));
  spans.Clear();
  EXPECT_TRUE(meeting(RECT{0, 0, 1000, 1000}).empty());
}

TEST(LayoutTableHeaderInset, OnlyShownHeadersInLayoutModeWithVisualAidsTakeTheInset) {
  struct Case {
    bool layoutMode, shown, hidden;
    int inset;
  };
  // The first case is the one that gives the inset; each of the others changes a single flag of
  // it, which shows that each condition alone is enough to take the inset away.
  const Case cases[] = {
      {true, true, false, 15}, {true, true, true, 0}, {true, false, false, 0}, {false, true, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LayoutTableHeaderInset(c.layoutMode, c.shown, c.hidden), c.inset) << c.layoutMode << c.shown << c.hidden;
}

}  // namespace
