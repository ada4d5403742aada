// One cell's content changed: the cell's list lays out again on its own and
// the table follows without a layout of its own: a taller cell grows its
// row (rows never shrink here) and moves the rows below; content that got
// wider, or taller in a table as wide as its content, needs the whole table
// laid out again, which the caller does.
#include <algorithm>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/items/view_item_table.h"

namespace {

// A cell of the table and where its slot starts, in item coordinates (as
// the cells are placed), with its spanned height.
struct CellSlot {
  ViewItemTableCell* cell = nullptr;
  int row = -1;
  int column = -1;
  int x = 0;
  int y = 0;
  int height = 0;
};

CellSlot FindCellOfList(ViewItemTable& table, const ViewBlockList* list) {
  CellSlot slot;
  for (int k = 0; k < table.RowCount() && !slot.cell; ++k)
    for (int j = 0; j < table.columnCount; ++j)
      if (ViewItemTableCell* cell = table.GetCell(k, j); cell && cell->List() == list) {
        slot = {cell, k, j};
        break;
      }
  if (!slot.cell) return slot;
  POINT first{};
  table.GetGridOrigin(nullptr, nullptr, nullptr, &first);
  slot.x = first.x - table.rect.left;
  for (int j = 0; j < slot.column; ++j) slot.x += table.columns.At(j).width;
  slot.y = first.y - table.rect.top;
  for (int k = 0; k < slot.row; ++k) slot.y += table.GetRow(k)->height;
  for (int k = slot.row; k < slot.row + slot.cell->GetEffectiveRowSpan(slot.row); ++k)
    slot.height += table.GetRow(k)->height;
  return slot;
}

// The slot in view coordinates, one pixel wider.
RECT SlotArea(ViewItemTable& table, const CellSlot& slot) {
  const POINT abs = table.AbsolutePos();
  const int left = abs.x + slot.x;
  const int top = abs.y + slot.y;
  return {left, top, left + slot.cell->width + 1, top + slot.height};
}

void Invalidate(ViewItemTable& table, const RECT& r) {
  if (LayoutViewHost* view = table.View()) view->InvalidateLogicalRect(r);
}

// Grows the slot's starting row so that the cell's content fits, moves the
// cells from that row down and repaints the table from there.
void GrowRowFor(ViewItemTable& table, const CellSlot& slot, int contentHeight) {
  ViewItemTableRow* row = table.GetRow(slot.row);
  const int growth = std::max(0, contentHeight - slot.height);
  row->height += growth;
  slot.cell->height = std::max(slot.cell->height, contentHeight);
  table.gridHeight += growth;
  table.outerHeight += growth;
  table.rect.bottom += growth;
  POINT first{};
  table.GetGridOrigin(nullptr, nullptr, nullptr, &first);
  int y = first.y - table.rect.top;
  for (int k = 0; k < table.RowCount(); ++k) {
    if (k >= slot.row) {
      int x = first.x - table.rect.left;
      for (int j = 0; j < table.columnCount; ++j) {
        if (ViewItemTableCell* cell = table.GetCell(k, j)) {
          int h = 0;
          for (int r = k; r < k + cell->GetEffectiveRowSpan(k); ++r) h += table.GetRow(r)->height;
          cell->PlaceContent(x, y, h);
        }
        x += table.columns.At(j).width;
      }
    }
    y += table.GetRow(k)->height;
  }
  // Cells of earlier rows that reach into the grown row get taller too.
  for (int k = 0; k < slot.row; ++k)
    for (int j = 0; j < table.columnCount; ++j)
      if (ViewItemTableCell* cell = table.GetCell(k, j); cell && k + cell->GetEffectiveRowSpan(k) > slot.row) {
        int x = first.x - table.rect.left, top = first.y - table.rect.top, h = 0;
        for (int c = 0; c < j; ++c) x += table.columns.At(c).width;
        for (int r = 0; r < k; ++r) top += table.GetRow(r)->height;
        for (int r = k; r < k + cell->GetEffectiveRowSpan(k); ++r) h += table.GetRow(r)->height;
        cell->PlaceContent(x, top, h);
      }
  table.RefreshCellWindows(nullptr);
  RECT area;
  table.GetAbsoluteRect(&area);
  area.top = table.AbsolutePos().y + slot.y;
  Invalidate(table, area);
}

// Places the cell alone again; repaints its slot when its list moved.
void PlaceAgain(ViewItemTable& table, const CellSlot& slot) {
  const POINT before = slot.cell->List()->AbsolutePos();
  slot.cell->PlaceContent(slot.x, slot.y, slot.height);
  const POINT after = slot.cell->List()->AbsolutePos();
  if (before.x != after.x || before.y != after.y) {
    Invalidate(table, SlotArea(table, slot));
    table.RefreshCellWindows(slot.cell);
  }
}

}  // namespace

int ViewItemTable::MapNestedPoint(CDC32* dc, ViewBlockList* list) {
  if (caption && list == caption->List()) {
    const int width = caption->Width();
    const int height = caption->Height();
    RECT invalid{0, 0, 0, 0};
    list->InvalidateAll();
    list->LayoutAllCollecting(dc, &invalid);
    return caption->Width() == width && caption->Height() == height ? 1 : 0;
  }
  const CellSlot slot = FindCellOfList(*this, list);
  if (!slot.cell || slot.cell->empty) return 0;
  const SIZE before = slot.cell->GetContentExtent(-1);
  RECT invalid = SlotArea(*this, slot);
  list->InvalidateAll();
  list->LayoutAllCollecting(dc, &invalid);
  const SIZE after = slot.cell->GetContentExtent(-1);
  if (after.cx > before.cx && after.cx > slot.cell->width) return 0;
  // A table that takes its content's width widens a cell whose content
  // made a line more before it wraps it: the table is laid out again.
  if (widthType < 0 && after.cy > before.cy) return 0;
  if (after.cy > slot.height)
    GrowRowFor(*this, slot, after.cy);
  else
    PlaceAgain(*this, slot);
  if (TableDecorationHost* services = Services()) services->SetDeferredFocus(slot.cell);
  return 1;
}

void ViewItemTable::LayoutNested(ViewBlockList* list) {
  const CellSlot slot = FindCellOfList(*this, list);
  if (!slot.cell) {
    // Nothing of ours: the whole view paints again.
    Invalidate(*this, RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF});
    return;
  }
  const SIZE extent = slot.cell->GetContentExtent(-1);
  if (extent.cy > slot.cell->height && extent.cy > slot.height) {
    GrowRowFor(*this, slot, extent.cy);
    return;
  }
  slot.cell->PlaceContent(slot.x, slot.y, slot.height);
  Invalidate(*this, SlotArea(*this, slot));
}

void ViewItemTable::RefreshCellWindows(ViewItemTableCell* cell) {
  if (TableDecorationHost* services = Services()) {
    if (cell) {
      services->MoveChildWindows(cell);
    } else {
      for (auto& row : rows)
        for (auto& c : row->cells)
          if (c) services->MoveChildWindows(c.get());
    }
  }
  UpdateTableGeometry();
}

bool ViewItemTable::RelayoutInPlace(CDC32* dc, ViewBlockList* list) {
  // The caption's list sits above the grid: a caption that changed size
  // moves the grid, which only the table's layout does.
  if (!list || (caption && list == caption->List())) return false;
  return MapNestedPoint(dc, list) != 0;
}

bool ViewItemTable::ReflowInPlace(CDC32*, ViewBlockList* list, int) {
  if (!list || !FindCellOfList(*this, list).cell) return false;
  LayoutNested(list);
  return true;
}
