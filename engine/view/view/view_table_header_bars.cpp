/*
 * Keeps at most one header bar for a table run, in a list ordered as the tables stand in the
 * document, and finds the table geometry under a point. Add either swaps the bar in place or
 * appends it and orders the whole list again from a walk of the tree. Bars are owned by the list,
 * so replacing, removing or forgetting one destroys it; the first two invalidate it in the view
 * beforehand.
 */
#include "engine/view/view/view_table_header_bars.h"

#include <algorithm>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"

namespace {

// A table is pushed before its contents are walked, so an outer table comes before the tables
// nested in it.
void CollectTableRunsInOrder(Run* run, std::vector<Run*>& out) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsContainer() && child->tag == TAG_TABLE) out.push_back(child);
    if (child->IsContainer()) CollectTableRunsInOrder(child, out);
  }
}

// The right and bottom edges lie outside, so a point on the edge shared by two adjoining
// rectangles belongs to just one of them.
bool RectHolds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Equal rectangles count as inside each other, so in GeometryAtPoint the later of two equal ones
// wins.
bool RectInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

int LayoutTableHeaderInset(bool layoutMode, bool headersShown, bool visualAidsHidden) {
  return layoutMode && headersShown && !visualAidsHidden ? kLayoutTableHeaderInset : 0;
}

TableHeaderBar* ViewTableHeaderBars::Find(const Run* tableRun) const {
  for (const auto& bar : bars_)
    if (bar->tableRun == tableRun) return bar.get();
  return nullptr;
}

void ViewTableHeaderBars::Add(std::unique_ptr<TableHeaderBar> bar, Run* root, TableDecorationHost& view) {
  for (auto& held : bars_) {
    if (held->tableRun != bar->tableRun) continue;
    // Has to come before the assignment, which destroys the old bar. The new one takes over its
    // slot, and as the table is the same the order still holds.
    held->Invalidate(view);
    held = std::move(bar);
    return;
  }
  bars_.push_back(std::move(bar));
  // Without a root the new bar simply stays last.
  if (root) OrderAsDocument(root);
}

void ViewTableHeaderBars::OrderAsDocument(Run* root) {
  std::vector<Run*> tables;
  CollectTableRunsInOrder(root, tables);
  std::vector<std::unique_ptr<TableHeaderBar>> ordered;
  ordered.reserve(bars_.size());
  for (Run* table : tables) {
    // Bars already moved to the ordered list leave null pointers behind in bars_, hence the test
    // of bar before its run is read.
    auto held =
        std::find_if(bars_.begin(), bars_.end(), [table](const auto& bar) { return bar && bar->tableRun == table; });
    if (held != bars_.end()) ordered.push_back(std::move(*held));
  }
  // Bars of tables no longer in the tree keep their place at the end.
  for (auto& bar : bars_)
    if (bar) ordered.push_back(std::move(bar));
  bars_ = std::move(ordered);
}

void ViewTableHeaderBars::Remove(const Run* tableRun, TableDecorationHost& view) {
  auto held =
      std::find_if(bars_.begin(), bars_.end(), [tableRun](const auto& bar) { return bar->tableRun == tableRun; });
  if (held == bars_.end()) return;
  (*held)->Invalidate(view);
  bars_.erase(held);
}

void ViewTableHeaderBars::ForgetTable(const ViewItemTable* table) {
  // Matches by the table item rather than the run, and invalidates nothing.
  std::erase_if(bars_, [table](const auto& bar) { return bar->table == table; });
}

void ViewTableHeaderBars::Invalidate(const Run* tableRun, TableDecorationHost& view) {
  if (TableHeaderBar* bar = Find(tableRun)) bar->Invalidate(view);
}

void ViewTableHeaderBars::SetShowBars(bool show) {
  for (auto& bar : bars_) bar->SetShowBar(show);
}

TableGeometry* ViewTableHeaderBars::GeometryAtPoint(POINT p, const std::vector<TableGeometry*>& geometries,
                                                    TableDecorationHost& view) const {
  // A bar is tried before any table rectangle, and the first in document order wins if several
  // hold the point.
  for (const auto& bar : bars_)
    if (bar->PointInBar(p)) return view.GetTableGeometry(bar->tableRun, false);
  TableGeometry* innermost = nullptr;
  for (TableGeometry* geometry : geometries) {
    if (!RectHolds(geometry->outerRect, p)) continue;
    // A rectangle that only partly overlaps the one held so far does not displace it.
    if (!innermost || RectInside(geometry->outerRect, innermost->outerRect)) innermost = geometry;
  }
  return innermost;
}

// The pointers are borrowed: each is good until its bar is replaced, removed or forgotten.
std::vector<TableHeaderBar*> ViewTableHeaderBars::Bars() const {
  std::vector<TableHeaderBar*> all;
  all.reserve(bars_.size());
  for (const auto& bar : bars_) all.push_back(bar.get());
  return all;
}
