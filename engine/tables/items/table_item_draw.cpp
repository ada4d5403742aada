// A table painting itself in the editing view: background, caption, rows of
// cells and what the view's decorator draws over them; its border (CSS
// styles through a root box of its own) or, for a borderless table, its
// dotted outline; and the view's record of where the table lies.
#include <algorithm>

#include "engine/layout/items/layer_pos.h"
#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/paint/view_item_box_paint.h"
#include "engine/layout/styles/background_style.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/decorators/table_decoration_host.h"
#include "engine/tables/decorators/table_decorator.h"
#include "engine/tables/decorators/table_header_bar.h"
#include "engine/tables/decorators/table_outline_drawing.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "foundation/drawing/dc32.h"

namespace {

// Adds up the heights of the rows a cell covers: from row 1 with an effective span of 2 over rows
// 20 and 30 high, 50. GetRow's result is used untested, so the effective span must end within the
// table.
int SpannedRowsHeight(const ViewItemTable& table, const ViewItemTableCell& cell, int row) {
  int h = 0;
  const int span = cell.GetEffectiveRowSpan(row);
  for (int r = row; r < row + span; ++r) h += table.GetRow(r)->height;
  return h;
}

void DrawCaptionList(ViewItemTableCaption* caption, CDC32* dc, ViewStyleResolver* resolver) {
  ViewBlockList* list = caption->List();
  const POINT at = list->AbsolutePos();
  const RECT r{at.x, at.y, at.x + caption->Width(), at.y + caption->Height()};
  RECT clip{};
  // A result above NULLREGION means the clip box is usable. When the call fails or the clip is
  // empty, the test is skipped and the caption is drawn as usual.
  if (dc->GetClipBox(&clip) > NULLREGION && !RectsMeet(r, clip)) return;
  for (ViewBlock* block : list->blocks)
    for (ViewItem* item : block->items) item->Draw(dc, list, resolver);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Callers have to allow for null: they then do without the decorator, the geometry record and the
// outline, while the table's own contents still paint.
TableDecorationHost* ViewItemTable::Services() const { return AsDecorationHost(View()); }

BorderLook ViewItemTable::GetBorderLook(ViewStyleResolver* lookResolver) const {
  // A table with a border is solid, light at the top and left and dark at
  // the bottom and right; the sides CSS styles speak for.
  BorderLook look;
  if (hasBorder)
    for (int side = 0; side < 4; ++side) {
      look.styles[side] = kBorderSolid;
      // Sides count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. So 0 and 3 take the
      // light colour, 1 and 2 the dark one.
      look.colors[side] = (side == 0 || side == 3 ? borderLight : borderDark) & 0xFFFFFF;
    }
  BorderLook css;
  // CSS is laid over the table's own look side by side. A side it leaves at kBorderNone keeps the
  // table's style and colour, so CSS can replace a side here but not take it away.
  if (lookResolver && run && lookResolver->GetBorderStyles(run, &css))
    for (int side = 0; side < 4; ++side)
      if (css.styles[side] != kBorderNone) {
        look.styles[side] = css.styles[side];
        look.colors[side] = css.colors[side] & 0xFFFFFF;
      }
  return look;
}

// Paints from back to front: background, top caption, cells, then the border or the decorator's
// overlay, and the bottom caption. The geometry is brought up to date first, because the
// decorator's steps and the tables nested in the cells build on it.
void ViewItemTable::DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* drawResolver) {
  // Kept beyond this call because DrawTableBorder places its root box relative to this list.
  if (list) ownerList = list;
  TableDecorationHost* services = Services();
  TableDecorator* decorator = services ? services->GetTableDecorator() : nullptr;
  // The geometry is refreshed before the decorator widens it: refreshing
  // after would drop the widening until the next paint.
  RECT outer;
  GetAbsoluteRect(&outer);
  // Only a changed rectangle renews the geometry and the header bar; a repaint at the same place
  // keeps both. The decorator still prepares the geometry at every paint.
  if (services && !SameRect(outer, lastDrawnRect_)) {
    UpdateTableGeometry();
    lastDrawnRect_ = outer;
  }
  if (decorator) decorator->PrepareGeometry(*this, *services);
  if (widget) widget->Draw(dc, list, drawResolver);

  RECT content{};
  POINT grid{}, captionAt{}, first{};
  GetGridOrigin(&content, &grid, &captionAt, &first);
  const POINT abs = AbsolutePos();
  // GetGridOrigin answers in the coordinates of rect, and delta takes them to absolute ones. With
  // rect.left 10 and an absolute x of 60, delta is 50 and a grid at 12 is drawn at 62.
  const POINT delta{abs.x - rect.left, abs.y - rect.top};
  const POINT gridTopLeft{grid.x + delta.x, grid.y + delta.y};
  // The tooltips move by the distance from the last painted origin, so this must come before that
  // origin is overwritten.
  MoveToolTips(gridTopLeft.x - lastGridOrigin_.x, gridTopLeft.y - lastGridOrigin_.y);
  lastGridOrigin_ = gridTopLeft;
  {
    // The caption's area is cut out so that the table's background does not fill it. The guard's
    // scope has to end before the captions are drawn, or the same clip would swallow them.
    SaveDCGuard clipScope(dc);
    if (caption && caption->Height() > 0) {
      const RECT captionRect{captionAt.x + delta.x, captionAt.y + delta.y, captionAt.x + delta.x + caption->Width(),
                             captionAt.y + delta.y + caption->Height()};
      dc->ExcludeClipRectLogical(captionRect);
    }
    if (background.hasColor) dc->FillSolidRectLogical(outer, background.color & 0xFFFFFF);
    PaintRunBackgroundImage(run, drawResolver, dc, outer, outer);
  }
  if (caption && caption->side == 0) DrawCaptionList(caption.get(), dc, drawResolver);
  if (gridWidth > 0 && gridHeight > 0) DrawRows(dc, POINT{first.x + delta.x, first.y + delta.y}, drawResolver);
  // With a decorator the border is left to its overlay; DrawTableBorder is called directly only
  // when there is none.
  if (decorator) {
    decorator->DrawLayoutBackground(*this, dc, gridTopLeft, *services);
    decorator->DrawOverlay(*this, dc, gridTopLeft, false, *services);
  } else {
    DrawTableBorder(dc, gridTopLeft, false);
  }
  if (caption && caption->side == 1) DrawCaptionList(caption.get(), dc, drawResolver);
  if (TableState* state = run ? TableState::OfRun(run) : nullptr) state->Refresh(this);
}

void ViewItemTable::DrawRows(CDC32* dc, POINT at, ViewStyleResolver* drawResolver) {
  int y = at.y;
  for (int k = 0; k < RowCount(); ++k) {
    int x = at.x;
    for (int j = 0; j < columnCount; ++j) {
      if (ViewItemTableCell* cell = GetCell(k, j))
        cell->Draw(dc, x, y, SpannedRowsHeight(*this, *cell, k), drawResolver);
      // x moves on even where GetCell gives no cell, so the cells after a gap stay in their
      // columns. Likewise y grows by the row's own height, not by the height of a cell spanning
      // several rows.
      x += columns.At(j).width;
    }
    y += rows[static_cast<size_t>(k)]->height;
  }
}

void ViewItemTable::DrawTableOutline(CDC32* dc, const RECT& r, bool erase) {
  TableDecorationHost* services = Services();
  if (!services) return;
  ::DrawTableOutline(dc, services->PatternBrush(), services->GetDocBackground(), r, erase);
}

// Four zero widths lead to the dotted outline, one width above zero to real borders. The result is
// false when nothing was drawn: without decoration services for a borderless table, or when asked
// to erase real borders.
bool ViewItemTable::DrawTableBorder(CDC32* dc, POINT o, bool erase) {
  if (!borders.left && !borders.top && !borders.right && !borders.bottom) {
    TableDecorationHost* services = Services();
    if (!services) return false;
    return DrawBorderlessTableOutline(
        dc, services->PatternBrush(), services->GetDocBackground(), o,
        SIZE{borders.left + gridWidth + borders.right, borders.top + gridHeight + borders.bottom}, InLayoutMode(),
        services->ShowsTableOutlines(), erase);
  }
  if (erase) return false;
  // A root box of the table's own, laid over the grid with the table's
  // border widths, paints the borders as any CSS box paints its own.
  const POINT abs = AbsolutePos();
  const POINT listAt = ownerList ? ownerList->AbsolutePos() : POINT{0, 0};
  ViewItemBoxRoot box(ownerList, POINT{abs.x - listAt.x, abs.y - listAt.y}, run);
  box.borders = {borders.left, borders.top, borders.right, borders.bottom};
  // The box's rectangle is the grid inside the borders, relative to the table. With o.x and abs.x
  // both 50, a left border of 2 and a grid 100 wide, it runs from 2 to 102.
  box.rect = {o.x + borders.left - abs.x, o.y + borders.top - abs.y, o.x + borders.left + gridWidth - abs.x,
              o.y + borders.top + gridHeight - abs.y};
  const POINT at = box.AbsolutePos();
  const RECT inner = RectOffset(box.GetPaddingRect(), at.x, at.y);
  const RECT outerRect = RectOffset(box.GetBorderRect(), at.x, at.y);
  const BorderLook look = GetBorderLook(resolver);
  int styles[4];
  std::copy(std::begin(look.styles), std::end(look.styles), styles);
  // With expandedTables set, sides without a style are painted solid too, in whatever colour the
  // look holds for them.
  if (expandedTables)
    for (int& style : styles)
      if (style == kBorderNone) style = kBorderSolid;
  DrawBoxBorders(dc, outerRect, inner, styles, look.colors);
  return true;
}

// The geometry is filled first because the header bar takes its rectangle from it. Each call hands
// a new bar to the host, which owns it from then on.
void ViewItemTable::UpdateTableGeometry() {
  TableDecorationHost* services = Services();
  if (!services || !run) return;
  TableGeometry* geometry = services->GetTableGeometry(run, true);
  if (!geometry) return;
  FillTableGeometry(this, geometry);
  auto bar = std::make_unique<TableHeaderBar>(this, run, true);
  if (!InLayoutMode()) bar->SetStandardMode(true);
  bar->SetTableRect(geometry->GetOuterRect(false));
  services->RegisterHeaderBar(std::move(bar));
  if (TableState* state = GetTableState()) state->Refresh(this);
}

RECT ViewItemTable::GetDecoratedBounds() {
  TableDecorationHost* services = Services();
  const TableGeometry* geometry = services && run ? services->GetTableGeometry(run, false) : nullptr;
  if (!geometry) {
    RECT r;
    GetAbsoluteRect(&r);
    return r;
  }
  RECT r = geometry->GetOuterRect(false);
  // A table selected as an object gets 3 more pixels on each side: 10 to 110 becomes 7 to 113.
  if (services->IsRunSelectedAsObject(run)) r = {r.left - 3, r.top - 3, r.right + 3, r.bottom + 3};
  return r;
}

// The records are worked out anew from the table's present position, not shifted by delta, so the
// move must already have happened. Tables nested in the cells keep records of their own and are
// told as well; each passes the call on to its own cells.
void ViewItemTable::OnBlockMoved(const POINT* delta) {
  UpdateTableGeometry();
  for (auto& row : rows)
    for (auto& cell : row->cells) {
      if (!cell) continue;
      for (ViewBlock* block : cell->List()->blocks)
        for (ViewItem* item : block->items)
          if (item->IsType(kItemTable)) item->OnBlockMoved(delta);
    }
}
