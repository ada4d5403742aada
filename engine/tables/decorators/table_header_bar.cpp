/*
 * Places the header bar beside its table, answers which label a point is over and works out the
 * labels' texts and numbers. SetTableRect picks the side and stores the rectangles from which the
 * lanes, the tab and the hit tests are computed, so it has to run before them. TableLabel and
 * ColumnLabel gather written widths, padding and borders from the grid model and the laid-out
 * cells, then leave the arithmetic to the free Format functions. During a resize,
 * BeginResizeFeedback stores the starting widths and UpdateResizeFeedback works from those.
 */
#include "engine/tables/decorators/table_header_bar.h"

#include <algorithm>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "platform/win/paint/rect.h"

namespace {

// Depth-first search of the descendants; the run itself is not tested.
bool ContainsTag(const Run* run, int tag) {
  for (const Run* child = run->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsTagged() && child->tag == tag) return true;
    if (child->IsContainer() && ContainsTag(child, tag)) return true;
  }
  return false;
}

CString PercentLabel(int percent, int width) {
  CString text;
  text.Format(u"%ld%% (%ld)", static_cast<long>(percent), static_cast<long>(width));
  return text;
}

// The shown width is added only when it differs: 100 and 100 give "100", while 100 and 120 give
// "100 (120)".
CString PixelLabel(int value, int width) {
  CString text;
  if (value == width)
    text.Format(u"%ld", static_cast<long>(value));
  else
    text.Format(u"%ld (%ld)", static_cast<long>(value), static_cast<long>(width));
  return text;
}

}  // namespace

// Except for a percentage, the width is one more than the lane: a lane of 299 with WIDTH 300 gives
// "300", while 50% on the same lane gives "50% (299)". Without a WIDTH the text is empty, but
// value and width are still set.
CString FormatTableLabel(bool hasWidth, bool percent, int widthValue, int laneWidth, int* value, int* width) {
  *width = laneWidth + (hasWidth && percent ? 0 : 1);
  *value = *width;
  if (!hasWidth) return CString();
  if (percent) return PercentLabel(widthValue, *width);
  *value = widthValue;
  return PixelLabel(widthValue, *width);
}

CString FormatColumnLabel(const ColumnLabelSource& source, bool layoutMode, RECT& band, int* value, int* width,
                          int* autoStretch) {
  *autoStretch = 0;
  // The edges below are computed from this copy because band is overwritten on the way.
  const RECT whole = band;
  const RECT& pad = source.padding;
  const RECT& border = source.borders;
  const bool pixels = source.hasWidth && !source.percent;
  int shown = source.widthValue;
  if (!layoutMode) {
    band.left = whole.left + pad.left;
    band.right = whole.right - (pad.right + 1);
    // At a border of 1 these formulas give the same edges as the plain case above, so only wider
    // borders need them. With band 0 to 100, padding 2 and borders 3, the result is 4 to 95.
    if (border.left > 1) band.left = whole.left + pad.left + border.left - 1;
    if (border.right > 1) band.right = whole.right - pad.right - border.right;
  } else if (pixels) {
    // Adds padding and at most one pixel per border to the written width: 80 with padding 5 and a
    // border on both sides becomes 80 + 10 + 2 = 92.
    shown += pad.left + pad.right + (border.left > 0 ? 1 : 0) + (border.right > 0 ? 1 : 0);
  }
  *width = band.right - band.left;
  if (!layoutMode && pixels) *width += border.left == 0 && border.right == 0 ? 1 : -1;
  *value = *width;
  if (!source.hasWidth) return CString();
  if (source.percent) {
    if (layoutMode && source.widthValue == 100) {
      *autoStretch = 1;
      return CString();
    }
    return PercentLabel(source.widthValue, *width);
  }
  *value = shown;
  return PixelLabel(shown, *width);
}

// Sizes the box from the band's left, then shifts it to the middle: band 0 to 100 with text 20
// gives 1 to 33, centres 50 and 17, so a shift of 33 and a box from 34 to 66. A text wider than
// the band sticks out on both sides.
RECT LabelRect(const RECT& band, int textWidth, bool emptyText, bool autoStretch) {
  RECT box{band.left + 1, band.top + 1, band.right - 1, band.bottom - 1};
  if (!emptyText)
    box.right = box.left + textWidth + 4 + 8;
  else
    box.right = box.left + (autoStretch ? 18 : 1) + 8;
  const int shift = (band.left + band.right) / 2 - (box.left + box.right) / 2;
  box.left += shift;
  box.right += shift;
  return box;
}

TableHeaderBar::TableHeaderBar(ViewItemTable* tableItem, Run* run, bool isEnabled)
    : enabled(isEnabled ? 1 : 0), table(tableItem), tableRun(run) {}

bool TableHeaderBar::InRepeatEntry() const {
  if (!tableRun) return false;
  // Looks both ways: the table may stand inside a repeated entry or contain one.
  return tableRun->FindAncestorWithTag(TAG_QVTINSTANCE_REPEATENTRY) ||
         ContainsTag(tableRun, TAG_QVTINSTANCE_REPEATENTRY);
}

void TableHeaderBar::SetTableRect(const RECT& rect) {
  int needed = twoLanes ? kHeaderBarHeight : kHeaderLaneHeight;
  if (showTab) needed += GetHeaderTabHeight();
  // Repeated entries sit one under another: a bar above would cover the
  // entry before.
  const int above = rect.top >= needed && !InRepeatEntry() ? 1 : 0;
  // The tab and lane settings count here only through the side they lead to; with the same side
  // and rectangle the placement stands.
  if (above == barAbove && EqualRect(&rect, &tableRect)) return;
  barAbove = above;
  // The bar overlaps the table's edge by one pixel: for a table top at 50, it runs from 24 to 51.
  barRect = above ? RECT{rect.left, rect.top - kHeaderBarHeight, rect.right, rect.top + 1}
                  : RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom + kHeaderBarHeight};
  tableRect = rect;
}

// With the bar from 24 to 51 this lane is 24 to 38 and the column lane 37 to 51, so the two share
// one row. Below the table the order flips, which keeps the column lane next to the table.
RECT TableHeaderBar::GetTableLane() const {
  if (barAbove) return {barRect.left, barRect.top, RightEdge(), barRect.bottom - kHeaderLaneHeight};
  return {barRect.left, barRect.top + kHeaderLaneHeight, RightEdge(), barRect.bottom};
}

RECT TableHeaderBar::GetColumnLane() const {
  if (barAbove) return {barRect.left, barRect.top + kHeaderLaneHeight, RightEdge(), barRect.bottom};
  return {barRect.left, barRect.top, RightEdge(), barRect.bottom - kHeaderLaneHeight};
}

// Stands on top of the bar only when the bar is shown above the table; otherwise it sits on the
// table's own top edge.
RECT TableHeaderBar::GetTabRect() const {
  if (!showTab) return {0, 0, 0, 0};
  const bool onBar = barAbove && showBar;
  const int x = onBar ? barRect.left : tableRect.left;
  const int y = onBar ? barRect.top : tableRect.top;
  return {x, y - tabExtent_.cy - 2, x + tabExtent_.cx + 5, y + 1};
}

RECT TableHeaderBar::GetFullRect() const {
  RECT full{0, 0, 0, 0};
  if (showTab) full = GetTabRect();
  if (showBar) {
    const RECT bar{barRect.left, barRect.top, RightEdge(), barRect.bottom};
    // UnionRect ignores an empty rectangle, so without a tab the result is the bar alone and does
    // not stretch to the origin.
    UnionRect(&full, &full, &bar);
  }
  return full;
}

bool TableHeaderBar::PointInBar(POINT p) const {
  const RECT tab = GetTabRect();
  if (showTab && PtInRect(&tab, p)) return true;
  const RECT bar{barRect.left, barRect.top, RightEdge(), barRect.bottom};
  return showBar && PtInRect(&bar, p);
}

int TableHeaderBar::HeaderItemAt(POINT p, const TableGeometry& geometry) const {
  const RECT lane = GetTableLane();
  if (twoLanes && PtInRect(&lane, p)) return kHeaderItemTable;
  for (size_t c = 0; c < geometry.columnBounds.size(); ++c) {
    const TableGeometry::BoundsPair& bounds = geometry.columnBounds[c];
    // The left bound is exclusive and the right one inclusive, so a shared bound belongs to the
    // left column. The y is not tested, so a point off the bar can still name a column; PointInBar
    // settles that.
    if (bounds.first < p.x && p.x <= bounds.last) return static_cast<int>(c);
  }
  return kHeaderItemNone;
}

CString TableHeaderBar::TableLabel(const TableGridModel& model, const RECT& lane, int* value, int* width) const {
  int written = 0, percent = 0;
  const bool hasWidth = model.GetTableDimension(ATTR_WIDTH, &written, &percent);
  return FormatTableLabel(hasWidth, percent != 0, written, lane.right - lane.left, value, width);
}

CString TableHeaderBar::ColumnLabel(bool layoutMode, const TableGridModel& model, int column, RECT& band, int* value,
                                    int* width, int* autoStretch) const {
  ColumnLabelSource source;
  bool boxFound = false;
  for (unsigned r = 0; r < model.rowCount; ++r) {
    const TableGridCell* cell = model.CellAt(static_cast<unsigned>(column), r);
    // A cell spanning into the column from the left says nothing of it.
    if (!cell || cell->column != static_cast<unsigned>(column)) continue;
    // Padding and borders come from the first row with a laid-out box, which need not be the row
    // that supplies the width.
    if (!boxFound && table) {
      const ViewItemTableCell* laid = table->GetCell(static_cast<int>(r), column);
      const ViewBlockList* list = laid ? laid->List() : nullptr;
      if (const ViewItemBox* box = list ? list->RootBox() : nullptr) {
        source.padding = box->padding;
        source.borders = box->borders;
        boxFound = true;
      }
    }
    int written = 0, percent = 0;
    // A cell spanning several columns has a width that is not this column's, so the search goes on
    // to the next row.
    if (cell->colSpan == 1 && TableGridModel::GetCellDimension(cell->cellRun, ATTR_WIDTH, &written, &percent)) {
      source.hasWidth = true;
      source.percent = percent != 0;
      source.widthValue = written;
      break;
    }
  }
  return FormatColumnLabel(source, layoutMode, band, value, width, autoStretch);
}

void TableHeaderBar::BeginResizeFeedback(int columnWidth, int nextWidth, int tableWidth) {
  startColumnWidth = columnWidth;
  startNextWidth = nextWidth;
  startTableWidth = tableWidth;
  tableValueShown = nextValueShown = 0;
}

// delta counts from the start of the drag, not from the last call. With widths 100 and 80 and a
// delta of 20 between columns, the labels show 120 and 60 and the table's returns to normal. A
// width that would fall below 0 gets no live label.
ResizeFeedback TableHeaderBar::UpdateResizeFeedback(int delta, int column, int columnCount, bool betweenColumns) {
  ResizeFeedback feedback;
  if (!showBar) return feedback;
  const bool hasNext = column >= 0 && column + 1 < columnCount;
  if (column >= 0 && startColumnWidth + delta >= 0) {
    feedback.column = FeedbackLabel::kLive;
    feedback.columnValue = startColumnWidth + delta;
  }
  if (hasNext && betweenColumns) {
    if (startNextWidth - delta >= 0) {
      feedback.next = FeedbackLabel::kLive;
      feedback.nextValue = startNextWidth - delta;
      nextValueShown = 1;
    }
  } else if (hasNext && nextValueShown) {
    // Sent once, when the next column stops giving way, to replace the live value left on its
    // label.
    feedback.next = FeedbackLabel::kNormal;
    nextValueShown = 0;
  }
  // The table keeps its width while the next column gives way.
  if (!(betweenColumns && hasNext)) {
    if (startTableWidth + delta >= 0) {
      feedback.table = FeedbackLabel::kLive;
      feedback.tableValue = startTableWidth + delta;
      tableValueShown = 1;
    }
  } else {
    feedback.table = FeedbackLabel::kNormal;
    tableValueShown = 0;
  }
  return feedback;
}
