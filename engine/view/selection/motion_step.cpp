#include "engine/view/selection/motion_step.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/view/selection/view_selection_controller.h"
#include "engine/view/view/corvel_view.h"

MotionStep::MotionStep(CorvelView* view, ViewSelectionController& selection, int opcode, int count, bool record)
    : doc_(record && opcode ? view->GetCorvelDocument() : nullptr), selection_(selection) {
  if (!doc_) return;
  EditDescriptor descriptor(opcode);
  descriptor.FormatScript(1, {EditScriptArg(count)});
  RunRange before;
  doc_->GetSelection(&before);
  open_ = SUCCEEDED(doc_->BeginEdit(before.type ? before : selection.range, descriptor));
}

// No range edit: one would make the view lay the caret's blocks out again
// and map the caret afresh, losing the place the move found.
MotionStep::~MotionStep() {
  if (!open_) return;
  if (selection_.range.type) doc_->SetKeptSelection(selection_.range);
  doc_->EndEdit();
}
