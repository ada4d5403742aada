/*
 * Keeps the caret and selection in step with a table: it refuses a caret on selected cells, moves
 * the selection's carets when line alignment shifts the table sideways, and refreshes the cell
 * windows once layout is done.
 */
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_paint_host.h"
#include "engine/layout/paint/view_selection.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/view_item_table.h"
#include "platform/win/paint/rect.h"

int ViewItemTable::AcceptsCaretAt(const POINT& pt) {
  const TableState* state = GetTableState();
  int row = -1, column = -1;
  // 0 refuses the caret. Without a state, or with no cell at the point, the answer is 1.
  return state && state->CellAtPoint(pt, row, column, 1, 0) && state->IsCellSelected(row, column) ? 0 : 1;
}

// Searches the caption and the cells, going down into nested tables, so a list at any depth is
// found.
bool ViewItemTable::HoldsList(const ViewBlockList* list) const {
  if (!list) return false;
  const auto holds = [list](const ViewBlockList* own) {
    if (!own) return false;
    if (own == list) return true;
    for (const ViewBlock* block : own->blocks)
      for (const ViewItem* item : block->items)
        if (item->type == kItemTable && static_cast<const ViewItemTable*>(item)->HoldsList(list)) return true;
    return false;
  };
  if (caption && holds(caption->List())) return true;
  for (const auto& row : rows)
    for (const auto& cell : row->cells)
      if (cell && holds(cell->List())) return true;
  return false;
}

void ViewItemTable::AlignInLine(BlockLayoutContext* ctx, int index) {
  const LONG left = rect.left;
  ViewItem::AlignInLine(ctx, index);
  const int dx = static_cast<int>(rect.left - left);
  // The base class does the moving; only the difference matters here. From left 10 to 34, carets
  // inside the table go 24 to the right.
  if (dx == 0 || !ctx->list || ctx->list->mode != 3) return;
  ViewPaintHost* host = AsPaintHost(ctx->list->view);
  ViewSelection* selection = host ? host->GetSelection() : nullptr;
  if (!selection) return;
  if (selection->startSet && HoldsList(selection->start.list)) OffsetRect(&selection->startCaret, dx, 0);
  if (selection->endSet && HoldsList(selection->end.list)) OffsetRect(&selection->endCaret, dx, 0);
}

void ViewItemTable::AfterLayout(BlockLayoutContext* ctx, int) {
  // The cells' slots reached the line's outline records with the line's own
  // outlines, before the line moved down for their tabs.
  if (ctx->list && ctx->list->mode == 3) RefreshCellWindows(nullptr);
}
