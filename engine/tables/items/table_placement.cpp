// Where the grid, the caption and every cell's content lie, and the walk
// over the slots in view coordinates.
#include <algorithm>

#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/tables/items/view_item_table.h"

ViewItemTableCaption::ViewItemTableCaption(ViewItemTable* owner, Run* captionRun)
    : table(owner), run(captionRun), list_(std::make_unique<ViewBlockList>(owner, POINT{0, 0})) {
  const char16_t* align = captionRun->GetAttribute(ATTR_ALIGN, nullptr, false);
  // Only a value that starts with bottom gives 1, which GetGridOrigin and GetGridRect take as a
  // caption below the grid. Other values give 0 and the caption lies above it.
  side = !ValueStartsKeyword(align, u"top") && ValueStartsKeyword(align, u"bottom") ? 1 : 0;
  list_->layoutCaption = this;
}

ViewItemTableCaption::~ViewItemTableCaption() = default;

void ViewItemTableCaption::Layout(BlockLayoutContext* ctx, int width) {
  ViewBlockList* owner = ctx->list;
  LayoutParams p;
  p.width = std::max(0, width);
  p.viewHeight = owner ? owner->viewHeight : 0;
  p.linesPerBlock = owner ? owner->linesPerBlock : 10;
  p.resolver = ctx->resolver;
  p.start.Set(run, kOffsetInsideStart);
  p.end.Set(run, kOffsetInsideEnd);
  p.view = owner ? owner->view : nullptr;
  p.mode = table->ContentMode();
  LayoutNestedList(list_.get(), table, p, ctx->dc);
  list_->layoutCaption = this;
  // GetGridOrigin moves the grid by Height(), so a caption without content is clamped to 0 to take
  // no room.
  if (IsCellContentEmpty(run, ctx->renderFlags, false)) list_->ClampHeight(0);
}

int ViewItemTableCaption::Height() const { return list_->height; }

int ViewItemTableCaption::Width() const { return std::max({list_->contentWidth, list_->overflowWidth, list_->width}); }

// An out pointer may be null when the caller has no use for that value. With the content from y 10
// to 200 and a caption 20 high, a top caption lies at 10 and the grid at 30; a bottom caption lies
// at 180 and the grid at 10.
void ViewItemTable::GetGridOrigin(RECT* content, POINT* grid, POINT* captionAt, POINT* firstSlot) {
  RECT c;
  GetContentRect(&c);
  const int captionHeight = caption ? caption->Height() : 0;
  POINT g{c.left, c.top};
  POINT cap{c.left, c.top};
  if (caption && caption->side == 1)
    cap.y = c.bottom - captionHeight;
  else
    g.y = c.top + captionHeight;
  if (content) *content = c;
  if (grid) *grid = g;
  if (captionAt) *captionAt = cap;
  // Slots begin half a spacing inside the borders, rounded up: a spacing of 5 gives 3.
  if (firstSlot) *firstSlot = {g.x + borders.left + (spacingX + 1) / 2, g.y + borders.top + (spacingY + 1) / 2};
}

void ViewItemTable::GetGridRect(RECT* out) {
  GetContentRect(out);
  if (!caption) return;
  if (caption->side == 1)
    out->bottom -= caption->Height();
  else
    out->top += caption->Height();
}

namespace {

// Adds up the rows a cell covers from the given row down. The effective span must end within the
// table, as each row is used without a null check.
int SpannedHeight(const ViewItemTable& table, const ViewItemTableCell& cell, int row) {
  int h = 0;
  const int span = cell.GetEffectiveRowSpan(row);
  for (int r = row; r < row + span; ++r) h += table.GetRow(r)->height;
  return h;
}

}  // namespace

// Needs final column widths and row heights, since the offsets are running sums of both. Offsets
// are relative to the corner of rect, hence the subtractions.
void ViewItemTable::PlaceCells() {
  POINT captionAt{}, first{};
  GetGridOrigin(nullptr, nullptr, &captionAt, &first);
  if (caption) caption->List()->SetOffset(captionAt.x - rect.left, captionAt.y - rect.top);
  int y = first.y - rect.top;
  for (int k = 0; k < RowCount(); ++k) {
    int x = first.x - rect.left;
    for (int j = 0; j < columnCount; ++j) {
      if (ViewItemTableCell* cell = GetCell(k, j)) cell->PlaceContent(x, y, SpannedHeight(*this, *cell, k));
      // A slot without a cell still moves x on, so the cells to its right stay under their
      // columns.
      x += columns.At(j).width;
    }
    y += rows[static_cast<size_t>(k)]->height;
  }
}

// Walks row by row and stops with 0 as soon as fn answers 0; 1 means that the walk reached the
// end. Empty slots are reported too, with a null cell, an empty rectangle and zero sizes, so fn
// must accept null.
int ViewItemTable::ForEachCell(CellFn fn, void* user) {
  POINT first{};
  GetGridOrigin(nullptr, nullptr, nullptr, &first);
  // The first slot is taken relative to rect and then moved to the absolute position: with
  // rect.left 8, first.x 11 and abs.x 108, the walk starts at x 111.
  const POINT abs = AbsolutePos();
  int y = abs.y + first.y - rect.top;
  for (int k = 0; k < RowCount(); ++k) {
    int x = abs.x + first.x - rect.left;
    const int rowHeight = rows[static_cast<size_t>(k)]->height;
    for (int j = 0; j < columnCount; ++j) {
      // Slots beyond the columns that have entries count as 0 wide, so the index into columns
      // stays in range.
      const int columnWidth = j < columns.Count() ? columns.At(j).width : 0;
      ViewItemTableCell* cell = GetCell(k, j);
      const int answer = cell ? fn(cell, RectOffset(cell->GetSlotRect(SpannedHeight(*this, *cell, k)), x, y), k, j,
                                   columnWidth, rowHeight, user)
                              : fn(nullptr, RECT{0, 0, 0, 0}, k, j, 0, 0, user);
      if (!answer) return 0;
      x += columnWidth;
    }
    y += rowHeight;
  }
  return 1;
}
