/*
 * Reads and writes attributes of selected table cells. For reading, each cell is first resolved
 * against its row by MergeCellOfRange, and the results are then folded into one list by
 * MergeCellAttributes, which marks disagreements. For writing, SetAttributeOnMarkedCells walks the
 * grid row by row and sends changes through a CellAttributeWriter, so the same rules serve
 * different ways of editing. Both paths treat a null value and an empty string as no value in most
 * places, but the comparison in SameText tells them apart.
 */
#include "engine/edit/tables/table_cell_attributes.h"

#include <string>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

const int kMergedCellAttrs[12] = {ATTR_ALIGN,           ATTR_VALIGN,     ATTR_WIDTH,       ATTR_HEIGHT,
                                  ATTR_BGCOLOR,         ATTR_BACKGROUND, ATTR_BORDERCOLOR, ATTR_BORDERCOLORLIGHT,
                                  ATTR_BORDERCOLORDARK, ATTR_NOWRAP,     ATTR_CLASS,       ATTR_BORDER};

namespace {

const char16_t* ValueIn(const AttrList& list, int attrId) { return AttrList::GetStringValue(&list, attrId, nullptr); }

// Null equals only null here: a missing attribute and one present with empty text count as
// different.
bool SameText(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  return std::u16string_view(a) == b;
}

bool Empty(const char16_t* text) { return !text || !*text; }

}  // namespace

// The two flags give three modes. With first and removeMissing the source replaces the combined
// value, and a missing one clears it. With first alone the source only overlays the values it has.
// Without first, removeMissing compares the two and records a disagreement.
void MergeCellAttribute(const AttrList& source, AttrList& combined, int attrId, bool first, bool removeMissing) {
  const char16_t* value = ValueIn(source, attrId);
  if (first) {
    if (value)
      combined.SetStringValue(attrId, value);
    else if (removeMissing)
      combined.Remove(attrId);
    return;
  }
  const char16_t* current = ValueIn(combined, attrId);
  if (!removeMissing || SameText(value, current)) return;
  // WIDTH never becomes NOT MATCHING; the larger number wins, so 50 then 80 gives 80, and 80 then
  // 50 stays 80. For the rest the marker persists, since a later ordinary value differs from it
  // too.
  if (attrId != ATTR_WIDTH) {
    combined.SetStringValue(attrId, kNotMatching);
    return;
  }
  if (Empty(value) && Empty(current)) {
    combined.Remove(attrId);
  } else if (!Empty(current) || Empty(value)) {
    if (ReadDecimal(value) > ReadDecimal(current)) {
      const std::u16string larger(value);
      combined.SetStringValue(attrId, larger.c_str());
    }
  } else {
    const std::u16string taken(value);
    combined.SetStringValue(attrId, taken.c_str());
  }
}

void MergeCellAttributes(const AttrList& source, AttrList& combined, bool first, bool removeMissing) {
  for (int attrId : kMergedCellAttrs) MergeCellAttribute(source, combined, attrId, first, removeMissing);
}

int MergeCellOfRange(const SelectedCell& selected, AttrList& combined, int& cellTag, bool& mixedTags) {
  // The row goes in first and clears what it lacks; the cell then overlays only what it has. A row
  // with align=center and a cell with align=left gives left, while the row's bgcolor shows through
  // if the cell has none.
  if (selected.row) MergeCellAttributes(selected.row->attrs, combined, true, true);
  if (!selected.cell) return 0;
  MergeCellAttributes(selected.cell->attrs, combined, true, false);
  if (cellTag == 0) {
    cellTag = selected.cell->tag;
  } else if (selected.cell->tag != cellTag) {
    mixedTags = true;
    // TD stands for any mixture, and mixedTags is only ever raised here, so the caller must start
    // it at false and cellTag at 0.
    cellTag = TAG_TD;
  }
  return 1;
}

int GetCommonCellAttributes(const std::vector<SelectedCell>& cells, AttrList& combined, int* cellTag, bool* mixedTags) {
  int tag = 0;
  bool mixed = false;
  // On this return combined, cellTag and mixedTags are all left as the caller had them.
  if (cells.empty() || !cells.front().cell) return 0;
  MergeCellOfRange(cells.front(), combined, tag, mixed);
  for (size_t i = 1; i < cells.size(); ++i) {
    if (!cells[i].cell) continue;
    // Each further cell needs its own list, because MergeCellOfRange overwrites its target; run on
    // combined directly, it would wipe out the values of the earlier cells.
    AttrList fresh;
    fresh.Init();
    MergeCellOfRange(cells[i], fresh, tag, mixed);
    MergeCellAttributes(fresh, combined, false, true);
    fresh.Free();
  }
  if (cellTag) *cellTag = tag;
  if (mixedTags) *mixedTags = mixed;
  return 1;
}

void ReadCellSpans(const Run* cell, unsigned* rowSpan, unsigned* colSpan) {
  if (rowSpan) *rowSpan = ReadCellSpan(cell ? cell->GetAttribute(ATTR_ROWSPAN, nullptr, false) : nullptr, kMaxRowSpan);
  if (colSpan) *colSpan = ReadCellSpan(cell ? cell->GetAttribute(ATTR_COLSPAN, nullptr, false) : nullptr, kMaxColSpan);
}

void RunAttributeWriter::Set(Run* run, int attrId, const char16_t* value) {
  if (Empty(value))
    run->RemoveAttribute(attrId);
  else
    run->SetAttribute(attrId, value, nullptr);
}

void RunAttributeWriter::Remove(Run* run, int attrId) { run->RemoveAttribute(attrId); }

void SetAttributeOnMarkedCells(const TableGridModel& grid, const std::set<const Run*>& marked, int attrId,
                               const char16_t* value, CellAttributeWriter& writer) {
  const bool emptying = Empty(value);
  for (const auto& row : grid.rows) {
    // A row without cells cannot count as wholly marked.
    bool anyMarked = false, allMarked = !row->cells.empty();
    for (const auto& cell : row->cells) {
      if (marked.count(cell->cellRun))
        anyMarked = true;
      else
        allMarked = false;
    }
    if (!anyMarked) continue;
    std::u16string rowValue;
    if (emptying && row->rowRun) rowValue = row->rowRun->GetAttribute(attrId, u"", false);
    const bool whole = row->width > 1 && allMarked;
    for (const auto& cell : row->cells) {
      Run* run = cell->cellRun;
      if (!marked.count(run)) {
        // Only a cell without a value of its own takes over the row's, so an explicit value on an
        // unmarked cell survives.
        if (!rowValue.empty() && !run->GetAttribute(attrId, nullptr, false)) writer.Set(run, attrId, rowValue.c_str());
        continue;
      }
      if (!emptying && attrId == ATTR_WIDTH && run->GetAttribute(ATTR_COLSPAN, nullptr, false)) continue;
      // On a whole row CLASS goes to the TR alone, and the cells keep the classes they already
      // have.
      if (whole && attrId == ATTR_CLASS) continue;
      writer.Set(run, attrId, value);
    }
    if (!whole || !row->rowRun || attrId == ATTR_HEIGHT || attrId == ATTR_NOWRAP || attrId == ATTR_WIDTH) continue;
    // The values just written to the cells are taken off again, as a cell's own value would
    // override the one on the TR. CLASS was never written to them, so it is not removed.
    if (attrId != ATTR_CLASS)
      for (const auto& cell : row->cells) writer.Remove(cell->cellRun, attrId);
    writer.Set(row->rowRun, attrId, value);
  }
}
