/*
 * Brackets one document operation: Init attaches the document and clears the state, Open begins
 * the edit, and Commit settles the range change and ends the edit.
 */
#include "engine/model/history/edit_range_record.h"

void EditRangeRecord::Init(void* recordOwner, IEditScopeDocument* doc) {
  range = RunRange();
  owner = recordOwner;
  document = doc;
  open = false;
  rangeSaved = false;
}

int EditRangeRecord::Open(const EditDescriptor& descriptor) {
  if (!document) return 0;
  const int result = document->BeginEdit(descriptor);
  open = result > 0;
  return result;
}

int EditRangeRecord::Commit(const RunRange* committed) {
  if (!open) return 0;
  // In phase 1 no range change has begun, so there is nothing to commit and only EndEdit runs.
  if (document->GetEditPhase() != 1) {
    if (!rangeSaved) document->BeginRangeEdit(range);
    document->CommitRangeEdit(committed ? *committed : range, 1, 0);
  }
  const int result = document->EndEdit();
  open = false;
  return result;
}
