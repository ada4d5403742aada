/*
 * Finds the selected IMG run of a page and changes it as one undoable edit. The caller's change
 * runs only once the edit has opened.
 */
#include "shell/program/wiring/selected_picture_edit.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "script/api/routines/selection_queries.h"

Run* SelectedPicture(CorvelDoc* page) {
  Run* node = page ? GetSelectedNodeRun(page, true) : nullptr;
  return node && node->tag == TAG_IMG ? node : nullptr;
}

bool EditSelectedPicture(CorvelDoc* page, const EditDescriptor& descriptor, const std::function<void(Run&)>& change) {
  Run* picture = SelectedPicture(page);
  if (!picture) return false;
  RunRange span;
  span.SetRunSpan(picture, picture);
  if (FAILED(page->BeginEdit(span, descriptor))) return false;
  // The change has to lie between BeginRangeEdit and CommitRangeEdit over the same span, and
  // EndEdit closes what BeginEdit opened; a failed BeginEdit returns above without an EndEdit.
  page->BeginRangeEdit(span);
  change(*picture);
  page->SetModifiedFlag(TRUE);
  page->CommitRangeEdit(span, 1, 0);
  page->EndEdit();
  return true;
}
