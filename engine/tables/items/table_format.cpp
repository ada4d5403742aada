// The table's format: borders, background, alignment, spacing, padding and
// the width and height it is given.
#include <algorithm>

#include "engine/layout/lines/layout_view_host.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_style_resolver.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/view_item_table.h"

// Later steps build on earlier ones: the expanded view enlarges the borders before the content
// size is worked out from them, and rect must already hold the room given to the table. ctx must
// not be null.
void ViewItemTable::ComputeTableFormat(BlockLayoutContext* ctx) {
  bool present = false;
  const int border = ParseBorderAttribute(run, &present);
  hasBorder = present && border > 0 ? 1 : 0;
  background = ReadBackground(run, resolver);
  GetDefaultBorderColors(&borderLight, &borderDark);
  ParseBorderColors(run, &borderLight, &borderDark);

  // A float of 1 or 2 doubles as the alignment and wins over ALIGN, of which only center is looked
  // at here.
  floatSide = resolver ? resolver->GetFloat(run, nullptr) : 0;
  if (floatSide == 1 || floatSide == 2)
    alignment = floatSide;
  else
    alignment = ValueStartsKeyword(run->GetAttribute(ATTR_ALIGN, nullptr, false), u"center") ? 3 : 0;

  // Cells that share their borders stand side by side.
  const bool collapses = resolver && resolver->CollapsesBorders(run);
  spacingX = spacingY = collapses ? 0 : ParseCellSpacing(run);
  paddingX = paddingY = ParseCellPadding(run);
  cellBorderX = cellBorderY = hasBorder;

  // A table has no padding of its own; a side without a CSS border takes
  // the BORDER value, or none where the cells' borders collapse and there is
  // no BORDER.
  POINT container{0, 0};
  GetContainerSize(&container, ownerList ? ownerList->view : nullptr);
  const BoxMetrics box = resolver ? resolver->GetBoxMetrics(run, container.x, 0) : BoxMetrics{};
  margins = {static_cast<int>(box.margins.left), static_cast<int>(box.margins.top), static_cast<int>(box.margins.right),
             static_cast<int>(box.margins.bottom)};
  padding = {};
  // With BORDER 3 and a CSS left border of 5, the left side is 5 and the others 3.
  auto side = [&](LONG css) { return css >= 1 ? static_cast<int>(css) : collapses && !present ? 0 : border; };
  borders = {side(box.borders.left), side(box.borders.top), side(box.borders.right), side(box.borders.bottom)};

  expandedTables = View() && View()->ShowsExpandedTables();
  if (expandedTables) {
    spacingX += 2;
    spacingY += 2;
    paddingX += 8;
    paddingY += 8;
    borders.left += 2;
    borders.top += 2;
    borders.right += 2;
    borders.bottom += 2;
    // Cells get a border in the expanded view even if the table has none.
    cellBorderX = cellBorderY = 1;
    hasBorder = 1;
  }

  const int available = rect.right - rect.left;
  // A container without a known width falls back to the table's own rect.
  containerWidth = container.x > 0 ? static_cast<int>(container.x) : available;
  const TableSize w = ReadTableSize(run, resolver, false);
  widthType = w.type;
  if (w.type == 1)
    specifiedWidth = PercentOf(containerWidth, w.value);
  else if (w.type == 0)
    specifiedWidth = std::clamp(w.value, 0, kMaxTableSize);
  else
    specifiedWidth = available;
  const int mode = ctx->list ? ctx->list->mode : 3;
  // A nested table may not run past the room it has in these modes; without a list the mode counts
  // as 3, so the limit holds.
  if (mode >= 2 && run->FindAncestorWithTag(TAG_TABLE)) specifiedWidth = std::min(specifiedWidth, available);
  // A width of 300 with borders of 2 on both sides leaves 296.
  contentWidth = specifiedWidth - borders.right - borders.left;

  POINT room{0, 0};
  GetAvailableSize(&room, ctx);
  containerHeight = static_cast<int>(room.y);
  const TableSize h = ReadTableSize(run, resolver, true);
  heightType = h.type;
  // Stays 0 when no height is given, and contentHeight is then held at 0 rather than going
  // negative by the borders.
  specifiedHeight = 0;
  if (h.type == 1)
    specifiedHeight = PercentOf(containerHeight, h.value);
  else if (h.type == 0)
    specifiedHeight = std::clamp(h.value, 0, kMaxTableSize);
  contentHeight = std::max(0, specifiedHeight - borders.bottom - borders.top);
}
