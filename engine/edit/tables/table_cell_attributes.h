// The attributes of selected table cells as the cell properties see them:
// the combined values of many cells (with "NOT MATCHING" where they
// disagree), the spans the split command reads, and setting one attribute
// on the marked cells of a grid, moving it to the TR of a wholly marked row.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/names/attr_list.h"

// The value the combined list holds where the cells disagree.
inline constexpr char16_t kNotMatching[] = u"NOT MATCHING";

// The attributes merged, in the order they are merged.
extern const int kMergedCellAttrs[12];

void MergeCellAttribute(const AttrList& source, AttrList& combined, int attrId, bool first, bool removeMissing);
void MergeCellAttributes(const AttrList& source, AttrList& combined, bool first, bool removeMissing);

// One selected cell and its row (either may be null).
struct SelectedCell {
  const Run* cell = nullptr;
  const Run* row = nullptr;
};

// The combined list of one cell over its row's values. cellTag takes the
// cell's tag when it is 0, else becomes TD (and mixedTags is set) when the
// cell's tag differs. 0 without a cell.
int MergeCellOfRange(const SelectedCell& selected, AttrList& combined, int& cellTag, bool& mixedTags);
// The combined list of the cells, the first cell first: 0 when the first
// has no cell. combined must be initialised; it is filled from empty.
int GetCommonCellAttributes(const std::vector<SelectedCell>& cells, AttrList& combined, int* cellTag, bool* mixedTags);

// ROWSPAN and COLSPAN as the split command reads them.
void ReadCellSpans(const Run* cell, unsigned* rowSpan, unsigned* colSpan);

// How attribute changes reach the runs: the document's attribute commands,
// or plain run changes inside an open edit.
class CellAttributeWriter {
 public:
  virtual ~CellAttributeWriter() = default;
  // An empty value removes the attribute.
  virtual void Set(Run* run, int attrId, const char16_t* value) = 0;
  virtual void Remove(Run* run, int attrId) = 0;
};

class RunAttributeWriter final : public CellAttributeWriter {
 public:
  void Set(Run* run, int attrId, const char16_t* value) override;
  void Remove(Run* run, int attrId) override;
};

// Sets the attribute on the marked cells, row by row: a cell with a COLSPAN
// keeps its WIDTH; unmarked cells of a row take the row's former value when
// the value is emptied; a wholly marked row of more than one column carries
// the attribute on its TR instead of its cells (not HEIGHT, NOWRAP or WIDTH).
void SetAttributeOnMarkedCells(const TableGridModel& grid, const std::set<const Run*>& marked, int attrId,
                               const char16_t* value, CellAttributeWriter& writer);
