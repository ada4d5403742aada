/*
 * Turns each table command into an edit context plus a descriptor and runs the pair between
 * BeginEdit and EndEdit. The commands differ only in the context class, the opcode with its script
 * arguments, and the flags that select row or column and the kind of change. RunTableEdit supplies
 * the services every context takes first, and PerformBracketed keeps the bracket balanced. Counts
 * are checked before anything is opened, so a refused count leaves no edit behind.
 */
#include "engine/edit/tables/doc_table_edits.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/edit/tables/table_edit_context.h"
#include "engine/model/history/edit_descriptor.h"

namespace {

constexpr int kOpcodeDeleteColumn = 113;
constexpr int kOpcodeDeleteRow = 114;
constexpr int kOpcodeSetColumns = 115;
constexpr int kOpcodeSetRows = 116;
constexpr int kOpcodeIncreaseRowSpan = 140;
constexpr int kOpcodeIncreaseColSpan = 141;
constexpr int kOpcodeDecreaseRowSpan = 142;
constexpr int kOpcodeDecreaseColSpan = 143;

// Commands without arguments format the script with a count of 0.
EditDescriptor Descriptor(int opcode, std::initializer_list<EditScriptArg> args = {}) {
  EditDescriptor descriptor(opcode);
  descriptor.FormatScript(static_cast<int>(args.size()), args);
  return descriptor;
}

HRESULT PerformBracketed(CorvelDoc& doc, const RunRange& range, const EditDescriptor& descriptor,
                         ICorvelDocEditOp& context) {
  // When opening fails there is no bracket to close, so the context is not run and EndEdit is not
  // called.
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  // Called whatever PerformEdit answered, since a failed edit would otherwise leave the bracket
  // open; the caller gets the edit's own result.
  doc.EndEdit();
  return result;
}

// Builds the context with the document's services and runs it.
template <class Context, class... Args>
HRESULT RunTableEdit(CorvelDoc& doc, const RunRange& range, const EditDescriptor& descriptor, Args... args) {
  // The context is a local that outlives the whole bracket. The trailing arguments are deduced by
  // value, so they must be given in the order and types of the context's constructor.
  Context context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), args...);
  return PerformBracketed(doc, range, descriptor, context);
}

RunRange TableSpan(::Run* table) {
  RunRange range;
  // A null table gives a default range, and the null pointer still reaches the context.
  if (table) range.SetRunSpan(table, table);
  return range;
}

}  // namespace

HRESULT InsertTableRows(CorvelDoc& doc, const RunRange& range, int count, bool before, bool caretToFirstColumn) {
  // The count becomes unsigned below, where -1 would turn into a huge number of rows. Zero is let
  // through to the context.
  if (count < 0) return E_INVALIDARG;
  return RunTableEdit<InsertTableRowContext>(doc, range, Descriptor(kOpcodeInsertRows, {count, before}), range,
                                             static_cast<unsigned>(count), before, caretToFirstColumn);
}

HRESULT InsertTableColumns(CorvelDoc& doc, const RunRange& range, int count, bool before) {
  if (count < 0) return E_INVALIDARG;
  return RunTableEdit<InsertTableColumnContext>(doc, range, Descriptor(kOpcodeInsertColumns, {count, before}), range,
                                                static_cast<unsigned>(count), before);
}

HRESULT DeleteTableRow(CorvelDoc& doc, const RunRange& range) {
  // The last argument picks the line to delete: false for the row, true for the column.
  return RunTableEdit<DeleteTableLineContext>(doc, range, Descriptor(kOpcodeDeleteRow), range, false);
}

HRESULT DeleteTableColumn(CorvelDoc& doc, const RunRange& range) {
  return RunTableEdit<DeleteTableLineContext>(doc, range, Descriptor(kOpcodeDeleteColumn), range, true);
}

HRESULT IncreaseRowSpan(CorvelDoc& doc, const RunRange& range) {
  // Here true merges downwards and false, in IncreaseColSpan, across.
  return RunTableEdit<MergeCellContext>(doc, range, Descriptor(kOpcodeIncreaseRowSpan), range, true);
}

HRESULT IncreaseColSpan(CorvelDoc& doc, const RunRange& range) {
  return RunTableEdit<MergeCellContext>(doc, range, Descriptor(kOpcodeIncreaseColSpan), range, false);
}

HRESULT DecreaseRowSpan(CorvelDoc& doc, const RunRange& range) {
  // The three trailing values are the direction (true for rows), whether the cell is split into
  // new cells, and how many. Taking one off a span passes false and 0.
  return RunTableEdit<SplitCellContext>(doc, range, Descriptor(kOpcodeDecreaseRowSpan), range, true, false, 0u);
}

HRESULT DecreaseColSpan(CorvelDoc& doc, const RunRange& range) {
  return RunTableEdit<SplitCellContext>(doc, range, Descriptor(kOpcodeDecreaseColSpan), range, false, false, 0u);
}

HRESULT SplitCellIntoRows(CorvelDoc& doc, const RunRange& range, int count) {
  // A split adds at least one cell, so zero is refused here, unlike in the insert commands.
  if (count < 1) return E_INVALIDARG;
  // The script holds the number of parts and the context the number of new cells: a split into two
  // rows has count 1, writes 2 and passes 1.
  return RunTableEdit<SplitCellContext>(doc, range, Descriptor(kOpcodeSplitCell, {u"rows", count + 1}), range, true,
                                        true, static_cast<unsigned>(count));
}

HRESULT SplitCellIntoColumns(CorvelDoc& doc, const RunRange& range, int count) {
  if (count < 1) return E_INVALIDARG;
  return RunTableEdit<SplitCellContext>(doc, range, Descriptor(kOpcodeSplitCell, {u"columns", count + 1}), range, false,
                                        true, static_cast<unsigned>(count));
}

HRESULT RemoveTableRows(CorvelDoc& doc, ::Run* table, int remove, int current) {
  if (remove < 0) return E_INVALIDARG;
  // The script records the resulting count, the context only the change: removing 2 of 4 rows
  // writes 2 and passes 2. current is used for nothing else. The flags say rows (true) and remove
  // (false).
  return RunTableEdit<TableCountContext>(doc, TableSpan(table), Descriptor(kOpcodeSetRows, {current - remove}), table,
                                         static_cast<unsigned>(remove), true, false);
}

HRESULT RemoveTableColumns(CorvelDoc& doc, ::Run* table, int remove, int current) {
  if (remove < 0) return E_INVALIDARG;
  return RunTableEdit<TableCountContext>(doc, TableSpan(table), Descriptor(kOpcodeSetColumns, {current - remove}),
                                         table, static_cast<unsigned>(remove), false, false);
}

HRESULT AddTableRows(CorvelDoc& doc, ::Run* table, int add, int current) {
  if (add < 0) return E_INVALIDARG;
  // Adding 2 rows to 3 writes 5 in the script and passes 2; the last flag is true for adding.
  return RunTableEdit<TableCountContext>(doc, TableSpan(table), Descriptor(kOpcodeSetRows, {add + current}), table,
                                         static_cast<unsigned>(add), true, true);
}

HRESULT AddTableColumns(CorvelDoc& doc, ::Run* table, int add, int current) {
  if (add < 0) return E_INVALIDARG;
  return RunTableEdit<TableCountContext>(doc, TableSpan(table), Descriptor(kOpcodeSetColumns, {add + current}), table,
                                         static_cast<unsigned>(add), false, true);
}
