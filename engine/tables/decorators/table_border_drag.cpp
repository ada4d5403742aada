#include "engine/tables/decorators/table_border_drag.h"

#include <algorithm>

#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/decorators/table_resize_commit.h"
#include "engine/tables/items/view_item_table.h"

namespace {

void Offset(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

}  // namespace

bool TableBorderDrag::Begin(ViewItemTable& table, const BorderHit& hit, POINT point) {
  *this = TableBorderDrag();
  const int dragType = DragTypeOfHit(hit.code);
  const int rows = table.RowCount();
  const int columns = std::min(table.columnCount, table.columns.Count());
  if (dragType < kDragRowBorder || dragType > kDragBottomEdge || rows < 1 || columns < 1) return false;
  RECT content;
  POINT grid;
  table.GetGridOrigin(&content, &grid, nullptr, nullptr);
  const int width = table.borders.left + table.gridWidth + table.borders.right;
  const int height = table.borders.top + table.gridHeight + table.borders.bottom;
  std::vector<int> rowTops{grid.y + table.borders.top};
  for (int r = 0; r < rows; ++r) rowTops.push_back(rowTops.back() + table.GetRow(r)->height);
  std::vector<int> columnLefts{grid.x + table.borders.left};
  for (int c = 0; c < columns; ++c) columnLefts.push_back(columnLefts.back() + table.columns.At(c).width);
  auto rowBand = [&](int y) { return RECT{grid.x, y, grid.x + width, y + table.borders.top + 2}; };
  auto columnBand = [&](int x) { return RECT{x, grid.y, x + table.borders.left + 2, grid.y + height}; };
  auto rowMinimum = [&](int r) { return std::max(0, table.GetRow(r)->tallestContent); };
  auto columnMinimum = [&](int c) { return std::max(0, table.columns.At(c).resizeMinimum); };

  if (dragType == kDragRowBorder || dragType == kDragBottomEdge) {
    row = dragType == kDragRowBorder ? hit.row : rows - 1;
    if (row < 0 || row >= rows) return false;
    rowMin = rowMinimum(row);
    limit = rowBand(rowTops[static_cast<size_t>(row)] + rowMin);
    nextLine = rowBand(rowTops[static_cast<size_t>(std::min(row + 2, rows))]);
    const int lastRow = dragType == kDragRowBorder ? rows - 1 : row;
    for (int r = row; r <= lastRow; ++r) lines.push_back(rowBand(rowTops[static_cast<size_t>(r + 1)]));
  } else {
    column = dragType == kDragColumnBorder ? hit.column : columns - 1;
    if (column < 0 || column >= columns) return false;
    columnMin = columnMinimum(column);
    limit = columnBand(columnLefts[static_cast<size_t>(column)] + columnMin);
    if (column + 1 < columns) {
      nextColumnMin = columnMinimum(column + 1);
      nextLine = columnBand(columnLefts[static_cast<size_t>(column + 2)] - nextColumnMin);
    }
    const int lastColumn = dragType == kDragColumnBorder ? columns - 1 : column;
    for (int c = column; c <= lastColumn; ++c) lines.push_back(columnBand(columnLefts[static_cast<size_t>(c + 1)]));
  }
  type = dragType;
  line = lines.front();
  start = last = point;
  return true;
}

bool TableBorderDrag::Update(POINT point, bool shift) {
  if (lines.empty()) return false;
  hoverRow = hoverColumn = -2;
  int dx = 0, dy = 0;
  if (type == kDragRowBorder || type == kDragBottomEdge) {
    // The band keeps its offset from the pointer: a release at the press
    // point leaves it where it began.
    int top = line.top + point.y - start.y;
    if (top < limit.top) {
      top = limit.top;
      hoverRow = row;
      hoverColumn = rowMin;
    }
    dy = top - lines.front().top;
  } else {
    int left = line.left + point.x - start.x;
    if (left < limit.left) {
      left = limit.left;
      hoverRow = columnMin;
      hoverColumn = column;
    }
    // Without Shift the next column gives way, down to its own minimum.
    const bool hasNext = nextLine.right > nextLine.left;
    if (type == kDragColumnBorder && !shift && hasNext && left > nextLine.left) {
      left = nextLine.left;
      hoverRow = nextColumnMin;
      hoverColumn = column + 1;
    }
    dx = left - lines.front().left;
  }
  last = point;
  extend = type == kDragRowBorder || (type == kDragColumnBorder && shift) ? 1 : 0;
  if (dx == 0 && dy == 0) return false;
  for (RECT& band : lines) Offset(band, dx, dy);
  moved = true;
  return true;
}

int TableBorderDrag::Distance() const {
  if (lines.empty()) return 0;
  return type == kDragRowBorder || type == kDragBottomEdge ? lines.front().top - line.top
                                                           : lines.front().left - line.left;
}

bool TableBorderDrag::End(CorvelDoc& doc, ViewItemTable& table, bool shift, bool thresholdPassed, bool cancelled) {
  const int distance = Distance();
  const int endedType = type;
  type = kDragNone;
  lines.clear();
  if (!moved || !thresholdPassed || cancelled || distance == 0) return false;
  if (endedType == kDragRowBorder || endedType == kDragBottomEdge) return CommitRowResize(doc, table, row, distance);
  return CommitColumnResize(doc, table, column, distance, endedType == kDragRightEdge, shift);
}
