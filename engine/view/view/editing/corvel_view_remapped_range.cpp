// The range the document names after an edit, as the view can take it: a
// caret at a cell's or row's very start selects the table, and ends outside
// the BODY come inside it (out of locked content too).
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

// A caret at offset 0 of a TD, TH or TR element itself (a range over the
// whole element is the cell's own selection, and stays).
bool IsCaretAtCellStart(const RunRange& range) {
  const Run* run = range.start.run;
  if (!run || !range.IsCollapsed() || run->kind != RUN_ELEMENT || range.start.offset != kOffsetBefore) return false;
  return run->tag == TAG_TD || run->tag == TAG_TH || run->tag == TAG_TR;
}

// Before the BODY: its first position; after it: its last.
RunPos KeptInsideBody(const RunPos& pos, Run* body) {
  RunPos first;
  first.Set(body, kOffsetInsideStart);
  RunPos last;
  last.Set(body, kOffsetInsideEnd);
  ScopedRunCursor cursor;
  int order = 0;
  if (cursor->SetPos(first) && cursor->ComparePos(pos, &order) && order > 0) return first;
  if (cursor->SetPos(last) && cursor->ComparePos(pos, &order) && order < 0) return last;
  return pos;
}

void KeepRangeInsideBody(RunRange* range, Run* body) {
  range->start = KeptInsideBody(range->start, body);
  range->end = KeptInsideBody(range->end, body);
}

}  // namespace

int CorvelView::OnSelectionCommitted(const RunRange& given) {
  layers_->OnChangeDone();
  remappedRange_ = given;
  tableRunToReselect_ = nullptr;
  if (!given.type) return 1;
  RunRange range = given;
  if (IsCaretAtCellStart(range)) {
    if (Run* table = range.start.run->FindAncestorWithTag(TAG_TABLE)) {
      tableRunToReselect_ = range.start.run;
      range.SetRunSpan(table, table);
    }
  }
  if (Run* body = document_ ? document_->GetBodyRun() : nullptr) {
    const RunRange before = range;
    KeepRangeInsideBody(&range, body);
    LockedRegionQueries* locks = document_->GetLockedRegionSet();
    if (range.Differs(before) && locks && locks->ClipRangeToEditable(&range, 0, 0, 0, 0) != 0)
      KeepRangeInsideBody(&range, body);
  }
  SetSelectionUnmapped(range);
  lastSelectionRange_ = selection_->range;
  return 0;
}

void CorvelView::SetSelectionUnmapped(const RunRange& range) {
  if (range.type) {
    if (selection_->shown && selection_->range.Differs(range)) selection_->Hide(this, true);
    selection_->range = range;
    selection_->isRange = range.IsCollapsed() ? 0 : 1;
  }
  selection_->ResetViewSide();
  selection_->unit = 0;
  selection_->marginSelection = 0;
  selection_->anchorState.Clear();
  selection_->settled = 1;
}
