// The table commands of the selection command object: they act on the
// marked cells of a table selection (the view's table state) or on the cell
// at a caret or range, each as one undoable step.
#include <set>
#include <vector>

#include "engine/document/commands/doc_command_services.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/commands/selection_command.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/edit/tables/doc_table_edits.h"
#include "engine/edit/tables/table_cell_attributes.h"
#include "engine/edit/tables/table_cell_marks.h"
#include "engine/edit/tables/table_grid_model.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run_data.h"
#include "engine/model/selection/object_selections.h"
#include "engine/model/selection/selection_iterator.h"

namespace {

constexpr int kOpcodeSetCellAttribute = 111;
constexpr int kOpcodeMergeCells = 119;

// Null for a caret, a text range or an object that is not a cell grid. The commands below use that
// to choose between the marked cells and the cell at the range.
ViewItemTableState* CellSelection(const RunRange& range) {
  SelectionState* state = range.GetObjectSelectionData(0);
  return state && state->IsCellGrid() ? dynamic_cast<ViewItemTableState*>(state) : nullptr;
}

// A collapsed range just inside the cell, which lets edits that work at a caret be aimed at a
// marked cell.
RunRange CellCaret(Run* cell) {
  return RunRange(RunPos{cell, kOffsetInsideStart}, RunPos{cell, kOffsetInsideStart}, 1);
}

Run* CellAt(CorvelDoc& doc, const RunRange& range) {
  Run* cell = nullptr;
  return doc.GetDocState().GetTableCell(range, &cell) == 1 ? cell : nullptr;
}

Run* RowAt(CorvelDoc& doc, const RunRange& range) {
  Run* row = nullptr;
  return doc.GetDocState().GetTableRow(range, &row) == 1 ? row : nullptr;
}

// Starts at the parent and stops at the nearest TABLE, so a cell of a nested table gives the inner
// one. A null cell gives null.
Run* TableOf(Run* cell) {
  for (Run* up = cell ? cell->parent : nullptr; up; up = up->parent)
    if (up->kind == RUN_ELEMENT && up->tag == TAG_TABLE) return up;
  return nullptr;
}

// The runs of the marked cells, row by row.
std::vector<Run*> MarkedCellRuns(const ViewItemTableState& cells) {
  // The order matters: SplitTableCell takes the first entry as the top-left marked cell.
  std::vector<Run*> runs;
  for (int row = 0; row < cells.RowCount(); ++row)
    for (int column = 0; column < cells.ColumnCount(); ++column)
      if (cells.CellExists(row, column) && cells.IsCellSelected(row, column))
        if (Run* run = cells.GetCellRun(row, column)) runs.push_back(run);
  return runs;
}

EditDescriptor Described(int opcode, std::initializer_list<EditScriptArg> args) {
  EditDescriptor descriptor(opcode);
  descriptor.FormatScript(static_cast<int>(args.size()), args);
  return descriptor;
}

// The attribute changes of marked cells, each an edit of the document
// nested in the command's step.
class DocAttributeWriter final : public CellAttributeWriter {
 public:
  // The document is held by reference and the range by copy, so a writer must not outlive the
  // document. It is used inside an open step, which its edits join.
  DocAttributeWriter(CorvelDoc& doc, const RunRange& range, bool alternativeForm)
      : doc_(doc), range_(range), alternativeForm_(alternativeForm) {}
  // A null value is written as an empty string; taking the attribute away goes through Remove.
  void Set(Run* run, int attrId, const char16_t* value) override {
    ::SetAttribute(doc_, range_, run, attrId, CString(value ? value : u""), alternativeForm_);
  }
  void Remove(Run* run, int attrId) override { ::RemoveAttribute(doc_, range_, run, attrId, alternativeForm_); }

 private:
  CorvelDoc& doc_;
  RunRange range_;
  bool alternativeForm_;
};

}  // namespace

// ---- queries ----

int SelectionCommand::GetCommonCellAttributes(const RunRange& range, AttrList& combined, int* cellTag,
                                              bool* mixedTags) {
  // Each cell is paired with its row before the shared function combines them. Marked cells take
  // precedence; otherwise the cell at the range is used alone. Answers 0 when there is no cell at
  // all.
  std::vector<SelectedCell> cells;
  if (const ViewItemTableState* marks = CellSelection(range)) {
    for (Run* cell : MarkedCellRuns(*marks)) cells.push_back({cell, RowAt(doc_, CellCaret(cell))});
    if (cells.empty()) return 0;
  } else {
    Run* cell = CellAt(doc_, range);
    if (!cell) return 0;
    cells.push_back({cell, RowAt(doc_, range)});
  }
  *cellTag = 0;
  // The leading :: picks the free function of the same name; without it the call would resolve to
  // this class's own method.
  return ::GetCommonCellAttributes(cells, combined, cellTag, mixedTags);
}

// Works for the cell at the range or for a single marked cell. Several marked cells may have
// different spans, so they answer 0 and the outputs stay untouched.
int SelectionCommand::GetCellSpans(const RunRange& range, unsigned* rowSpan, unsigned* colSpan) {
  Run* cell = CellAt(doc_, range);
  if (!cell) {
    const ViewItemTableState* cells = CellSelection(range);
    CellMarkBounds bounds;
    if (!cells || CountMarkedCells(*cells) != 1 || !GetCellMarkBounds(*cells, &bounds)) return 0;
    // With one cell marked, the top-left corner of the bounds is that cell.
    cell = cells->GetCellRun(bounds.top, bounds.left);
    if (!cell) return 0;
  }
  ReadCellSpans(cell, rowSpan, colSpan);
  return 1;
}

// One marked cell is enough. Without marks the range must have a nonzero type and lie in a row.
bool SelectionCommand::CanInsertTableRows(const RunRange& range) {
  if (const ViewItemTableState* cells = CellSelection(range)) return CountMarkedCells(*cells) > 0;
  return range.type && RowAt(doc_, range);
}

// Follows the same rule as for rows, except that a caret has to be in a cell.
bool SelectionCommand::CanInsertTableColumns(const RunRange& range) {
  if (const ViewItemTableState* cells = CellSelection(range)) return CountMarkedCells(*cells) > 0;
  return range.type && CellAt(doc_, range);
}

// ---- commands ----

int SelectionCommand::InsertTableLines(const RunRange& range, int count, bool before, bool rows) {
  // Shared by the row and column commands. Without marked cells the table edit is called directly
  // at the range, with no step opened here, and the answer is 0; the answer 1 belongs to the
  // marked-cell path.
  ViewItemTableState* cells = CellSelection(range);
  if (!cells) {
    if (range.type) {
      if (rows)
        ::InsertTableRows(doc_, range, count, before, false);
      else
        ::InsertTableColumns(doc_, range, count, before);
    }
    return 0;
  }
  // The lines go in next to one cell chosen from the marks, depending on direction and side. With
  // no such cell, nothing is opened.
  Run* next = GetInsertionCell(*cells, rows, before);
  if (!next) return 0;
  const EditDescriptor descriptor = Described(rows ? kOpcodeInsertRows : kOpcodeInsertColumns, {count, before});
  if (!OpenEdit(range, descriptor, false, false)) return 0;
  const RunRange at = CellCaret(next);
  if (rows)
    ::InsertTableRows(doc_, at, count, before, false);
  else
    ::InsertTableColumns(doc_, at, count, before);
  // Lines inserted before the marked cells push them to higher indices, and the view's state has
  // to follow: two rows put in ahead of row 1 make it row 3. Lines inserted after them leave their
  // indices alone.
  if (before) {
    if (rows)
      cells->GrowRowsAtStart(count);
    else
      cells->GrowColumnsAtStart(count);
  }
  Close(nullptr);
  return 1;
}

int SelectionCommand::InsertTableRows(const RunRange& range, int count, bool before) {
  return InsertTableLines(range, count, before, true);
}

int SelectionCommand::InsertTableColumns(const RunRange& range, int count, bool before) {
  return InsertTableLines(range, count, before, false);
}

// Merges by growing the spans of the top-left marked cell. Answers 0 without marked cells or when
// the step does not open; once it is open the answer is 1, even if PlanCellMerge finds nothing to
// merge.
int SelectionCommand::MergeTableCells(const RunRange& range) {
  ViewItemTableState* cells = CellSelection(range);
  if (!cells) return 0;
  if (!OpenEdit(range, EditDescriptor(kOpcodeMergeCells), false, false)) return 0;
  int across = 0;
  int down = 0;
  CellMarkBounds bounds;
  if (PlanCellMerge(*cells, &across, &down) && GetCellMarkBounds(*cells, &bounds)) {
    Run* topLeft = cells->GetCellRun(bounds.top, bounds.left);
    const RunRange at = CellCaret(topLeft);
    // The spans grow one unit per call at the same caret: across 2 and down 1 make two column
    // calls followed by one row call.
    for (int i = 0; i < across; ++i) ::IncreaseColSpan(doc_, at);
    for (int i = 0; i < down; ++i) ::IncreaseRowSpan(doc_, at);
    // The cell is looked up again after the span edits instead of reusing topLeft. Its old width
    // or height described the smaller cell, so it is dropped for each direction that grew.
    if (Run* cell = CellAt(doc_, at)) {
      if (across) ::RemoveAttribute(doc_, at, cell, ATTR_WIDTH);
      if (down) ::RemoveAttribute(doc_, at, cell, ATTR_HEIGHT);
    }
    // The absorbed cells are gone: the marks go by place, not by run.
    cells->UpdateAllCells(false, true);
    // bounds was read before the merge, and the top-left place is still valid because the merged
    // cell begins there.
    cells->MarkCell(bounds.top, bounds.left, true);
  }
  Close(nullptr);
  return 1;
}

// extraCount is the number of cells to add. The script records the total instead, so an extraCount
// of 2 into columns is written as "columns" and 3.
void SelectionCommand::SplitTableCell(const RunRange& range, bool intoColumns, int extraCount) {
  const EditDescriptor descriptor =
      Described(kOpcodeSplitCell, {CString(intoColumns ? u"columns" : u"rows"), extraCount + 1});
  if (!OpenEdit(range, descriptor, false, false)) return;
  // The first range of the walk: the top-left marked cell of a table
  // selection, else the range itself.
  RunRange part = range;
  bool found = true;
  if (const ViewItemTableState* cells = CellSelection(range)) {
    const std::vector<Run*> marked = MarkedCellRuns(*cells);
    // A table selection without marks splits nothing, but the step opened above is still closed
    // below.
    found = !marked.empty();
    if (found) part = CellCaret(marked.front());
  }
  if (found) {
    if (intoColumns)
      ::SplitCellIntoColumns(doc_, part, extraCount);
    else
      ::SplitCellIntoRows(doc_, part, extraCount);
  }
  Close(nullptr);
}

// The tag name goes into the step's script in upper case. Answers 1 if at least one cell was
// changed, so a cell that refuses does not stop the others.
int SelectionCommand::SetTableCellTag(const RunRange& range, int tag) {
  CString name;
  GetUpperCaseTagName(name, tag);
  if (!OpenEdit(range, Described(kOpcodeSetCellTag, {name}), false, false)) return 0;
  // The cells are taken first: each change replaces a cell run the walk
  // would otherwise still name.
  std::vector<Run*> found;
  if (const ViewItemTableState* cells = CellSelection(range)) {
    found = MarkedCellRuns(*cells);
  } else if (Run* cell = CellAt(doc_, range)) {
    found.push_back(cell);
  }
  int changed = 0;
  // The old cell's attributes are handed to the change, so the replacement cell can carry them
  // over.
  for (Run* cell : found)
    if (SUCCEEDED(::ChangeCellTag(doc_, CellCaret(cell), cell, tag, cell->attrs))) ++changed;
  Close(nullptr);
  return changed ? 1 : 0;
}

// Handles three cases: marked cells, a caret in a table whose cells the view tracks, and a plain
// cell at the range. The first two go through the grid model, the third sets the attribute
// directly. Answers 1 when a step was made.
int SelectionCommand::SetTableCellAttribute(const RunRange& range, int attrId, const CString& value, int flags,
                                            bool markWholeTable) {
  // The lowest bit of flags selects the alternative form, which is passed through to the attribute
  // edits and the descriptor.
  const bool alternativeForm = flags & 1;
  const bool translatable = TranslatorClaimsMarkup(value);
  ViewItemTableState* cells = CellSelection(range);
  // A caret in a table whose cells the view tracks: its cell is marked for
  // the command only.
  int caretRow = -1;
  int caretColumn = -1;
  if (!cells && !range.QuerySelectedObject(0)) {
    Run* table = nullptr;
    if (doc_.GetDocState().GetTable(range, &table) == 1 && table) {
      SelectionState* state = table->GetSelectionData() ? table->GetSelectionData()->GetActiveState() : nullptr;
      auto* tableCells = state && state->IsCellGrid() ? dynamic_cast<ViewItemTableState*>(state) : nullptr;
      Run* cell = CellAt(doc_, range);
      // Fills in the row and column of the caret's cell. They double as the reminder that a
      // temporary mark has to be removed at the end.
      if (tableCells && LocateCellRun(*tableCells, cell, &caretRow, &caretColumn)) {
        cells = tableCells;
        // A cell that was already marked must stay so: its coordinates go back to -1, which keeps
        // the clean-up below from removing the mark.
        if (!cells->IsCellSelected(caretRow, caretColumn))
          cells->MarkCell(caretRow, caretColumn, true);
        else
          caretRow = caretColumn = -1;
      }
    }
  }
  // Marking the whole table comes before the bounds are read, so every cell takes part in the
  // change.
  if (cells && markWholeTable) cells->UpdateAllCells(true, true);

  int answer = 0;
  CellMarkBounds bounds;
  if (cells && GetCellMarkBounds(*cells, &bounds)) {
    const std::vector<Run*> runs = MarkedCellRuns(*cells);
    // A set, because SetAttributeOnMarkedCells works from the grid and needs to tell which of its
    // cells are marked.
    const std::set<const Run*> marked(runs.begin(), runs.end());
    TableGridModel grid;
    Run* table = TableOf(cells->GetCellRun(bounds.top, bounds.left));
    // The grid is built before the step opens, so a table that cannot be modelled leaves no step
    // behind.
    if (table && grid.BuildFromTable(table) && OpenEdit(range, EditDescriptor(kOpcodeSetCellAttribute), false, true)) {
      DocAttributeWriter writer(doc_, range, alternativeForm);
      SetAttributeOnMarkedCells(grid, marked, attrId, value, writer);
      Close(nullptr);
      answer = 1;
    }
  } else if (Run* cell = CellAt(doc_, range)) {
    // Reached when there are no marks to work on; the descriptor names the attribute and value,
    // unlike the general one used for marked cells.
    if (OpenEdit(range, MakeSetAttributeDescriptor(attrId, value, alternativeForm), false, false)) {
      ::SetAttribute(doc_, range, cell, attrId, value, alternativeForm);
      Close(nullptr);
      answer = 1;
    }
  }
  // The whole table stays marked, the caret's cell with it.
  if (caretRow >= 0 && !markWholeTable) cells->MarkCell(caretRow, caretColumn, false);
  // A value that a translator claims makes translation due, so the flag is set before the check on
  // the next line. Both come after the step has been closed.
  if (translatable) doc_.SetAttachedTable(1);
  doc_.RunTranslatorsIfDue();
  return answer;
}

// range says what to change, while bracketRange is the range the step is opened with. Answers 0
// unless an object is selected, and 1 when at least one part took the attribute.
int SelectionCommand::SetAttribute(const RunRange& range, int attrId, const CString& value,
                                   const RunRange& bracketRange) {
  if (!range.QuerySelectedObject(0)) return 0;
  if (CellSelection(range)) {
    // If the cell path answers 0, the command goes on and treats the selection like any other
    // object.
    if (const int answer = SetTableCellAttribute(range, attrId, value, 0, false)) return answer;
  }
  if (!OpenEdit(bracketRange, MakeApplyCssStyleDescriptor(attrId, value), false, false)) return 0;
  int set = 0;
  SelectionIterator iterator(range);
  RunRange part;
  while (iterator.Iterate(&part, doc_.GetLockedRegionSet())) {
    if (!part.start.run) continue;
    if (SUCCEEDED(::SetAttribute(doc_, part, part.start.run, attrId, value))) ++set;
  }
  Close(nullptr);
  return set ? 1 : 0;
}

// Unlike SetAttribute, this returns the answer of the cell path as it is, without falling back to
// the walk over the parts, and it does not require an object selection.
int SelectionCommand::SetAttributeChecked(const RunRange& range, int attrId, const CString& value, int flags,
                                          bool forceSet) {
  if (CellSelection(range)) return SetTableCellAttribute(range, attrId, value, flags, false);
  const bool alternativeForm = flags & 1;
  if (!OpenEdit(range, MakeSetAttributeDescriptor(attrId, value, alternativeForm), false, false)) return 0;
  int set = 0;
  SelectionIterator iterator(range);
  RunRange part;
  while (iterator.Iterate(&part, doc_.GetLockedRegionSet())) {
    RunPos start = part.start;
    RunPos end = part.end;
    // The ends are tightened on copies to find the run that takes the attribute; the edit still
    // receives the part as the iterator gave it. A part that cannot be tightened is passed over.
    if (!TightenRunRange(start, end) || !start.run) continue;
    // forceSet chooses SetAttributeValue over SetAttribute; the target run and the other arguments
    // are the same for both.
    const HRESULT result = forceSet ? ::SetAttributeValue(doc_, part, start.run, attrId, value, alternativeForm)
                                    : ::SetAttribute(doc_, part, start.run, attrId, value, alternativeForm);
    if (SUCCEEDED(result)) ++set;
  }
  Close(nullptr);
  return set ? 1 : 0;
}
