/*
 * Lays out a table element and answers lookups, hit tests and cell moves on the resulting grid.
 * Layout runs in a fixed order, as the outer size needs the grid's width and height: format and
 * grid, column widths, row heights, caption, outer size, and in mode 3 the cells' places. Rows own
 * their cells, and a slot covered by a span is null, so lookups test for null. The cell selection
 * is kept in a TableState on the run rather than in this item; a mode 3 layout refreshes it with
 * the new cells, and the point and key lookups go through it.
 */
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/decorators/table_decoration_host.h"

#include <algorithm>

#include "engine/layout/items/view_item_registry.h"
#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_cell_commands.h"
#include "engine/tables/cells/table_cell_selector.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/table_tool_tip_spares.h"
#include "engine/tables/outlines/block_tabbed_outlines.h"
#include "foundation/drawing/dc32.h"
#include "platform/afx/common_ctrls.h"

ViewItemTable::ViewItemTable(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox, int indexInBox)
    : ViewItemEditable(kItemTable, parent, offset, inBox, indexInBox, 1) {
  rows.reserve(32);
}

ViewItemTable::~ViewItemTable() {
  // The state's slots hold this table's cells, which die with it, so the state is told even when
  // the view is gone.
  if (liveState_) liveState_->ForgetTable(this);
  // The decorator may hold the table as hovered or pressed.
  if (ownerList && ownerList->ViewStands()) {
    if (TableDecorator* decorator = Decorator()) decorator->OnTableDestroyed(this);
    if (TableDecorationHost* host = Services()) {
      host->OnTableItemDestroyed(this);
      if (TableToolTipSpares* spares = host->ToolTipSpares())
        spares->Keep({toolOwner_, std::move(toolTip_), std::move(tools_)});
    }
  }
}

std::unique_ptr<ViewItem> ViewItemTable::Make(CorvelLayerPos* parent, POINT offset, ViewItemBox* inBox,
                                              int indexInBox) {
  return std::make_unique<ViewItemTable>(parent, offset, inBox, indexInBox);
}

void RegisterTableItemClass() {
  ViewItemRegistry::Instance().Register(kItemTable, &ViewItemTable::Make);
  InstallTableCellCommands();
  InstallOutlineCollection();
}

LayoutViewHost* ViewItemTable::View() const { return ownerList ? ownerList->view : nullptr; }

bool ViewItemTable::InLayoutMode() const { return View() && View()->InLayoutMode(); }

int ViewItemTable::ContentMode() const { return ownerList && ownerList->mode == 3 ? 3 : 2; }

void ViewItemTable::Layout(BlockLayoutContext* ctx) {
  resolver = ctx->resolver;
  ownerList = ctx->list;
  renderFlags = ctx->renderFlags;
  SyncWidget(ctx);
  end.Set(run, kOffsetAfter);
  if (widget) widget->end = end;
  // Read before rect takes the table's own size below; the default case compares the outer width
  // with it.
  const int available = rect.right - rect.left;

  ReadFormatAndGrid(ctx);
  ComputeColumnWidths(ctx);
  ComputeRowHeights(ctx);

  outerWidth = gridWidth + borders.left + borders.right;
  int captionHeight = 0;
  if (caption) {
    // A caption wider than the grid widens the table: a grid of 200 with borders of 2 gives 204,
    // and a caption of 230 makes it 230.
    caption->Layout(ctx, std::max(0, outerWidth));
    outerWidth = std::max(outerWidth, caption->Width());
    captionHeight = caption->Height();
  }
  outerHeight = borders.top + gridHeight + captionHeight + borders.bottom;
  rect.right = rect.left + outerWidth;
  rect.bottom = rect.top + outerHeight;
  // Only rect grows by the margins; outerWidth and outerHeight stay without them. GetMargins
  // reports the margins on the same condition.
  if (floatSide) {
    rect.right += margins.left + margins.right;
    rect.bottom += margins.top + margins.bottom;
  }
  if (ownerList && ownerList->mode == 3) {
    PlaceCells();
    // The selection kept on the run takes the new cells at once.
    if (TableState* state = TableState::OfRun(run)) state->Refresh(this);
  }

  switch (alignment) {
    case 1: ctx->status = kLayoutFloatLeft; break;
    case 2: ctx->status = kLayoutFloatRight; break;
    case 3: ctx->status = kLayoutNoFit; break;
    default:
      // With 300 pixels available, an outer width of 320 does not fit and one of 300 does.
      ctx->status = available < outerWidth ? kLayoutNoFit : kLayoutWrapped;
      // A block that starts with the table is laid out again once the
      // table's line is settled.
      if (ctx->itemIndex == 0 && ctx->block) ctx->block->laidOut = 0;
      break;
  }
  if (ctx->status != kLayoutFloatLeft && ctx->status != kLayoutFloatRight) DropOverlappingWidget();
  CloseUp(ctx);
  if (ownerList && ownerList->mode == 3) RefreshViewAfterLayout();
}

void ViewItemTable::ReadFormatAndGrid(BlockLayoutContext* ctx) {
  ComputeTableFormat(ctx);
  // Stored before the rows are built because tables nested in the cells may read it when they are
  // measured.
  measuredHeightsReachFloats_ = HeightsReachFloats(ctx);
  BuildRows(ctx);
  BuildGrid(ctx);
}

// Asks outward one level at a time: a nested table takes the stored answer of the table round it,
// so deep nesting needs no walk to the top.
bool ViewItemTable::HeightsReachFloats(const BlockLayoutContext* ctx) const {
  // Laid out for good, the table lays its cells out again at their widths.
  if (!ownerList || ownerList->mode >= 2) return false;
  // Its height decides which lines stand beside it, or beside a float
  // before it.
  if (alignment == 1 || alignment == 2 || !ctx->floats.empty()) return true;
  // Any list but a table cell's (a float's, a caption's...): its height may
  // be a float's.
  const auto* cell = dynamic_cast<const ViewItemTableCell*>(ownerList->layoutCell);
  if (!cell) return true;
  // A cell measured for a table measured in turn makes that table's height.
  return cell->Table()->MeasuredHeightsReachFloats();
}

RECT* ViewItemTable::GetContentRect(RECT* out) {
  *out = rect;
  return out;
}

RECT* ViewItemTable::GetMargins(RECT* out) {
  if (floatSide)
    *out = {margins.left, margins.top, margins.right, margins.bottom};
  else
    *out = {0, 0, 0, 0};
  return out;
}

void ViewItemTable::GetAscentDescent(int lineAbove, int lineBelow, int* above, int* below) {
  *above = lineAbove;
  *below = lineBelow;
  // Alignments 0 and 3 stand in the line and raise it: a height of 100 with a lineBelow of 4 gives
  // 104 above. Left and right tables leave the line's own values.
  if (alignment == 0 || alignment == 3) *above = (rect.bottom - rect.top) + lineBelow;
}

int ViewItemTable::ContainsPoint(int px, int py) {
  if (widget && widget->ContainsPoint(px, py)) return 1;
  return px >= rect.left && px < rect.right && py >= rect.top && py < rect.bottom;
}

// ---- lookups ----

ViewItemTableRow* ViewItemTable::GetRow(int index) const {
  return index >= 0 && index < RowCount() ? rows[static_cast<size_t>(index)].get() : nullptr;
}

ViewItemTableCell* ViewItemTable::GetCell(int row, int column) const {
  const ViewItemTableRow* r = GetRow(row);
  return r ? r->CellAt(column) : nullptr;
}

int ViewItemTable::FindRowIndex(const ViewItemTableRow* row) const {
  for (int i = 0; i < RowCount(); ++i)
    if (rows[static_cast<size_t>(i)].get() == row) return i;
  return -1;
}

bool ViewItemTable::FindCellIndex(const ViewItemTableCell* cell, int* rowIndex, int* columnIndex) const {
  for (int i = 0; i < RowCount(); ++i)
    for (int j = 0; j < rows[static_cast<size_t>(i)]->SlotCount(); ++j)
      if (GetCell(i, j) == cell) {
        *rowIndex = i;
        *columnIndex = j;
        return true;
      }
  *rowIndex = *columnIndex = -1;
  return false;
}

// Steps back along the row, then from the last column of each row above: in three columns, (1, 0)
// goes on to (0, 2). Slots covered by spans are passed over, and in layout mode empty cells too.
ViewItemTableCell* ViewItemTable::PreviousCell(int row, int column) const {
  for (int i = row; i >= 0; --i) {
    const int from = i == row ? column - 1 : columnCount - 1;
    for (int j = from; j >= 0; --j)
      if (ViewItemTableCell* cell = GetCell(i, j); cell && !(cell->empty && InLayoutMode())) return cell;
  }
  return nullptr;
}

ViewItemTableCell* ViewItemTable::NextCell(int row, int column) const {
  // A row of -1 asks for the first cell: the walk starts at row 0, which is not the given row, so
  // it begins at column 0.
  for (int i = std::max(row, 0); i < RowCount(); ++i) {
    const int from = i == row ? column + 1 : 0;
    for (int j = from; j < columnCount; ++j)
      if (ViewItemTableCell* cell = GetCell(i, j); cell && !(cell->empty && InLayoutMode())) return cell;
  }
  return nullptr;
}

int ViewItemTable::GetGridSize(int* rowCount, int* columnCountOut) const {
  *rowCount = RowCount();
  *columnCountOut = columnCount;
  return 1;
}

// ---- selection ----

TableState* ViewItemTable::GetTableState() {
  if (!run) return nullptr;
  TableState* state = TableState::OfRun(run);
  if (!state) {
    // Sized to the present grid and attached to the run, where a later item for the same run finds
    // it.
    state = new (std::nothrow) TableState(RowCount(), columnCount);
    if (!state) return nullptr;
    state->AttachToRun(run);
  }
  // Set on each call, so a state made outside layout mode follows a switch into it.
  if (InLayoutMode()) state->includeEmptyCells = 0;
  return state;
}

TableCellSelector* ViewItemTable::GetCellSelector() {
  if (!selector_) {
    TableState* state = GetTableState();
    if (!state) return nullptr;
    selector_ = std::make_unique<TableCellSelector>(state);
  }
  return selector_.get();
}

ViewItemTableRow* ViewItemTable::RowAtPoint(POINT p) {
  TableState* state = GetTableState();
  int row = -1;
  return state && state->RowAtY(p, row) ? GetRow(row) : nullptr;
}

ViewItemTableCell* ViewItemTable::CellAtPoint(POINT p) {
  TableState* state = GetTableState();
  int row = -1, column = -1;
  return state && state->CellAtPoint(p, row, column, 1, 0) ? GetCell(row, column) : nullptr;
}

ViewItemTableCell* ViewItemTable::CellByKey(ViewItemTableRow* row, ViewItemTableCell* cell, int key, int count) {
  int r = -1, c = -1;
  // FindCellIndex fills r and c here, so the move below starts from the cell's own place; a row
  // that does not hold the cell gives null.
  if (InLayoutMode() || !row || !FindCellIndex(cell, &r, &c) || GetRow(r) != row) return nullptr;
  TableState* state = GetTableState();
  if (!state) return nullptr;
  // The move runs on the state's slots, so they must match this grid first; a different row count
  // shows they do not, even when the state is not marked stale.
  if (state->stale || state->SlotRows() != RowCount()) state->Refresh(this);
  if (!state->MoveCellByKey(r, c, key, count, 1)) return nullptr;
  return GetCell(r, c);
}

bool ViewItemTable::ContainsDecorationOutline(const RunRange& range) {
  bool found = false;
  RunWalker walker;
  RunWalkCallback visit = [](RunWalker*, Run* run, int, int leaving, void* user) {
    // Only the entering visit of a decoration tag counts, and one without the attribute lets the
    // walk go on.
    if (leaving || !run->IsTagged() || run->tag != TAG_QV_DECORATION) return kWalkContinue;
    if (!run->GetAttribute(ATTR_OUTLINEID, nullptr, false)) return kWalkContinue;
    *static_cast<bool*>(user) = true;
    return kWalkStop;
  };
  for (RunWalkCallback& callback : walker.callbacks) callback = visit;
  walker.Walk(range, &found);
  return found;
}

int ViewItemTable::DetachLive() {
  int any = 0;
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell) {
        cell->List()->DetachLiveItems();
        // Gathered with |= and no early exit, so every cell's items are detached even after one
        // list has answered nonzero.
        any |= cell->List()->liveDetached;
      }
  return any;
}

void ViewItemTable::AttachLive() {
  for (auto& row : rows)
    for (auto& cell : row->cells)
      if (cell) cell->List()->AttachLiveItems();
}
