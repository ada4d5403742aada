/*
 * Answers the questions a cell's text walk cannot settle from words alone: how wide a nested table
 * or a list marker is. Measures hands out two callbacks, and both run against a private list and
 * context, so the caller's own list takes no items from them. An empty answer makes the walk give
 * up on the cell.
 */
#include "engine/tables/items/table_cell_content_measures.h"

#include "engine/layout/items/view_item_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"

CellContentMeasurer::CellContentMeasurer(ViewItemTableCell* cell, BlockLayoutContext* ctx, ViewBlockList* lines,
                                         const LayoutParams& params)
    : cell_(cell), ctx_(ctx), lines_(lines), params_(params) {}

CellContentMeasures CellContentMeasurer::Measures() {
  CellContentMeasures measures;
  measures.table = [this](Run* table) { return MeasureTable(table); };
  measures.marker = [this](Run* item) { return MeasureMarker(item); };
  return measures;
}

BlockLayoutContext* CellContentMeasurer::Measuring() {
  // inner_ points into list_, so the list is built once and must stay in place; this is also why
  // the class cannot be copied.
  if (!list_) {
    list_.emplace(POINT{0, 0});
    list_->SetLayoutParams(params_);
    list_->SetBlockLayouter(lines_->GetBlockLayouter());
    list_->layoutCell = cell_;
    inner_.list = &*list_;
    inner_.dc = ctx_->dc;
    inner_.resolver = ctx_->resolver;
    inner_.renderFlags = ctx_->renderFlags;
  }
  return &inner_;
}

std::optional<TableOuterWidths> CellContentMeasurer::MeasureTable(Run* table) {
  BlockLayoutContext* in = Measuring();
  ViewItemTable item(in->list, POINT{0, 0}, nullptr, 0);
  item.run = table;
  return item.MeasureOuterWidths(in);
}

std::optional<int> CellContentMeasurer::MeasureMarker(Run* item) {
  BlockLayoutContext* in = Measuring();
  ViewItemList marker(in->list, POINT{0, 0}, nullptr, 0);
  marker.run = item;
  // The context is shared between calls, so the line rectangle is reset before each marker.
  in->lineRect = RECT{0, 0, 0, 0};
  marker.Layout(in);
  if (!marker.HangsOutside() || marker.markerImage) return std::nullopt;
  const int width = marker.rect.right - marker.rect.left;
  // The marker hangs in its list's left margin; one wider than the margin
  // moves the item's first line.
  Run* list = ViewItemList::FindListContainer(item);
  const LONG margin = list ? ctx_->resolver->GetBoxMetrics(list, 0, 1).margins.left : 0;
  // A margin that differs between container widths 0 and 1000 is a percentage and is refused. With
  // a fixed margin of 40, a marker of 18 is accepted and one of 45 is not.
  if (!list || width > margin || ctx_->resolver->GetBoxMetrics(list, 1000, 1).margins.left != margin)
    return std::nullopt;
  return width;
}
