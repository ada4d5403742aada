#include "engine/view/view/tables/view_table_header_bars.h"

#include <algorithm>
#include <optional>

#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/items/table_geometry.h"

namespace {

bool UnderRoot(const Run* run, const Run* root) {
  while (run && run != root) run = run->GetParent();
  return run != nullptr;
}

bool TableComesBefore(Run* table, Run* other, RunCursor& cursor) {
  int order = 0;
  return cursor.Locate(RunPos{table, kOffsetBefore}, RunPos{other, kOffsetBefore}, &order) && order < 0;
}

bool RectHolds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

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
  TableHeaderBar* added = bar.get();
  for (auto& held : bars_) {
    if (held->tableRun != bar->tableRun) continue;
    held->Invalidate(view);
    Unplaced(held.get());
    held = std::move(bar);
    Placed(added);
    return;
  }
  bars_.insert(bars_.begin() + static_cast<std::ptrdiff_t>(PlaceInDocumentOrder(bar->tableRun, root)), std::move(bar));
  Placed(added);
}

// Tables are laid out mostly in document order, so the place is looked for
// from the end: one comparison when it is there, each costing the distance
// between the tables rather than a walk of the page. Bars of tables no longer
// under root do not count: a new bar goes before those at the end.
size_t ViewTableHeaderBars::PlaceInDocumentOrder(Run* table, Run* root) const {
  if (!root || !UnderRoot(table, root)) return bars_.size();
  ScopedRunCursor cursor;
  if (const std::optional<size_t> forgotten = ForgottenPlace(table, *cursor))
    if (const std::optional<size_t> near = PlaceNear(*forgotten, table, root, *cursor)) return *near;
  size_t place = bars_.size();
  for (size_t i = bars_.size(); i-- > 0;) {
    Run* other = bars_[i]->tableRun;
    if (UnderRoot(other, root) && !TableComesBefore(table, other, *cursor)) break;
    place = i;
  }
  return place;
}

std::optional<size_t> ViewTableHeaderBars::ForgottenPlace(Run* table, RunCursor& cursor) const {
  const Run* at = table;
  // Each step goes one forgotten bar further back: no more steps than bars.
  for (size_t steps = 0; steps < forgotten_.size(); ++steps) {
    const auto gone = std::find_if(forgotten_.rbegin(), forgotten_.rend(),
                                   [at](const ForgottenBar& bar) { return bar.tableRun == at; });
    if (gone == forgotten_.rend()) return std::nullopt;
    // Bars forgotten first to last each stood first when it went: only
    // one that still comes before every bar goes there.
    if (!gone->before)
      return bars_.empty() || TableComesBefore(table, bars_.front()->tableRun, cursor) ? std::optional<size_t>(0)
                                                                                       : std::nullopt;
    at = gone->before;
    for (size_t i = bars_.size(); i-- > 0;)
      if (bars_[i]->tableRun == at) return i + 1;
  }
  return std::nullopt;
}

// A table laid out again comes back near where its bar left (the tables
// of its block went and come back in turn): the place is looked for from
// there among neighbours, each step costing the distance between two tables.
// Neighbours of tables gone from the page leave it to the whole search.
std::optional<size_t> ViewTableHeaderBars::PlaceNear(size_t place, Run* table, Run* root, RunCursor& cursor) const {
  place = std::min(place, bars_.size());
  for (; place > 0; --place) {
    Run* before = bars_[place - 1]->tableRun;
    if (!UnderRoot(before, root)) return std::nullopt;
    if (TableComesBefore(before, table, cursor)) break;
  }
  for (; place < bars_.size(); ++place) {
    Run* after = bars_[place]->tableRun;
    if (!UnderRoot(after, root)) return std::nullopt;
    if (TableComesBefore(table, after, cursor)) break;
  }
  return place;
}

void ViewTableHeaderBars::Remove(const Run* tableRun, TableDecorationHost& view) {
  auto held =
      std::find_if(bars_.begin(), bars_.end(), [tableRun](const auto& bar) { return bar->tableRun == tableRun; });
  if (held == bars_.end()) return;
  (*held)->Invalidate(view);
  Unplaced(held->get());
  bars_.erase(held);
}

void ViewTableHeaderBars::ForgetTable(const ViewItemTable* table) {
  for (size_t i = bars_.size(); i-- > 0;) {
    if (bars_[i]->table != table) continue;
    if (forgotten_.size() == kForgottenKept) forgotten_.erase(forgotten_.begin());
    forgotten_.push_back({bars_[i]->tableRun, i > 0 ? bars_[i - 1]->tableRun : nullptr});
    Unplaced(bars_[i].get());
    bars_.erase(bars_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void ViewTableHeaderBars::Invalidate(const Run* tableRun, TableDecorationHost& view) {
  if (TableHeaderBar* bar = Find(tableRun)) bar->Invalidate(view);
}

void ViewTableHeaderBars::SetShowBars(bool show) {
  for (auto& bar : bars_) bar->SetShowBar(show);
  spansCurrent_ = false;
}

TableGeometry* ViewTableHeaderBars::GeometryAtPoint(POINT p, const std::vector<TableGeometry*>& geometries,
                                                    TableDecorationHost& view) const {
  for (const auto& bar : bars_)
    if (bar->PointInBar(p)) return view.GetTableGeometry(bar->tableRun, false);
  TableGeometry* innermost = nullptr;
  for (TableGeometry* geometry : geometries) {
    if (!RectHolds(geometry->outerRect, p)) continue;
    if (!innermost || RectInside(geometry->outerRect, innermost->outerRect)) innermost = geometry;
  }
  return innermost;
}

std::vector<TableHeaderBar*> ViewTableHeaderBars::Bars() const {
  std::vector<TableHeaderBar*> all;
  all.reserve(bars_.size());
  for (const auto& bar : bars_) all.push_back(bar.get());
  return all;
}

void ViewTableHeaderBars::Placed(TableHeaderBar* bar) {
  if (spansCurrent_) spans_.Insert(bar, bar->GetFullRect());
}

void ViewTableHeaderBars::Unplaced(const TableHeaderBar* bar) {
  if (spansCurrent_) spans_.Remove(bar);
}

void ViewTableHeaderBars::NoteRectChanged(TableHeaderBar* bar) {
  Unplaced(bar);
  Placed(bar);
}

std::vector<TableHeaderBar*> ViewTableHeaderBars::BarsMeeting(const RECT& area) {
  if (!spansCurrent_) {
    spans_.Clear();
    for (const auto& bar : bars_) spans_.Insert(bar.get(), bar->GetFullRect());
    spansCurrent_ = true;
  }
  std::vector<TableHeaderBar*> meeting = spans_.Meeting(area);
  if (meeting.size() < 2) return meeting;
  // A bar drawn later is never covered by one of a table before it.
  std::vector<TableHeaderBar*> ordered;
  ordered.reserve(meeting.size());
  for (const auto& bar : bars_)
    if (std::find(meeting.begin(), meeting.end(), bar.get()) != meeting.end()) ordered.push_back(bar.get());
  return ordered;
}
