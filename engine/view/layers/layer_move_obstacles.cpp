// What a dragged layer must keep clear of: the other layers, or a layout
// table's cells with the page outside the table.
#include "engine/tables/items/table_geometry.h"
#include "engine/view/layers/layer_manager.h"

namespace {

// Far enough to stand for the page outside a layout table on every side.
constexpr int kPageFar = 32000;

}  // namespace

void CorvelViewLayerManager::BuildLayerObstacles(CVLMLayerNode* dragged) {
  obstacles_.Clear();
  for (CVLMLayerNode* node : nodes_)
    if (node != dragged && node->box) obstacles_.Add(node->GetRect());
}

void CorvelViewLayerManager::BuildCellObstacles(const TableGeometry* table, const RECT& leaveOut, bool keepEdges) {
  obstacles_.Clear();
  if (!table) return;
  const int spacing = keepEdges ? 0 : table->cellSpacing;
  GeometryCellIterator cells(table, true, true, false);
  RECT cell{0, 0, 0, 0};
  Run* run = nullptr;
  while (cells.Next(cell, run)) {
    if (cell.left == leaveOut.left && cell.top == leaveOut.top && cell.right == leaveOut.right &&
        cell.bottom == leaveOut.bottom)
      continue;
    obstacles_.Add(RECT{cell.left - spacing, cell.top - spacing, cell.right + spacing, cell.bottom + spacing});
  }
  const RECT outer = table->outerRect;
  const int inset = table->border + table->cellSpacing;
  const RECT inner{outer.left + inset, outer.top + inset, outer.right - inset, outer.bottom - inset};
  obstacles_.container = inner;
  obstacles_.Add(RECT{-kPageFar, -kPageFar, kPageFar, inner.top});
  obstacles_.Add(RECT{inner.right, -kPageFar, kPageFar, kPageFar});
  obstacles_.Add(RECT{-kPageFar, inner.bottom, kPageFar, kPageFar});
  obstacles_.Add(RECT{-kPageFar, -kPageFar, inner.left, kPageFar});
}
