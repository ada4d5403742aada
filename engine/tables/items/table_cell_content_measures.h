// What a table cell's words walk meets besides words, measured as a
// measuring layout of the cell would lay it out: a table inside (from its
// cells' measures, without laying them out) and the marker of a list item.
// Both go through a list of their own, made on first use, that keeps the
// list numbering from item to item.
#pragma once

#include <optional>

#include "engine/layout/lines/block_layout_context.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/tables/items/table_cell_text_widths.h"

struct Run;
class ViewItemTableCell;

class CellContentMeasurer {
 public:
  // params lays the cell out in a measuring mode; ctx is the layout that
  // measures the cell, lines the list its table lays out in.
  CellContentMeasurer(ViewItemTableCell* cell, BlockLayoutContext* ctx, ViewBlockList* lines,
                      const LayoutParams& params);
  CellContentMeasurer(const CellContentMeasurer&) = delete;
  CellContentMeasurer& operator=(const CellContentMeasurer&) = delete;

  // Measures that call back into this measurer, which must outlive them.
  CellContentMeasures Measures();

 private:
  BlockLayoutContext* Measuring();
  std::optional<TableOuterWidths> MeasureTable(Run* table);
  std::optional<int> MeasureMarker(Run* item);

  ViewItemTableCell* cell_;
  BlockLayoutContext* ctx_;
  ViewBlockList* lines_;
  LayoutParams params_;
  std::optional<ViewBlockList> list_;
  BlockLayoutContext inner_;
};
