// Whether the selection stands in or around a table: what decides which
// table's header bar shows as the current one.
#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_cursor.h"
#include "engine/view/view/corvel_view.h"

bool CorvelView::SelectionTouchesTable(const RunRange& range) {
  if (!document_ || document_->IsScriptUIDocument() || !selection_->range.type || !range.type) return false;
  ScopedRunCursor cursor;
  switch (cursor->CompareRanges(selection_->range, range, true)) {
    case kRangeInside:
    case kRangeEqual:
    case kRangeOverlapsStart:
    case kRangeOverlapsEnd: return true;
    default: return false;
  }
}
