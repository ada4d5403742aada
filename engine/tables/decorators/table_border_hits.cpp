/*
 * Classifies a point against a table's borders by plain rectangle arithmetic. HitTestBorders
 * copies the measurements of a laid-out table into a BorderGrid and hands it to HitTestBorderGrid,
 * which needs no table and so can be checked with bare numbers. DragTypeOfHit then turns the
 * resulting code into a kind of drag.
 */
#include "engine/tables/decorators/table_border_hits.h"

#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// Left and top edges in, right and bottom out.
bool Inside(int left, int top, int right, int bottom, POINT p) {
  return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

// These two share an int with TableDragType, whose values end at 4, and must stay distinct from
// them.
constexpr int kSelectRowsDrag = 6;
constexpr int kSelectColumnsDrag = 7;

}  // namespace

BorderHit HitTestBorderGrid(const BorderGrid& g, POINT p) {
  BorderHit hit;
  const RECT& c = g.content;
  if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom) return hit;
  const int gx = g.grid.x, gy = g.grid.y;
  const int w = g.borders.left + g.gridWidth + g.borders.right;
  const int h = g.borders.top + g.gridHeight + g.borders.bottom;
  const int sx = g.spacingX, sy = g.spacingY;
  // Half the spacing is rounded up and then doubled, so a spacing of 3 counts as 4. With border 1
  // and spacing 2, ex is 1 + 2 + 1 = 4, and the left strip covers x from gx - 1 to gx + 4.
  const int ex = g.borders.left + 2 * ((sx + 1) / 2) + 1;
  const int ey = g.borders.top + 2 * ((sy + 1) / 2) + 1;
  const bool left = Inside(gx - 1, gy, gx + ex + 1, gy + h, p);
  const bool top = Inside(gx, gy - 1, gx + w, gy + ey + 1, p);
  const bool right = Inside(gx + w - ex - 1, gy, gx + w + 1, gy + h, p);
  const bool bottom = Inside(gx, gy + h - ey - 1, gx + w, gy + h + 1, p);
  // Left is tried before right and top before bottom, which settles grids so small that their
  // strips overlap.
  if (left) {
    hit.code = top ? kBorderHitTopLeft : (bottom ? kBorderHitBottomLeft : kBorderHitLeft);
    return hit;
  }
  if (right) {
    hit.code = top ? kBorderHitTopRight : (bottom ? kBorderHitBottomRight : kBorderHitRight);
    return hit;
  }
  if (top || bottom) {
    hit.code = top ? kBorderHitTop : kBorderHitBottom;
    return hit;
  }
  // With gx 0, ex 4, spacing 2 and a first column of 102, x starts at -1 and becomes 101, so the
  // strip covers 101 to 106. The last column is left out because its far side belongs to the right
  // edge. Columns go before rows, so a crossing counts as a column border.
  int x = gx + ex - sx - 3;
  for (size_t i = 0; i + 1 < g.columnWidths.size(); ++i) {
    x += g.columnWidths[i];
    if (Inside(x, gy + ey, x + sx + 4, gy + h - ey, p)) {
      hit.code = kBorderHitColumnBorder;
      hit.column = static_cast<int>(i);
      return hit;
    }
  }
  int y = gy + ey - sy - 3;
  for (size_t i = 0; i + 1 < g.rowHeights.size(); ++i) {
    y += g.rowHeights[i];
    if (Inside(gx + ex, y, gx + w - ex, y + sy + 4, p)) {
      hit.code = kBorderHitRowBorder;
      hit.row = static_cast<int>(i);
      return hit;
    }
  }
  return hit;
}

BorderHit HitTestBorders(ViewItemTable& table, POINT p) {
  if (table.RowCount() < 1 || table.columnCount < 1 || !table.GetCell(0, 0) || table.IsTranslated()) return {};
  BorderGrid grid;
  table.GetGridOrigin(&grid.content, &grid.grid, nullptr, nullptr);
  grid.borders = {table.borders.left, table.borders.top, table.borders.right, table.borders.bottom};
  grid.gridWidth = table.gridWidth;
  grid.gridHeight = table.gridHeight;
  grid.spacingX = table.GetCellSpacingX();
  grid.spacingY = table.GetCellSpacingY();
  for (int c = 0; c < table.columns.Count(); ++c) grid.columnWidths.push_back(table.columns.At(c).width);
  for (int r = 0; r < table.RowCount(); ++r) grid.rowHeights.push_back(table.GetRow(r)->height);
  return HitTestBorderGrid(grid, p);
}

int DragTypeOfHit(int code) {
  switch (code) {
    case kBorderHitTop: return kSelectColumnsDrag;
    case kBorderHitBottom: return kDragBottomEdge;
    case kBorderHitLeft: return kSelectRowsDrag;
    case kBorderHitRight:
    // This corner drags like the right edge; the other corners start no drag.
    case kBorderHitBottomRight: return kDragRightEdge;
    case kBorderHitRowBorder: return kDragRowBorder;
    case kBorderHitColumnBorder: return kDragColumnBorder;
    default: return kDragNone;
  }
}
