/*
 * Keeps the rectangles of one table's cells and the bands of its columns and rows, and answers
 * where a point falls, where it snaps and whether a new rectangle fits. Reset starts a table, then
 * AddCellRect and SetBands fill it; until bands cover a slot, SlotRect answers an empty rectangle.
 * Row and column -1 stand for the whole table, and -2 for no cell. CanPlaceRect tries both corners
 * through the constrain methods and accepts a rectangle they leave unmoved.
 */
#include "engine/tables/items/table_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/items/layer_pos.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// Right and bottom edges are outside, so a point on the line between touching cells belongs to one
// of them.
bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT Inflate(RECT r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

int ReadTableAttribute(Run* run, int attrId, int absent) {
  const char16_t* text = run ? run->GetAttribute(attrId, nullptr, false) : nullptr;
  return text ? static_cast<int>(ReadDecimal(text)) : absent;
}

// The candidate of the list nearest to `along` on the other axis; the first
// wins among equals.
const POINT* Nearest(const std::vector<POINT>& list, bool byY, int along) {
  const POINT* best = nullptr;
  // Also a limit: a candidate 32000 or more away is not chosen.
  int distance = 32000;
  for (const POINT& c : list) {
    const int d = std::abs((byY ? c.y : c.x) - along);
    if (d < distance) {
      distance = d;
      best = &c;
    }
  }
  return best;
}

// Clamps v into [first, last] and out of the spacing zone after first.
int ConstrainLeading(int v, int first, int last, int spacing) {
  // With first 10, last 50 and spacing 4, 11 goes back to 10, 12 and 13 go on to 14, and 50
  // becomes 49, since a leading edge may not sit on the band's end. The inner max keeps std::clamp
  // valid when last lies before first.
  v = std::clamp(v, first, std::max(first, last));
  if (v > first && v < first + spacing) v = v < first + spacing / 2 ? first : first + spacing;
  if (v == last && first < last) v = last - 1;
  return v;
}

// Still needed after ConstrainLeading: in a band from 10 to 12 with spacing 4, 12 moves to 14,
// past the end, and is refused here.
bool LeadingOk(int v, int first, int last, int spacing) {
  return v >= first && v <= last && !(v > first && v < first + spacing) && !(v == last && first < last);
}

}  // namespace

// Matches the 2 that ComputeTableFormat adds to the spacing in the expanded view, while
// cellSpacing keeps the attribute's value.
int TableGeometry::EffectiveSpacing() const { return cellSpacing + (table && table->ExpandedTables() ? 2 : 0); }

void TableGeometry::Reset(const RECT& rect, Run* run, ViewItemTable* item) {
  outerRect = gridRect = rect;
  tableRun = run;
  table = item;
  columnBounds.clear();
  rowBounds.clear();
  cellSpacing = ReadTableAttribute(run, ATTR_CELLSPACING, 2);
  border = ReadTableAttribute(run, ATTR_BORDER, 1);
  rows.clear();
}

void TableGeometry::AddCellRect(const RECT& rect, int row, int column, int counts, Run* run) {
  while (RowCount() <= row) rows.emplace_back();
  // A known column gets a new rectangle but keeps its counts and run. A new one is appended
  // whatever its number, so the cells of a row must be added from left to right without gaps.
  auto& slots = rows[static_cast<size_t>(row)];
  if (column < static_cast<int>(slots.size()))
    slots[static_cast<size_t>(column)].rect = rect;
  else
    slots.push_back({rect, counts, run});
}

void TableGeometry::SetBands(int originX, const std::vector<int>& columnWidths, int originY,
                             const std::vector<int>& rowHeights, int spacingX, int spacingY) {
  columnBounds.clear();
  rowBounds.clear();
  int x = originX;
  for (int w : columnWidths) {
    // Widths include the spacing, half on each side. Widths 40 and 50 with spacing 3 from 0 give
    // bands 1 to 38 and 41 to 88; the odd unit goes after the band, so each step advances by the
    // full width.
    BoundsPair b{x + spacingX / 2, 0};
    b.last = b.first + w - spacingX;
    columnBounds.push_back(b);
    x = b.last + (spacingX + 1) / 2;
  }
  int y = originY;
  for (int h : rowHeights) {
    BoundsPair b{y + spacingY / 2, 0};
    b.last = b.first + h - spacingY;
    rowBounds.push_back(b);
    y = b.last + (spacingY + 1) / 2;
  }
}

RECT TableGeometry::GetGridRect(bool excludeSpacers) const {
  RECT r = gridRect;
  if (!excludeSpacers) return r;
  if (spacerRow >= 0) r.bottom -= EffectiveSpacing() + 1;
  if (spacerColumn >= 0) r.right -= EffectiveSpacing() + 1;
  return r;
}

RECT TableGeometry::GetOuterRect(bool excludeSpacers) const {
  RECT r = outerRect;
  if (!excludeSpacers) return r;
  if (spacerRow >= 0)
    r.bottom -= EffectiveSpacing() + 1;
  else if (spacerColumn >= 0)
    r.right -= EffectiveSpacing() + 1;
  return r;
}

RECT TableGeometry::SlotRect(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= SlotCount(row)) return {0, 0, 0, 0};
  if (row >= static_cast<int>(rowBounds.size()) || column >= static_cast<int>(columnBounds.size())) return {0, 0, 0, 0};
  return rows[static_cast<size_t>(row)][static_cast<size_t>(column)].rect;
}

RECT TableGeometry::GetCellRect(int row, int column) const {
  if (row == -1 || column == -1) return GetGridRect(true);
  return SlotRect(row, column);
}

RECT TableGeometry::GetCellRectAndRun(int row, int column, Run** run) const {
  if (row == -1 || column == -1) {
    *run = nullptr;
    return GetGridRect(true);
  }
  // The run is reported even when SlotRect still answers an empty rectangle for want of bands.
  const bool inside = row >= 0 && row < RowCount() && column >= 0 && column < SlotCount(row);
  *run = inside ? rows[static_cast<size_t>(row)][static_cast<size_t>(column)].run : nullptr;
  return SlotRect(row, column);
}

bool TableGeometry::IsCellCounted(int row, int column) const {
  // Comes before the spacer test, so that a spacerRow of -1 does not exclude the whole table.
  if (row == -1 || column == -1) return true;
  if (row == spacerRow) return false;
  if (row < 0 || row >= RowCount() || column < 0 || column >= SlotCount(row)) return false;
  return rows[static_cast<size_t>(row)][static_cast<size_t>(column)].counts != 0;
}

RECT TableGeometry::GetBandsAt(int x, int y, bool exact) const {
  auto pick = [&](const std::vector<BoundsPair>& all, int spacer, int v, LONG outerEnd, LONG gridEnd) {
    std::vector<BoundsPair> bands;
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
      if (i != spacer) bands.push_back(all[static_cast<size_t>(i)]);
    for (size_t i = 0; i < bands.size(); ++i) {
      // With bands 1 to 38 and 41 to 88, 39 gives the second band if exact and the first if not.
      // An inexact 41 also gives the first, as a trailing edge there closes the band before it.
      if (bands[i].first >= v) return !exact && i > 0 ? bands[i - 1] : bands[i];
      if (v < bands[i].last) return bands[i];
    }
    if (bands.empty() || exact || v >= outerEnd)
      return BoundsPair{static_cast<int>(outerEnd), static_cast<int>(gridEnd)};
    return bands.back();
  };
  const BoundsPair column = pick(columnBounds, spacerColumn, x, outerRect.right, gridRect.right);
  const BoundsPair row = pick(rowBounds, spacerRow, y, outerRect.bottom, gridRect.bottom);
  return {column.first, row.first, column.last, row.last};
}

bool TableGeometry::ClampToInterior(POINT& p) const {
  // The negative amount shrinks the grid by its border, and the max calls below cover a border too
  // wide for the grid.
  const RECT r = Inflate(GetGridRect(true), -border);
  const POINT before = p;
  p.x = std::clamp<LONG>(p.x, r.left, std::max(r.left, r.right));
  p.y = std::clamp<LONG>(p.y, r.top, std::max(r.top, r.bottom));
  return p.x != before.x || p.y != before.y;
}

bool TableGeometry::CellAtPoint(POINT p, int& row, int& column, bool inflate) const {
  for (int i = 0; i < RowCount(); ++i)
    for (int j = 0; j < SlotCount(i); ++j) {
      RECT r = SlotRect(i, j);
      // Half the spacing, rounded up, closes the gap between cells; where the grown cells overlap,
      // the first in row order wins.
      if (inflate) r = Inflate(r, (cellSpacing + 1) / 2);
      if (Holds(r, p)) {
        row = i;
        column = j;
        return true;
      }
    }
  row = column = -2;
  return false;
}

bool TableGeometry::CellBorderAt(POINT p, int& row, int& column, int borderWidth, bool anyCell) const {
  int r = -1, c = -1;
  if (CellAtPoint(p, r, c, false) && (anyCell || IsCellCounted(r, c))) {
    row = r;
    column = c;
    RECT inner = SlotRect(r, c);
    // A cell no wider than three borders keeps its full size here, so no point inside it counts as
    // border: with a border of 4, a width of 12 has none and 13 has. Row and column are set either
    // way.
    if (inner.right - inner.left > 3 * borderWidth) inner = Inflate(inner, -borderWidth);
    return !Holds(inner, p);
  }
  bool tested = false;
  bool found = false;
  for (int i = 0; i < RowCount(); ++i) {
    if (!anyCell && i == spacerRow) continue;
    for (int j = 0; j < SlotCount(i); ++j) {
      if (!anyCell && !IsCellCounted(i, j)) continue;
      tested = true;
      if (Holds(Inflate(SlotRect(i, j), borderWidth), p)) {
        // There is no early exit, so where the borders of neighbours overlap the last cell wins,
        // unlike in CellAtPoint.
        row = i;
        column = j;
        found = true;
      }
    }
  }
  if (found) return true;
  // The grid as a whole is offered only if uncounted cells are allowed or there was no counted
  // cell to test.
  if (!anyCell && tested) return false;
  if (Holds(GetGridRect(true), p)) {
    row = column = -1;
    return true;
  }
  return false;
}

bool TableGeometry::OverlapsCells(const RECT& rect, const RECT& exceptRect) const {
  for (int i = 0; i < RowCount(); ++i) {
    if (i == spacerRow) continue;
    for (int j = 0; j < SlotCount(i); ++j) {
      if (!IsCellCounted(i, j)) continue;
      const RECT slot = SlotRect(i, j);
      // The slot less exceptRect: whole unless exceptRect covers it.
      const bool covered = exceptRect.left <= slot.left && exceptRect.top <= slot.top &&
                           exceptRect.right >= slot.right && exceptRect.bottom >= slot.bottom &&
                           !RectIsEmpty(exceptRect);
      if (covered) continue;
      // What is left of the slot after exceptRect. With the slot 0 to 100 wide and exceptRect over
      // its full height from 0 to 40, 40 to 100 remains; if it takes just a corner or the middle,
      // the slot stays whole.
      RECT rest = slot;
      if (!RectIsEmpty(exceptRect) && RectsMeet(slot, exceptRect)) {
        // Trim the side that exceptRect takes away completely.
        if (exceptRect.top <= slot.top && exceptRect.bottom >= slot.bottom) {
          if (exceptRect.left <= slot.left) rest.left = std::max(rest.left, exceptRect.right);
          if (exceptRect.right >= slot.right) rest.right = std::min(rest.right, exceptRect.left);
        } else if (exceptRect.left <= slot.left && exceptRect.right >= slot.right) {
          if (exceptRect.top <= slot.top) rest.top = std::max(rest.top, exceptRect.bottom);
          if (exceptRect.bottom >= slot.bottom) rest.bottom = std::min(rest.bottom, exceptRect.top);
        }
      }
      if (RectsMeet(rest, rect)) return true;
    }
  }
  // A rectangle that reaches outside the grid enlarges the union, and counts as overlapping too.
  const RECT grid = GetGridRect(true);
  const RECT u = RectUnion(grid, rect);
  return u.left != grid.left || u.top != grid.top || u.right != grid.right || u.bottom != grid.bottom;
}

void TableGeometry::SnapPointToCells(POINT& p, bool withCells, int& snappedX, int& snappedY, bool leadingEdges,
                                     bool trailingEdges) const {
  snappedX = snappedY = 0;
  // xs holds corners that may give the new x, ys those for the new y. Nearest then ranks them
  // along the other axis, so of several cells sharing an edge line the closest one decides.
  std::vector<POINT> xs, ys;
  GeometryCellIterator it(this, withCells, true, false);
  RECT r;
  Run* run;
  while (it.Next(r, run)) {
    // Inside a cell the distance limit does not apply: in a cell from 10 to 50, x 20 goes to 10
    // and 30 goes to 50.
    if (withCells && Holds(r, p)) {
      xs.push_back(p.x < (r.left + r.right) / 2 ? POINT{r.left, r.top} : POINT{r.right, r.bottom});
      ys.push_back(p.y < (r.top + r.bottom) / 2 ? POINT{r.left, r.top} : POINT{r.right, r.bottom});
      continue;
    }
    if (leadingEdges) {
      if (std::abs(p.x - r.left) <= kSnapDistanceX) xs.push_back({r.left, r.top});
      if (std::abs(p.y - r.top) <= kSnapDistanceY) ys.push_back({r.left, r.top});
    }
    if (trailingEdges) {
      if (std::abs(p.x - r.right) <= kSnapDistanceX) xs.push_back({r.right, r.bottom});
      if (std::abs(p.y - r.bottom) <= kSnapDistanceY) ys.push_back({r.right, r.bottom});
    }
  }
  const RECT outer = GetOuterRect(true);
  const RECT inner = Inflate(outer, -(border + EffectiveSpacing()));
  if (trailingEdges) {
    if (std::abs(p.x - inner.right) <= kSnapDistanceX) xs.push_back({inner.right, inner.bottom});
    if (std::abs(p.y - inner.bottom) <= kSnapDistanceY) ys.push_back({inner.right, inner.bottom});
  }
  if (leadingEdges) {
    if (std::abs(p.x - outer.right) <= kSnapDistanceX) xs.push_back({outer.right, outer.bottom});
    if (std::abs(p.y - outer.bottom) <= kSnapDistanceY) ys.push_back({outer.right, outer.bottom});
  }
  if (const POINT* c = Nearest(xs, true, p.y)) {
    p.x = c->x;
    snappedX = 1;
  }
  if (const POINT* c = Nearest(ys, false, p.x)) {
    p.y = c->y;
    snappedY = 1;
  }
}

void SnapPointToTables(POINT& p, const std::vector<const TableGeometry*>& geometries, int& snappedX, int& snappedY) {
  // An axis already snapped is left alone, so the flags must be set on entry.
  if (snappedX && snappedY) return;
  std::vector<POINT> xs, ys;
  for (const TableGeometry* g : geometries) {
    const RECT r = g->GetOuterRect(true);
    if (std::abs(p.x - r.left) <= kSnapDistanceX) xs.push_back({r.left, r.top});
    if (std::abs(p.x - r.right) <= kSnapDistanceX) xs.push_back({r.right, r.bottom});
    if (std::abs(p.y - r.top) <= kSnapDistanceY) ys.push_back({r.left, r.top});
    if (std::abs(p.y - r.bottom) <= kSnapDistanceY) ys.push_back({r.right, r.bottom});
  }
  if (!snappedX)
    if (const POINT* c = Nearest(xs, true, p.y)) {
      p.x = c->x;
      snappedX = 1;
    }
  if (!snappedY)
    if (const POINT* c = Nearest(ys, false, p.x)) {
      p.y = c->y;
      snappedY = 1;
    }
}

// inX and inY choose what may be moved, but both coordinates are tested at the end, so an unmoved
// one can still fail.
bool TableGeometry::ConstrainPoint(POINT& p, bool inX, bool inY) const {
  if (cellSpacing == 0) return true;
  const RECT b = GetBandsAt(p.x, p.y, true);
  if (inX) p.x = ConstrainLeading(p.x, b.left, b.right, cellSpacing);
  if (inY) p.y = ConstrainLeading(p.y, b.top, b.bottom, cellSpacing);
  return LeadingOk(p.x, b.left, b.right, cellSpacing) && LeadingOk(p.y, b.top, b.bottom, cellSpacing);
}

bool TableGeometry::ConstrainSecondCorner(int x, int y, POINT& corner) const {
  if (cellSpacing == 0) return true;
  bool constrainX = true, constrainY = true;
  const RECT b1 = GetBandsAt(x, y, true);
  // A corner to the left makes x the trailing edge. If x lies at its band's start or in the
  // spacing zone before its end, the corner falls back to x. For a band ending at 50 with spacing
  // 4 that zone is 47 to 49.
  if (corner.x < x && ((x > b1.right - cellSpacing && x < b1.right) || x == b1.left)) {
    corner.x = x;
    constrainX = false;
  }
  if (corner.y < y && ((y > b1.bottom - cellSpacing && y < b1.bottom) || y == b1.top)) {
    corner.y = y;
    constrainY = false;
  }
  if (corner.x == x) constrainX = false;
  if (corner.y == y) constrainY = false;
  POINT first{x, y};
  // Orders the two corners on each axis, so that the leading rule fits first and the trailing rule
  // fits corner.
  const bool swapX = corner.x < x, swapY = corner.y < y;
  if (swapX) std::swap(first.x, corner.x);
  if (swapY) std::swap(first.y, corner.y);
  const RECT b2 = GetBandsAt(corner.x, corner.y, false);
  bool ok = ConstrainPoint(first, constrainX, constrainY);
  auto trailing = [&](LONG& v, int lo, int hi) {
    v = std::clamp<LONG>(v, lo, std::max(lo, hi));
    // Mirrors ConstrainLeading at the far end: with hi 50 and spacing 4, 47 goes back to 46, and
    // 48 and 49 go on to 50.
    if (v > hi - cellSpacing && v < hi) v = v < hi - cellSpacing / 2 ? hi - cellSpacing : hi;
    if (v == lo) v = lo + 1;
  };
  if (constrainX) trailing(corner.x, b2.left, b2.right);
  if (constrainY) trailing(corner.y, b2.top, b2.bottom);
  auto trailingOk = [&](LONG v, int lo, int hi) {
    return v >= lo && v <= hi && !(v > hi - cellSpacing && v < hi) && !(v == lo && lo < hi);
  };
  ok = ok && trailingOk(corner.x, b2.left, b2.right) && trailingOk(corner.y, b2.top, b2.bottom);
  // After a swap the caller's corner sits in first. The change to the other corner is dropped, as
  // x and y came by value.
  if (swapX) corner.x = first.x;
  if (swapY) corner.y = first.y;
  return ok;
}

bool TableGeometry::CanPlaceRect(const RECT& rect) const {
  if (EffectiveSpacing() == 0) return true;
  POINT topLeft{rect.left, rect.top};
  if (!ConstrainPoint(topLeft, true, true) || topLeft.x != rect.left || topLeft.y != rect.top) return false;
  POINT corner{rect.right, rect.bottom};
  return ConstrainSecondCorner(rect.left, rect.top, corner) && corner.x == rect.right && corner.y == rect.bottom;
}

bool GeometryCellIterator::Next(RECT& rect, Run*& run) {
  // The starting row -1 yields the whole table once, before the cells.
  if (!cellsOnly_ && row_ == -1) {
    row_ = 0;
    column_ = -1;
    rect = geometry_->GetGridRect(true);
    run = geometry_->tableRun;
    return true;
  }
  if (row_ < 0) row_ = 0;
  for (;;) {
    ++column_;
    if (row_ >= geometry_->RowCount()) return false;
    // Also steps over rows without slots. At the end row_ stays past the last row, so further
    // calls keep answering false and leave rect and run alone.
    if (column_ >= geometry_->SlotCount(row_)) {
      ++row_;
      column_ = -1;
      continue;
    }
    if (row_ == geometry_->spacerRow && !includeSpacerRow_) continue;
    if (countedOnly_ && !geometry_->IsCellCounted(row_, column_)) continue;
    rect = geometry_->GetCellRectAndRun(row_, column_, &run);
    return true;
  }
}
