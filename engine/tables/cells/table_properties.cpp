/*
 * Reads and writes the attributes behind the table and cell property pages. SelectedCellRuns
 * gathers the runs of the selected slots, CollectCommonCellValues folds their attributes into one
 * value per field, and the two Apply functions write a page's values back. Each Apply function
 * opens one edit on the document, sends its writes through a TablePropertyEdit that remembers
 * failures and successes, closes the edit even if a write failed, and sets the modified flag only
 * if something was written.
 */
#include "engine/tables/cells/table_properties.h"

#include <algorithm>
#include <utility>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/tables/cells/table_state.h"
#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr int kOpcodeTableProperties = 236;
constexpr int kOpcodeCellProperties = 236;

bool TablePropertyHeld(const Run* run, int attr) { return run->GetAttribute(attr, nullptr, false) != nullptr; }

// Sets or removes attributes of runs inside one recorded edit of a range.
class TablePropertyEdit {
 public:
  TablePropertyEdit(CorvelDoc& doc, const RunRange& range) : doc_(doc), range_(range) {}
  // An empty value removes the attribute.
  void Set(Run* run, int attr, const CString& value) {
    if (value.IsEmpty())
      Remove(run, attr);
    else
      Keep(SetAttributeValue(doc_, range_, run, attr, value));
  }
  void Remove(Run* run, int attr) {
    // Removing an attribute that is already absent does not count as a write, so a page that
    // clears nothing real leaves the modified flag alone.
    if (TablePropertyHeld(run, attr)) Keep(RemoveAttribute(doc_, range_, run, attr));
  }
  HRESULT Result() const { return result_; }
  // Whether anything was written: the edit records no change of its own
  // that would mark the page.
  bool Wrote() const { return wrote_; }
  // A failure stays in the result even if later writes succeed; a further failure replaces it.
  void Keep(HRESULT one) {
    if (FAILED(one))
      result_ = one;
    else
      wrote_ = true;
  }

 private:
  CorvelDoc& doc_;
  RunRange range_;
  HRESULT result_ = S_OK;
  bool wrote_ = false;
};

CString CellAttributeValue(const Run* cell, int attr) {
  CString value;
  cell->GetAttributeInto(attr, u"", value, false);
  return value;
}

// A missing attribute takes part as an empty value, and case is ignored: top then TOP stays top,
// while top then empty gives kNotMatching, which later values do not change back.
void MergeCellValue(CString& common, const CString& value, bool first) {
  if (first)
    common = value;
  else if (common.CompareNoCase(value) != 0)
    common = kNotMatching;
}

// The attribute value of a cell alignment, or nothing to write.
bool CellAlignValue(const CString& shown, CString& value) {
  // Returning false means no write at all, while true with an empty value makes Set remove the
  // attribute.
  if (shown == kKeepCurrentAlign) return false;
  value = shown.CompareNoCase(u"default") == 0 ? CString() : shown;
  return true;
}

}  // namespace

std::vector<Run*> SelectedCellRuns(Run* table) {
  std::vector<Run*> cells;
  const TableState* state = TableState::OfRun(table);
  if (!state) return cells;
  for (int row = 0; row < state->RowCount(); ++row)
    for (int column = 0; column < state->ColumnCount(); ++column) {
      if (!state->IsCellSelected(row, column)) continue;
      Run* cell = state->GetCellRun(row, column);
      // A cell that spans several slots comes up once for each of them, so a run already in the
      // list is skipped.
      if (cell && std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
  return cells;
}

CommonCellValues CollectCommonCellValues(const std::vector<Run*>& cells) {
  CommonCellValues common;
  bool first = true;
  int tags = 0;
  for (const Run* cell : cells) {
    MergeCellValue(common.valign, CellAttributeValue(cell, ATTR_VALIGN), first);
    MergeCellValue(common.align, CellAttributeValue(cell, ATTR_ALIGN), first);
    MergeCellValue(common.nowrap, TablePropertyHeld(cell, ATTR_NOWRAP) ? CString(u"nowrap") : CString(), first);
    MergeCellValue(common.width, CellAttributeValue(cell, ATTR_WIDTH), first);
    MergeCellValue(common.height, CellAttributeValue(cell, ATTR_HEIGHT), first);
    MergeCellValue(common.bgcolor, CellAttributeValue(cell, ATTR_BGCOLOR), first);
    // A TH sets 2 and any other cell sets 1, so a total of 2 means all headers, 3 a mix, and 0 an
    // empty list, for which both flags stay false.
    tags |= cell->tag == TAG_TH ? 2 : 1;
    first = false;
  }
  common.header = tags == 2;
  common.mixedTags = tags == 3;
  return common;
}

CString CappedNumber(const CString& text, int maxLength, int cap) {
  // Cutting comes before trimming and capping: 123456789 with maxLength 8 and cap 5000 becomes
  // 12345678 and then 5000. Text at or under the cap keeps its spelling, so 0012 is not rewritten
  // as 12.
  CString cut = text.Left(maxLength);
  cut.Trim();
  if (cut.IsEmpty()) return cut;
  if (_wtoi(cut) > cap) cut.Format(u"%d", cap);
  return cut;
}

HRESULT ApplyTableProperties(CorvelDoc& doc, Run* table, const TablePropertyValues& v) {
  if (!table || table->tag != TAG_TABLE) return E_INVALIDARG;
  RunRange range;
  range.SetRunSpan(table, table);
  const HRESULT opened = doc.BeginEdit(range, EditDescriptor(kOpcodeTableProperties));
  if (FAILED(opened)) return opened;
  TablePropertyEdit edit(doc, range);
  CString width = CappedNumber(v.width, 8, v.widthPercent ? 1000 : 5000);
  if (!width.IsEmpty() && v.widthPercent) width += u"%";
  edit.Set(table, ATTR_WIDTH, width);
  // Empty text is filtered out in the loop because Set would take it as a removal, and these three
  // attributes keep their value instead.
  for (const auto& [attr, text] :
       {std::pair{ATTR_BORDER, v.border}, {ATTR_CELLPADDING, v.padding}, {ATTR_CELLSPACING, v.spacing}})
    if (!text.IsEmpty()) edit.Set(table, attr, CappedNumber(text, 8, 100));
  static constexpr const char16_t* kTableAligns[] = {u"", u"left", u"center", u"right"};
  edit.Set(table, ATTR_ALIGN, v.alignIndex >= 1 && v.alignIndex <= 3 ? kTableAligns[v.alignIndex] : u"");
  edit.Set(table, ATTR_BORDERCOLOR, v.borderColor);
  edit.Set(table, ATTR_BGCOLOR, v.backgroundColor);
  const HRESULT ended = doc.EndEdit();
  if (edit.Wrote()) doc.SetModifiedFlag(TRUE);
  return FAILED(edit.Result()) ? edit.Result() : ended;
}

HRESULT ApplyCellProperties(CorvelDoc& doc, const std::vector<Run*>& cells, const CellPropertyValues& v) {
  if (cells.empty()) return E_INVALIDARG;
  // The edit spans the table: a cell that changes between TD and TH is
  // replaced by a new run.
  Run* table = cells.front()->FindAncestorWithTag(TAG_TABLE);
  RunRange range;
  if (table)
    range.SetRunSpan(table, table);
  else
    range.SetRunSpan(cells.front(), cells.back());
  const HRESULT opened = doc.BeginEdit(range, EditDescriptor(kOpcodeCellProperties));
  if (FAILED(opened)) return opened;
  TablePropertyEdit edit(doc, range);
  CString valign, align, width, height;
  const bool writeValign = v.valignChanged && CellAlignValue(v.valign, valign);
  const bool writeAlign = v.alignChanged && CellAlignValue(v.align, align);
  // Width stays empty when the page has none, and the loop below then removes WIDTH if the width
  // was changed and is allowed.
  if (v.widthChanged && v.widthAllowed && v.hasWidth) {
    width = CappedNumber(v.width, 8, v.widthPercent ? 1000 : 5000);
    if (!width.IsEmpty() && v.widthPercent) width += u"%";
  }
  // A height of 0 is treated as no height, so it leads to removal of the attribute rather than to
  // a written 0.
  const bool hasHeight = v.hasHeight && v.height != u"0";
  if (hasHeight) height = CappedNumber(v.height, 4, 1000);
  for (Run* cell : cells) {
    if (writeValign) edit.Set(cell, ATTR_VALIGN, valign);
    if (writeAlign) edit.Set(cell, ATTR_ALIGN, align);
    if (v.widthChanged && v.widthAllowed) edit.Set(cell, ATTR_WIDTH, width);
    if (v.colorChanged) edit.Set(cell, ATTR_BGCOLOR, v.backgroundColor);
    if (v.wrap == kCellBoxUnchecked) {
      edit.Set(cell, ATTR_NOWRAP, u"nowrap");
      // Runs after the width write above, so a width set in the same pass does not survive on a
      // NOWRAP cell.
      edit.Remove(cell, ATTR_WIDTH);
    } else if (v.wrap == kCellBoxChecked) {
      edit.Remove(cell, ATTR_NOWRAP);
    }
    if (v.heightChanged && v.heightAllowed && height.CompareNoCase(u"not matching") != 0)
      edit.Set(cell, ATTR_HEIGHT, height);
  }
  // Last, as each change frees the cell run it replaces.
  const int tag = v.header == kCellBoxChecked ? TAG_TH : v.header == kCellBoxUnchecked ? TAG_TD : 0;
  // Cells that already have the wanted tag are left alone. Attributes written above reach the new
  // run through cell->attrs. Afterwards the caller's list may hold freed runs, so it has to be
  // collected again before further use.
  for (Run* cell : cells)
    if (tag && cell->tag != tag) edit.Keep(ChangeCellTag(doc, range, cell, tag, cell->attrs));
  const HRESULT ended = doc.EndEdit();
  if (edit.Wrote()) doc.SetModifiedFlag(TRUE);
  return FAILED(edit.Result()) ? edit.Result() : ended;
}
