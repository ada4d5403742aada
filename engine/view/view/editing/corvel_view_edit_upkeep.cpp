// What an edit does to the view besides laying its range out again: a
// script dialog's form controls and hidden panels show their changes
// themselves, a reformatted table cell is marked from the inside, the
// geometry records of tables an edit keeps in shape are read again at its
// end, and a table's cell selection comes back after the layout.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/forms/view_item_form.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/layout/styles/view_cache_notify.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/runs/run.h"
#include "engine/model/tag_rules/tag_id_lists.h"
#include "engine/tables/cells/table_state.h"
#include "engine/tables/items/table_geometry.h"
#include "engine/tables/items/view_item_table.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_node.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Edit-opcode flags the view reads.
constexpr uint32_t kOpcodeKeepsLayout = 0x100;
constexpr uint32_t kOpcodeChangesControl = 0x400000;

bool IsDialogControl(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_INPUT || run->tag == TAG_QV_TREECONTROL || run->tag == TAG_SELECT ||
                             run->tag == TAG_TEXTAREA);
}

// The run itself or the nearest run round it that is a form control.
Run* EnclosingDialogControl(Run* run) {
  for (; run; run = run->GetParent())
    if (IsDialogControl(run)) return run;
  return nullptr;
}

bool RunLiesIn(const Run* run, const Run* container) {
  for (; run; run = run->GetParent())
    if (run == container) return true;
  return false;
}

}  // namespace

bool CorvelView::TakeScriptDialogEdit(const RunRange& range, int opcode) {
  if (!document_ || !document_->IsScriptUIDocument()) return false;
  if (GetEditOpcodeFlags(opcode) & kOpcodeChangesControl) {
    if (Run* control = EnclosingDialogControl(range.start.run)) {
      specialControlRun_ = control;
      return true;
    }
  }
  // A panel the dialog keeps hidden is laid out when it shows.
  for (Run* run = range.start.run; run; run = run->GetParent()) {
    if (!run->IsTagged() || !IsLayerTag(run->tag) || !RunLiesIn(range.end.run, run)) continue;
    const CVLMLayerNode* node = layers_->FindNode(run);
    if (node && !node->visible) {
      InvalidateRange(range);
      return true;
    }
  }
  return false;
}

void CorvelView::EndSpecialControlEdit() {
  Run* control = EnclosingDialogControl(specialControlRun_);
  specialControlRun_ = nullptr;
  dirtyBlockLists_.clear();
  scrollCaretAfterEdit_ = 0;
  scrollCaretNow_ = 0;
  rebuildPending_ = 0;
  updatePending_ = 0;
  ReleaseHold();
  if (control) {
    RunRange whole;
    whole.SetRunSpan(control, control);
    if (SelectRangeInNestedWalkMode(false, 0, whole, true, false) == kSelected) return;
  }
  ViewItem* object = selection_->GetSelectedObjectItem();
  // A control shown through a server-markup translation is not the page's.
  if (object && object->IsType(kItemForm) && object->run && object->run->GetHostRun() == object->run)
    static_cast<ViewItemForm*>(object)->RefreshFromDocument();
}

ViewBlockList* CorvelView::LayoutCellListAtRangeEdge(const RunRange& range) const {
  if (!(GetEditOpcodeFlags(editKind_) & kOpcodeKeepsLayout) || dirtyBlockLists_.empty()) return nullptr;
  ViewBlockList* list = dirtyBlockLists_.back();
  if (!list->layoutCell && !list->layoutCaption) return nullptr;
  if (!(range.start == list->start) && !(range.end == list->end)) return nullptr;
  ScopedRunCursor cursor;
  const int relation = cursor->CompareRanges(range, RunRange(list->start, list->end, 2), true);
  return relation == kRangeInside || relation == kRangeEqual ? list : nullptr;
}

void CorvelView::ReselectTableCells() {
  Run* table = tableRunToReselect_;
  while (table && !(table->IsTagged() && table->tag == TAG_TABLE)) table = table->GetParent();
  if (TableState* cells = TableState::OfRun(table)) {
    RunRange cell;
    cell.SetRunSpan(tableRunToReselect_, tableRunToReselect_);
    cells->SelectCellsInRunRange(cell, 1);
  }
  tableRunToReselect_ = nullptr;
}
