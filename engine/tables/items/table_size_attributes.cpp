/*
 * Turns lists of column widths or a row height into attribute changes on cell runs, and carries
 * such changes out. The two planners only read the table and append to the caller's list, so plans
 * for several rows and columns can pile up before a run is touched. Each first updates cells that
 * already hold the attribute, then falls back to one cell where there was none.
 * ApplyTableAttributeChanges writes a finished list straight to the runs, in list order.
 */
#include "engine/tables/items/table_size_attributes.h"

#include <algorithm>

#include "engine/layout/items/view_item_editable.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/view_item_table.h"

namespace {

bool HasSizeAttr(const Run* run, int attrId) { return run && run->GetAttribute(attrId, nullptr, false) != nullptr; }

// The planners put a new attribute only on a cell whose run is an element.
bool IsElementCellItem(const ViewItemTableCell* cell) { return cell && cell->run && cell->run->kind == RUN_ELEMENT; }

}  // namespace

void PlanColumnWidthAttributes(const ViewItemTable& table, const std::vector<int>& values, bool percent,
                               std::vector<TableAttributeChange>& out) {
  // Surplus values, or columns without a value, are left out of the plan.
  const int count = std::min(static_cast<int>(values.size()), table.columnCount);
  std::vector<CString> texts;
  for (int c = 0; c < count; ++c) {
    CString text;
    text.Format(percent ? u"%d%%" : u"%d", values[static_cast<size_t>(c)]);
    texts.push_back(text);
  }
  std::vector<bool> given(static_cast<size_t>(count), false);
  for (const auto& row : table.rows) {
    for (int c = 0; c < row->SlotCount(); ++c) {
      ViewItemTableCell* cell = row->CellAt(c);
      if (!cell) continue;
      if (cell->GetEffectiveColumnSpan(c) != 1) {
        // A width across several columns can't stand for one column's value, so it is dropped and
        // not rewritten.
        if (HasSizeAttr(cell->run, ATTR_WIDTH)) out.push_back({cell->run, ATTR_WIDTH, CString(), true});
      } else if (c < count && IsElementCellItem(cell) && HasSizeAttr(cell->run, ATTR_WIDTH)) {
        out.push_back({cell->run, ATTR_WIDTH, texts[static_cast<size_t>(c)], false});
        given[static_cast<size_t>(c)] = true;
      }
    }
  }
  // Columns still without a WIDTH get it on the topmost single-column element cell. A column with
  // only empty slots or spanning cells gets none.
  for (int c = 0; c < count; ++c) {
    if (given[static_cast<size_t>(c)]) continue;
    for (const auto& row : table.rows) {
      ViewItemTableCell* cell = row->CellAt(c);
      if (cell && cell->GetEffectiveColumnSpan(c) == 1 && IsElementCellItem(cell)) {
        out.push_back({cell->run, ATTR_WIDTH, texts[static_cast<size_t>(c)], false});
        break;
      }
    }
  }
}

void PlanRowHeightAttribute(const ViewItemTable& table, int row, const CString& text,
                            std::vector<TableAttributeChange>& out) {
  const ViewItemTableRow* tableRow = table.GetRow(row);
  if (!tableRow) return;
  bool given = false;
  for (const auto& cell : tableRow->cells) {
    if (cell && cell->GetEffectiveRowSpan(row) <= 1 && HasSizeAttr(cell->run, ATTR_HEIGHT)) {
      out.push_back({cell->run, ATTR_HEIGHT, text, false});
      given = true;
    }
  }
  // One cell with a HEIGHT is enough to carry the row, so no further cell gains the attribute.
  if (given) return;
  for (const auto& cell : tableRow->cells) {
    if (cell && cell->GetEffectiveRowSpan(row) == 1 && IsElementCellItem(cell.get())) {
      out.push_back({cell->run, ATTR_HEIGHT, text, false});
      return;
    }
  }
}

void ApplyTableAttributeChanges(const std::vector<TableAttributeChange>& changes) {
  for (const TableAttributeChange& change : changes) {
    if (change.remove)
      change.run->RemoveAttribute(change.attrId);
    else
      change.run->SetAttribute(change.attrId, change.value, nullptr);
  }
}

// Does nothing unless both the host and the new rectangle are given.
void ViewItemTable::ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) {
  if (host && newRect) SetSizeAttributes(*this, run, newRect, host, widthChanged, heightChanged);
}
