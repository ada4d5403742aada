/*
 * Turns a finished border drag into attributes on the TABLE and its cells. CommitColumnResize
 * sorts the WIDTH units in use, lets ChooseResizeCommit pick what to write and plans the values
 * from the laid-out columns; CommitRowResize writes one row and then brings the TABLE's HEIGHT
 * into line. The writes happen while a TableEdit is open, so one undo takes them back together.
 * Sizes come from the last layout, so a further drag needs a new layout first.
 */
#include "engine/tables/decorators/table_resize_commit.h"

#include <algorithm>
#include <numeric>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/decorators/table_border_resize.h"
#include "engine/tables/items/table_size_attributes.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/items/view_item_table_cell.h"

namespace {

bool HasAttribute(const Run* run, int attrId) { return run && run->GetAttribute(attrId, nullptr, false); }

void SetNumber(Run* run, int attrId, int value, bool percent) {
  CString text;
  text.Format(percent ? u"%d%%" : u"%d", value);
  run->SetAttribute(attrId, text, nullptr);
}

// A percent width is capped at its container inside these.
bool InsideCellOrLayer(const Run* table) {
  // The search starts at the parent, so the table's own tag does not count. The nearest cell,
  // caption or layer gives true; reaching BODY or running out of parents gives false.
  for (const Run* up = table ? table->parent : nullptr; up; up = up->parent) {
    if (!up->IsTagged()) continue;
    if (up->tag == TAG_BODY) return false;
    if (up->tag == TAG_TD || up->tag == TAG_TH || up->tag == TAG_CAPTION || up->tag == TAG_LAYER ||
        up->tag == TAG_ILAYER)
      return true;
  }
  return false;
}

// The TABLE's WIDTH after a drag of its right side by delta, as written;
// empty when the table has no WIDTH to follow.
CString WidthLabel(const ViewItemTable& table, int delta) {
  CString text;
  const int unit = ClassifyTableWidth(table.run);
  const int width = std::max(0, table.outerWidth + delta);
  if (unit == kTableWidthPixels) text.Format(u"%d", width);
  if (unit == kTableWidthPercent) {
    const bool capped = InsideCellOrLayer(table.run);
    text.Format(u"%d%%", TableWidthPercent(table.outerWidth, delta, table.containerWidth, capped));
  }
  return text;
}

void WriteColumnWidths(const ViewItemTable& table, const std::vector<int>& values, bool percent) {
  // The whole plan is made before the first attribute is written, so planning reads the table
  // unchanged.
  std::vector<TableAttributeChange> changes;
  PlanColumnWidthAttributes(table, values, percent, changes);
  ApplyTableAttributeChanges(changes);
}

// Opens one recorded edit over the TABLE; the edit closes when it goes.
class TableEdit {
 public:
  TableEdit(CorvelDoc& doc, Run* table, int opcode = kOpcodeResizeTableBorder) : doc_(doc) {
    span_.SetRunSpan(table, table);
    // If BeginEdit fails, no range edit is begun and the destructor does nothing, so callers must
    // test Open before they write.
    open_ = SUCCEEDED(doc_.BeginEdit(span_, EditDescriptor(opcode)));
    if (open_) doc_.BeginRangeEdit(span_);
  }
  // Closes the range edit before the edit around it, the reverse of how they were opened. It runs
  // on early returns too, so a function that leaves after a first write still commits it.
  ~TableEdit() {
    if (!open_) return;
    doc_.CommitRangeEdit(span_, 1, 0);
    doc_.EndEdit();
  }
  // A copy would close the same edit a second time.
  TableEdit(const TableEdit&) = delete;
  TableEdit& operator=(const TableEdit&) = delete;
  bool Open() const { return open_; }

 private:
  CorvelDoc& doc_;
  RunRange span_;
  bool open_ = false;
};

}  // namespace

int ClassifyTableWidth(const Run* tableRun) {
  int value = 0, percent = 0;
  if (!TableGridModel::GetCellDimension(tableRun, ATTR_WIDTH, &value, &percent)) return kTableWidthNone;
  return percent ? kTableWidthPercent : kTableWidthPixels;
}

int ClassifyCellWidths(const ViewItemTable& table) {
  int units = kCellWidthsNone;
  // Both loops stop once the units are mixed, as the answer is then settled. Squares without a
  // cell or without a WIDTH add nothing.
  for (int r = 0; r < table.RowCount() && units != kCellWidthsMixed; ++r)
    for (int c = 0; c < table.columnCount && units != kCellWidthsMixed; ++c) {
      const ViewItemTableCell* cell = table.GetCell(r, c);
      int value = 0, percent = 0;
      if (cell && TableGridModel::GetCellDimension(cell->run, ATTR_WIDTH, &value, &percent))
        units = AddCellWidthUnit(units, percent != 0);
    }
  return units;
}

bool CommitColumnResize(CorvelDoc& doc, ViewItemTable& table, int column, int delta, bool rightEdge, bool shift) {
  const int count = table.columnCount;
  if (delta == 0 || !table.run || column < 0 || column >= count || table.columns.Count() < count) return false;
  const int tableUnit = ClassifyTableWidth(table.run);
  const ResizeChoice choice =
      ChooseResizeCommit(rightEdge ? kDragRightEdge : kDragColumnBorder, tableUnit, ClassifyCellWidths(table), shift);
  std::vector<int> laidOut, content, minimums;
  // What a cell's WIDTH leaves out of its column.
  const int insets = 2 * (table.cellBorderX + table.paddingX) + table.spacingX;
  for (int c = 0; c < count; ++c) {
    laidOut.push_back(table.columns.At(c).width);
    content.push_back(std::max(0, table.columns.At(c).width - insets));
    minimums.push_back(std::max(0, table.columns.At(c).resizeMinimum));
  }
  int percentWidth = 0;
  // The percent is compared before the edit opens, because a short drag can leave the whole number
  // as it was and must then record nothing.
  if (choice.commit == ResizeCommit::kTableWidthPercent) {
    percentWidth = TableWidthPercent(table.outerWidth, delta, table.containerWidth, InsideCellOrLayer(table.run));
    int value = 0, percent = 0;
    if (TableGridModel::GetCellDimension(table.run, ATTR_WIDTH, &value, &percent) && percent && value == percentWidth)
      return false;
  }

  TableEdit edit(doc, table.run);
  if (!edit.Open()) return false;
  CString label = WidthLabel(table, delta);
  switch (choice.commit) {
    case ResizeCommit::kPixelColumns:
      WriteColumnWidths(table, PlanPixelColumns(content, minimums, column, delta, shift), false);
      break;
    case ResizeCommit::kPercentColumns:
      WriteColumnWidths(table, PlanPercentColumns(laidOut, minimums, column, delta, shift), true);
      // A table without a WIDTH has no label, so the columns' total stands in: 100 and 80 dragged
      // by 15 give 195. It is written only if the choice sets the table's WIDTH.
      if (label.IsEmpty()) label.Format(u"%d", std::accumulate(laidOut.begin(), laidOut.end(), 0) + delta);
      break;
    case ResizeCommit::kTableWidthPixels:
      SetNumber(table.run, ATTR_WIDTH, std::max(0, table.outerWidth + delta), false);
      break;
    case ResizeCommit::kTableWidthPercent: SetNumber(table.run, ATTR_WIDTH, percentWidth, true); break;
    default: break;
  }
  if (choice.tableWidth == TableWidthChange::kRemove) table.run->RemoveAttribute(ATTR_WIDTH);
  if (choice.tableWidth == TableWidthChange::kSet && !label.IsEmpty())
    table.run->SetAttribute(ATTR_WIDTH, label, nullptr);
  return true;
}

bool CommitRowResize(CorvelDoc& doc, ViewItemTable& table, int row, int delta) {
  ViewItemTableRow* line = table.GetRow(row);
  if (delta == 0 || !table.run || !line) return false;
  const int height = std::max(0, line->height + delta);
  TableEdit edit(doc, table.run);
  if (!edit.Open()) return false;
  CString text;
  text.Format(u"%d", RowHeightAttribute(line->height + delta, 0));
  std::vector<TableAttributeChange> changes;
  PlanRowHeightAttribute(table, row, text, changes);
  ApplyTableAttributeChanges(changes);
  // A table HEIGHT in pixels follows its rows.
  int value = 0, percent = 0;
  // The row's HEIGHT is already written at this point, so leaving here still reports success.
  if (!TableGridModel::GetCellDimension(table.run, ATTR_HEIGHT, &value, &percent) || percent) return true;
  TableGridModel grid;
  grid.Init(nullptr, true);
  if (!grid.BuildFromTable(table.run)) return true;
  grid.cellSpacing = table.spacingY;
  // The layout still holds the old height of the dragged row, so the sum starts with the new one
  // and skips that row: 20, 30 and 40 with the middle row dragged by 10 give 100.
  int sum = height;
  for (int r = 0; r < table.RowCount(); ++r)
    if (r != row) sum += table.GetRow(r)->height;
  const int total = grid.TotalHeight(sum);
  if (total != value) SetNumber(table.run, ATTR_HEIGHT, total, false);
  return true;
}

bool RemoveAllTableWidths(CorvelDoc& doc, ViewItemTable& table) {
  if (!table.run) return false;
  // The cells are collected before the edit opens, so a table with no WIDTH anywhere returns false
  // without recording an edit.
  std::vector<Run*> cells;
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.columnCount; ++c)
      if (ViewItemTableCell* cell = table.GetCell(r, c); cell && HasAttribute(cell->run, ATTR_WIDTH))
        cells.push_back(cell->run);
  if (cells.empty() && !HasAttribute(table.run, ATTR_WIDTH)) return false;
  TableEdit edit(doc, table.run, kOpcodeRemoveAllWidths);
  if (!edit.Open()) return false;
  table.run->RemoveAttribute(ATTR_WIDTH);
  for (Run* cell : cells) cell->RemoveAttribute(ATTR_WIDTH);
  return true;
}
