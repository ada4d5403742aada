/*
 * Brackets a layout edit so that it ends either as one recorded edit or rolled back, and deletes a
 * nested table through that same bracket.
 */
#include "engine/tables/layout_mode/layout_cell_edit.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/tables/layout_mode/layout_table_marks.h"

LayoutEditOutcome RunLayoutEdit(CorvelDoc& doc, Run* table, int opcode, const std::function<bool()>& steps,
                                Run* ensureTable) {
  if (!table || !table->parent) return LayoutEditOutcome::kFailed;
  RunRange span;
  span.SetRunSpan(table, table);
  if (FAILED(doc.BeginEdit(span, EditDescriptor(opcode)))) return LayoutEditOutcome::kFailed;
  bool ok = steps();
  // Marking comes last but inside the edit, so a failure here also takes the steps back.
  if (ok && ensureTable) ok = SUCCEEDED(EnsureLayoutTable(doc, ensureTable));
  if (!ok) {
    // What the steps changed goes back with the edit: no half-made layout.
    doc.RollBackEdit();
    return LayoutEditOutcome::kFailed;
  }
  doc.EndEdit();
  return LayoutEditOutcome::kDone;
}

LayoutEditOutcome DeleteFreeStandingLayoutTable(CorvelDoc& doc, Run* table) {
  Run* cell = nullptr;
  const int standing = ClassifyNestedTable(table, &cell);
  // Standing 1, a table that is its cell's whole content, is left to RemoveNestedLayoutTable.
  if (standing != 0 && standing != 2) return LayoutEditOutcome::kNotApplicable;
  // No table is passed for marking, since the steps free it.
  return RunLayoutEdit(
      doc, table, kOpcodeDeleteLayoutTable,
      [&] {
        Run* parent = table->parent;
        RunRange around;
        around.SetRunSpan(table, table);
        if (FAILED(doc.BeginRangeEdit(around))) return false;
        // The commit needs a range that outlives the table: before the next sibling, else after
        // the previous, else inside the parent. It is chosen before Unlink, while the sibling
        // links still hold.
        RunRange after;
        after.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 2);
        if (Run* next = table->NextRaw())
          after.Set(next, kOffsetBefore, next, kOffsetBefore, 2);
        else if (Run* previous = table->PrevRaw())
          after.Set(previous, kOffsetAfter, previous, kOffsetAfter, 2);
        table->Unlink();
        doc.GetRunFactory().Free(table);
        return SUCCEEDED(doc.CommitRangeEdit(after, 1, 0));
      },
      nullptr);
}
