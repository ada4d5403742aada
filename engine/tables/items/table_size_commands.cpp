/*
 * Rewrites a table's width and height attributes in pixels or percent, removes its heights, and
 * writes the result of a resize. The commands check HasGrid and hand AsOneEdit a callback that
 * queues changes in pending_, through SetAttr, RemoveAttr or the planners. AsOneEdit runs the
 * callback before it opens the edit, then replays the queue inside it. The sizes come from the
 * laid-out table, so the layout must be current when a command is called.
 */
#include "engine/tables/items/table_size_commands.h"

#include <algorithm>
#include <cmath>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/items/table_attributes.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/tables/table_decimal.h"

namespace {

bool HasAttr(const Run* run, int attrId) { return run && run->GetAttribute(attrId, nullptr, false) != nullptr; }

CString Percent(int value) {
  CString text;
  text.Format(u"%d%%", value);
  return text;
}

// Rounds to the nearest whole percent: 100 of 300 gives 33 and 200 of 300 gives 67. A whole of 0
// gives 0 instead of a division by zero.
int RoundedShare(int part, int whole) {
  if (whole == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(part) * 100.0 / whole));
}

}  // namespace

TableSizeCommands::TableSizeCommands(CorvelDoc& doc, ViewItemTable& table, const RunRange* selection)
    : doc_(doc), table_(table), selection_(selection) {}

// Without a cell in the first slot the commands return S_FALSE and open no edit.
bool TableSizeCommands::HasGrid() const {
  return table_.run && table_.columnCount > 0 && !table_.rows.empty() && table_.GetCell(0, 0) != nullptr;
}

RunRange TableSizeCommands::EditRange() const {
  if (selection_) return *selection_;
  RunRange range;
  range.SetRunSpan(table_.run, table_.run);
  return range;
}

template <class Changes>
HRESULT TableSizeCommands::AsOneEdit(int opcode, const Changes& changes) {
  // The changes are planned from the laid-out table first: the edit may lay
  // the table out again under us.
  pending_.clear();
  // The callback may only fill pending_; a change to a run made here would fall outside the edit.
  changes();
  const RunRange range = EditRange();
  const HRESULT opened = doc_.BeginEdit(range, EditDescriptor(opcode));
  if (FAILED(opened)) return opened;
  HRESULT result = S_OK;
  for (const TableAttributeChange& change : pending_) {
    const HRESULT one = change.remove ? RemoveAttribute(doc_, range, change.run, change.attrId)
                                      : SetAttributeValue(doc_, range, change.run, change.attrId, change.value);
    // A failed change doesn't stop the rest, and the last failure is the one reported. The loop
    // has no early return, so EndEdit closes the edit that was opened.
    if (FAILED(one)) result = one;
  }
  pending_.clear();
  const HRESULT ended = doc_.EndEdit();
  return FAILED(result) ? result : ended;
}

void TableSizeCommands::SetAttr(Run* run, int attrId, const CString& value) {
  pending_.push_back({run, attrId, value, false});
}

void TableSizeCommands::RemoveAttr(Run* run, int attrId) { pending_.push_back({run, attrId, CString(), true}); }

std::vector<int> TableSizeCommands::ColumnContentWidths() const {
  std::vector<int> values;
  // Column widths include both cell borders, both paddings and one spacing, which a cell's WIDTH
  // leaves out. With border 1, padding 2 and spacing 3 the inset is 9, so a column of 60 yields
  // 51.
  const int inset = 2 * (table_.cellBorderX + table_.paddingX) + table_.spacingX;
  for (int i = 0; i < table_.columns.Count(); ++i) values.push_back(table_.columns.At(i).width - inset);
  return values;
}

// Scaled values are cut, not rounded, so with no negative input the others can't pass 100 and the
// last can't fall below 0. For example 10, 20, 30 add up to 60 and become 16, 33 and 51.
void TableSizeCommands::RescaleToHundred(std::vector<int>& percents) {
  if (percents.empty()) return;
  int sum = 0;
  for (int p : percents) sum += p;
  if (sum == 100) return;
  const int count = static_cast<int>(percents.size());
  int others = 0;
  for (int i = 0; i + 1 < count; ++i) {
    // Every column rounding to 0 leaves nothing to scale by: equal shares.
    percents[static_cast<size_t>(i)] =
        sum == 0 ? 100 / count : static_cast<int>(100.0 / sum * percents[static_cast<size_t>(i)]);
    others += percents[static_cast<size_t>(i)];
  }
  percents.back() = 100 - others;
}

HRESULT TableSizeCommands::ConvertWidthsToPixels(int width) {
  if (!HasGrid()) return S_FALSE;
  return AsOneEdit(kOpcodeConvertWidthsToPixels, [&] {
    SetAttr(table_.run, ATTR_WIDTH, Decimal(width < 0 ? std::max(table_.outerWidth, 0) : width));
    PlanColumnWidthAttributes(table_, ColumnContentWidths(), false, pending_);
  });
}

HRESULT TableSizeCommands::ConvertWidthsToPercent(int percent) {
  if (!HasGrid()) return S_FALSE;
  return AsOneEdit(kOpcodeConvertWidthsToPercent, [&] {
    const int share = percent >= 0 ? percent : RoundedShare(table_.outerWidth, table_.containerWidth);
    SetAttr(table_.run, ATTR_WIDTH, Percent(share));
    const int itemWidth = table_.rect.right - table_.rect.left;
    std::vector<int> percents;
    // Shares are taken of the whole item, borders and spacing included, so they usually fall short
    // of 100 until rescaled. Contents of 90 and 180 in an item of 300 give 30 and 60, then 33 and
    // 67. Negative widths count as 0.
    for (int value : ColumnContentWidths()) percents.push_back(std::max(RoundedShare(value, itemWidth), 0));
    RescaleToHundred(percents);
    PlanColumnWidthAttributes(table_, percents, true, pending_);
  });
}

HRESULT TableSizeCommands::ConvertHeightsToPixels() {
  if (!HasGrid()) return S_FALSE;
  return AsOneEdit(kOpcodeConvertHeightsToPixels, [&] {
    SetAttr(table_.run, ATTR_HEIGHT, Decimal(std::max(table_.outerHeight, 0)));
    for (int r = 0; r < table_.RowCount(); ++r)
      PlanRowHeightAttribute(table_, r, Decimal(table_.rows[static_cast<size_t>(r)]->height), pending_);
  });
}

HRESULT TableSizeCommands::ConvertHeightsToPercent() {
  if (!HasGrid()) return S_FALSE;
  return AsOneEdit(kOpcodeConvertHeightsToPercent, [&] {
    SetAttr(table_.run, ATTR_HEIGHT, Percent(RoundedShare(table_.outerHeight, table_.containerHeight)));
    const int itemHeight = table_.rect.bottom - table_.rect.top;
    std::vector<int> percents;
    // Row heights are used as laid out, with their spacing, unlike the column widths, which are
    // reduced to the content.
    for (const auto& row : table_.rows) percents.push_back(std::max(RoundedShare(row->height, itemHeight), 0));
    RescaleToHundred(percents);
    for (int r = 0; r < table_.RowCount(); ++r)
      PlanRowHeightAttribute(table_, r, Percent(percents[static_cast<size_t>(r)]), pending_);
  });
}

HRESULT TableSizeCommands::RemoveAllTableHeights() {
  if (!HasGrid()) return S_FALSE;
  // The holders are gathered before AsOneEdit so that a table without heights returns S_FALSE and
  // leaves no empty step in the history.
  std::vector<Run*> holders;
  if (HasAttr(table_.run, ATTR_HEIGHT)) holders.push_back(table_.run);
  for (const auto& row : table_.rows)
    for (const auto& cell : row->cells)
      if (cell && HasAttr(cell->run, ATTR_HEIGHT)) holders.push_back(cell->run);
  if (holders.empty()) return S_FALSE;
  return AsOneEdit(kOpcodeRemoveAllTableHeights, [&] {
    for (Run* run : holders) RemoveAttr(run, ATTR_HEIGHT);
  });
}

HRESULT TableSizeCommands::CommitResize(int newWidth) {
  if (!HasGrid()) return S_FALSE;
  return AsOneEdit(kOpcodeResizeTable, [&] {
    // A translated table keeps its cells' widths; only the table's own WIDTH changes.
    if (!table_.IsTranslated()) {
      const int count = table_.columns.Count();
      const int change = newWidth - table_.specifiedWidth;
      const int inset = table_.spacingX + 2 * table_.cellBorderX + 2 * table_.paddingX;
      std::vector<int> values;
      // Division cuts toward zero and the remainder has the sign of the change, so shrinking adds
      // up too: -10 over 4 columns takes 2 from each and 2 more from the last. There must be at
      // least one column, as count is the divisor.
      for (int i = 0; i < count; ++i) values.push_back(table_.columns.At(i).width + change / count - inset);
      values.back() += change % count;
      PlanColumnWidthAttributes(table_, values, false, pending_);
    }
    SetAttr(table_.run, ATTR_WIDTH, Decimal(std::clamp(newWidth, 0, kMaxTableSize)));
  });
}
