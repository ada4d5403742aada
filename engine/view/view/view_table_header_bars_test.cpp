// The view's table header bars against a real page's tables: one bar per
// table, in the tables' document order, and the geometry under a point.
#include "engine/view/view/view_table_header_bars.h"

#include "engine/model/names/tag_ids.h"
#include "engine/tables/decorators/table_decoration_test_host.h"
#include "engine/view/view/view_test_window.h"

namespace {

// Gives the tests the page's tables in document order, bars with known rectangles, and a host that
// records what is invalidated.
class ViewHeaderBarsTest : public ViewWindowTest {
 protected:
  std::vector<::Run*> Tables() {
    std::vector<::Run*> tables;
    Collect(doc_->GetBodyRun(), tables);
    return tables;
  }
  // Visits each run before its children, the same order as the walk that sorts the bars, so the
  // result can be compared with the bars directly.
  static void Collect(::Run* run, std::vector<::Run*>& out) {
    for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
      if (child->IsContainer() && child->tag == TAG_TABLE) out.push_back(child);
      if (child->IsContainer()) Collect(child, out);
    }
  }
  // The bar has no table item, only its run, which is what Find, Add and Remove go by.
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
  // One table is nested in the second, giving the indexes 0 first, 1 outer, 2 inner and 3 last.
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

  // Placed at 500, away from the old bar's top of 2 * 40 = 80, so that the two can be told apart
  // in what the host records.
  auto replacement = BarFor(tables[2], RECT{0, 500, 100, 526});
  TableHeaderBar* fresh = replacement.get();
  // Drops whatever was recorded earlier, leaving only what the replacement causes.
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
  // Row 510 is in the bar at 500 to 526 and above both tables, so the bar alone decides.
  EXPECT_EQ(bars.GeometryAtPoint(POINT{50, 510}, geometries, host_), &inner);
  // The point is in both tables; the inner rectangle lies wholly inside the outer, so it displaces
  // it.
  EXPECT_EQ(bars.GeometryAtPoint(POINT{50, 650}, geometries, host_), &inner);
  // x 250 is beyond the inner right edge of 120 and still within the outer 300.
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
  // The walk from the root now meets only tables 0 and 2, so the bar of table 1 is left over and
  // goes behind theirs.
  tables[1]->Unlink();
  bars.Add(BarFor(tables[2], RECT{0, 80, 100, 106}), doc_->GetRootRun(), host_);
  // Puts the table back where it stood. No bar is added afterwards, so the list is not ordered
  // again and the order below remains 0, 2, 1.
  parent->InsertChildAfter(tables[1], before);
  std::vector<::Run*> order;
  for (TableHeaderBar* bar : bars.Bars()) order.push_back(bar->tableRun);
  EXPECT_EQ(order, (std::vector<::Run*>{tables[0], tables[2], tables[1]}));
}

TEST(LayoutTableHeaderInset, OnlyShownHeadersInLayoutModeWithVisualAidsTakeTheInset) {
  struct Case {
    bool layoutMode, shown, hidden;
    int inset;
  };
  // Starting from the one case that takes the inset, each further case flips one flag and expects
  // 0.
  const Case cases[] = {
      {true, true, false, 15}, {true, true, true, 0}, {true, false, false, 0}, {false, true, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LayoutTableHeaderInset(c.layoutMode, c.shown, c.hidden), c.inset) << c.layoutMode << c.shown << c.hidden;
}

}  // namespace
