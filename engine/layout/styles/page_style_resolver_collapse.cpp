// Collapsed table borders: a table styled border-collapse: collapse puts its
// cells side by side, each border between two of them drawn once. The cell
// before or above keeps the shared border, and a side of the table with a
// border of its own keeps that one at its edge.
#include "engine/css/rules/style_set.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/layout/styles/page_style_resolver.h"
#include "engine/layout/styles/table_inset_attributes.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/third_party_tag_lookup.h"

namespace {

int TablePartTag(const Run* run) { return run && run->IsTagged() ? MapThirdPartyTag(run->tag) : 0; }

bool IsTableCell(const Run* run) { return TablePartTag(run) == TAG_TD || TablePartTag(run) == TAG_TH; }

bool IsTableRowGroup(const Run* run) {
  const int tag = TablePartTag(run);
  return tag == TAG_THEAD || tag == TAG_TBODY || tag == TAG_TFOOT;
}

// The cell's neighbour in its row, before or after it.
Run* NeighbourCell(Run* cell, bool before) {
  for (Run* run = before ? cell->GetPrevSibling() : cell->GetNextSibling(); run;
       run = before ? run->GetPrevSibling() : run->GetNextSibling())
    if (IsTableCell(run)) return run;
  return nullptr;
}

// A row of the same table before or after the row: in its group, else in
// the groups beside it.
Run* NeighbourRow(Run* row, bool before) {
  auto step = [before](Run* run) { return before ? run->GetPrevSibling() : run->GetNextSibling(); };
  for (Run* run = step(row); run; run = step(run))
    if (TablePartTag(run) == TAG_TR) return run;
  Run* group = row->GetParent();
  if (!IsTableRowGroup(group)) return nullptr;
  for (Run* other = step(group); other; other = step(other)) {
    if (!IsTableRowGroup(other)) continue;
    for (Run* run = before ? other->GetLastChild() : other->GetFirstChild(); run; run = step(run))
      if (TablePartTag(run) == TAG_TR) return run;
  }
  return nullptr;
}

// Rows above a cell looked at for a first cell spanning down to it: each
// cell asks, so a long table's cells do not walk all the rows above them.
constexpr int kSpanLookupRows = 32;

// Whether a cell that spans rows down from an earlier row stands before the
// row's first cell: the first cell of a row above reaching this row.
bool SpannedCellComesFirst(Run* row) {
  int rowsUp = 0;
  for (Run* above = NeighbourRow(row, true); above && rowsUp < kSpanLookupRows; above = NeighbourRow(above, true)) {
    ++rowsUp;
    for (Run* run = above->GetFirstChild(); run; run = run->GetNextSibling()) {
      if (!IsTableCell(run)) continue;
      const char16_t* span = run->GetAttribute(ATTR_ROWSPAN, nullptr, false);
      if (span && ReadDecimal(span) > rowsUp) return true;
      break;
    }
  }
  return false;
}

}  // namespace

bool PageStyleResolver::CollapsesBorders(Run* table) {
  if (TablePartTag(table) != TAG_TABLE) return false;
  const SmartPointer<StyleSet> style = StyleOf(table);
  return style && style->HasKeyword(STYLE_PROP_BORDER_COLLAPSE, STYLE_KW_COLLAPSE);
}

void PageStyleResolver::CollapseCellBorders(Run* cell, BoxMetrics* box) {
  if (!IsTableCell(cell)) return;
  Run* row = cell->GetParent();
  if (TablePartTag(row) != TAG_TR) return;
  Run* table = IsTableRowGroup(row->GetParent()) ? row->GetParent()->GetParent() : row->GetParent();
  if (!CollapsesBorders(table)) return;
  // The table's own border on a side: its style's, else its BORDER.
  bool present = false;
  const int attribute = ParseBorderAttribute(table, &present);
  const RECT css = GetBoxMetrics(table, 0, 0).borders;
  auto tableSide = [&](LONG side) { return side > 0 || (present && attribute > 0); };
  const bool first = !NeighbourCell(cell, true) && !SpannedCellComesFirst(row);
  const bool last = !NeighbourCell(cell, false);
  const bool top = !NeighbourRow(row, true);
  const bool bottom = !NeighbourRow(row, false);
  if (!first || tableSide(css.left)) box->borders.left = 0;
  if (!top || tableSide(css.top)) box->borders.top = 0;
  if (last && tableSide(css.right)) box->borders.right = 0;
  if (bottom && tableSide(css.bottom)) box->borders.bottom = 0;
}
