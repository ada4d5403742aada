// A box that laid its nested list out again in place changes height: the
// blocks below it move rather than being laid out again, and the change
// travels out through the boxes round the list up to the page's own list.
// A box that cannot follow in place leaves its blocks to the layout.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/boxes/view_item_box.h"
#include "engine/layout/items/view_item_cursor.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"
#include "engine/view/view/corvel_view.h"

namespace {

bool IsRelativeLayerTag(int tag) {
  return tag == TAG_ILAYER || tag == TAG_PSEUDO_XLAYERDIVREL || tag == TAG_PSEUDO_XLAYERSPANREL;
}

bool InsideRelativeLayer(const Run* run) {
  for (const Run* r = run ? run->GetParent() : nullptr; r; r = r->GetParent())
    if (r->IsTagged() && IsRelativeLayerTag(r->tag)) return true;
  return false;
}

// The table's row and column of the cell whose run is the nearest TD or TH
// round the run; false when there is none, or the table holds no such cell.
bool FindCellOfRun(ViewItemTable* table, Run* run, Run** cellRun, int* row, int* column) {
  Run* cell = run;
  while (cell && !(cell->IsTagged() && (cell->tag == TAG_TD || cell->tag == TAG_TH))) cell = cell->GetParent();
  *cellRun = cell;
  if (!cell) return false;
  for (int r = 0; r < table->RowCount(); ++r)
    for (int c = 0; c < table->GetRow(r)->SlotCount(); ++c)
      if (ViewItemTableCell* slot = table->GetRow(r)->CellAt(c); slot && slot->run == cell) {
        *row = r;
        *column = c;
        return true;
      }
  return false;
}

}  // namespace

bool CorvelView::FindOwnerItem(ViewBlockList* list, ViewItemCursor* owner) {
  // The nested list of an item that is the target or holds its start.
  struct Search {
    ViewBlockList* target;
    ViewBlockList* found = nullptr;
  };
  const auto directList = [](ViewBlockList* nested, const void*, void* user) {
    auto* search = static_cast<Search*>(user);
    if (nested == search->target || nested->RangeContains(&search->target->start, 1)) {
      search->found = nested;
      return 0;
    }
    return 2;
  };
  ViewBlockList* parent = blockList_.get();
  while (parent && parent != list) {
    int block = -1;
    int item = -1;
    parent->FindItemForPos(list->start, &block, &item);
    if (block < 0 || item < 0) return false;
    Search search{list};
    parent->Block(block)->items[static_cast<size_t>(item)]->ForEachNestedList(parent, directList, &search);
    if (search.found == list) {
      owner->Set(parent, block, item);
      return true;
    }
    parent = search.found;
  }
  return false;
}

void CorvelView::LayOutBlocksHolding(ViewBlockList* list) {
  const RunPos ends[2] = {list->start, list->end};
  if (MarkTopBlocksDirty(ends)) {
    AddDirtyBlockList(blockList_.get());
    return;
  }
  rebuildPending_ = 1;
  ResetLayout();
}

void CorvelView::ShiftBlocksBelow(CDC32* dc, const ViewItemCursor& position, int delta, ViewItemTable* table,
                                  Run* cellRun, int row, int column) {
  ViewBlockList* list = position.list;
  if (!list || position.block < 0 || position.block >= list->BlockCount() || delta == 0) return;
  list->Block(position.block)->bounds.bottom += delta;
  list->height += delta;
  if (ViewItemBoxRoot* root = list->RootBox()) root->rect.bottom += delta;
  if (table && cellRun) ShiftTableCellRects(table, row, column, delta);
  const bool topList = list == blockList_.get();
  for (int b = position.block + 1; b <= list->cursor && b < list->BlockCount(); ++b) {
    list->Block(b)->MoveByWithBoxes(dc, list, POINT{0, delta});
    if (topList) InvalidateBlock(b, nullptr);
  }
  if (topList) return;

  ViewItemCursor owner;
  if (!FindOwnerItem(list, &owner)) {
    rebuildPending_ = 1;
    ResetLayout();
    return;
  }
  ViewItem* item = owner.GetItem();
  const bool editable = NestedWalkMode != 0 || (item->run && item->run->GetHostRun() == item->run);
  switch (item->type) {
    case kItemLayer:
      if (editable && item->run && item->run->IsTagged() && IsRelativeLayerTag(item->run->tag)) {
        rebuildPending_ = 1;
        ResetLayout();
        return;
      }
      [[fallthrough]];
    case kItemFloatBox:
    case kItemTable: {
      if (InsideRelativeLayer(item->run)) {
        rebuildPending_ = 1;
        ResetLayout();
        return;
      }
      RECT before;
      item->GetAbsoluteRect(&before);
      if (!item->ReflowInPlace(dc, list, delta)) {
        LayOutBlocksHolding(list);
        return;
      }
      RECT after;
      item->GetAbsoluteRect(&after);
      if (after.left == before.left && after.top == before.top && after.right == before.right &&
          after.bottom == before.bottom)
        return;
      const int grown = after.bottom - before.bottom;
      if (item->type == kItemTable && table) {
        auto* outer = static_cast<ViewItemTable*>(item);
        Run* cell = nullptr;
        int outerRow = 0;
        int outerColumn = 0;
        if (FindCellOfRun(outer, table->run, &cell, &outerRow, &outerColumn))
          ShiftBlocksBelow(dc, owner, grown, outer, cell, outerRow, outerColumn);
        else if (!cell)
          ShiftBlocksBelow(dc, owner, grown, outer, nullptr, 0, 0);
        else
          ShiftBlocksBelow(dc, owner, grown, nullptr, nullptr, 0, 0);
        return;
      }
      ShiftBlocksBelow(dc, owner, grown, nullptr, nullptr, 0, 0);
      return;
    }
    default:
      rebuildPending_ = 1;
      ResetLayout();
      return;
  }
}

void CorvelView::ShiftTableCellRects(ViewItemTable* table, int row, int column, int dy) {
  RECT area;
  table->GetAbsoluteRect(&area);
  // The decorations' record of the cells follows: the column's cells from
  // the row down grow, those below it move.
  if (TableGeometry* geometry = table->run ? GetTableGeometry(table->run) : nullptr) {
    for (int r = row; r < geometry->RowCount(); ++r) {
      if (column < 0 || column >= geometry->SlotCount(r)) continue;
      RECT& cell = geometry->rows[static_cast<size_t>(r)][static_cast<size_t>(column)].rect;
      if (r == row) area.top = cell.top;
      if (r > row) cell.top += dy;
      cell.bottom += dy;
    }
    geometry->outerRect.bottom += dy;
    geometry->gridRect.bottom += dy;
  }
  // The table is painted again from the row down, as it was and as it is.
  InvalidateLogicalRect(area);
  area.bottom += dy;
  InvalidateLogicalRect(area);
}
