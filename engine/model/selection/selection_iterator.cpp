/*
 * Splits a selection range into parts that a caller pulls one at a time. Iterate gets the next
 * part from NextPart, which picks the way to enumerate from the range's object-selection data, and
 * then has the locked-region set clip it if one was passed. outer_ and inner_ keep the place in
 * the pass, and their meaning depends on that data. A range whose data cannot be enumerated is
 * handed out once, whole.
 */
#include "engine/model/selection/selection_iterator.h"

#include "engine/model/runs/locked_region_set.h"
#include "engine/model/selection/object_selections.h"

namespace {

// Normalizing may move an end into another run: the position before an image that follows the text
// "x" becomes offset 1 of that text.
RunRange Normalized(Run* run, int startOffset, int endOffset) {
  RunRange part(RunPos{run, startOffset}, RunPos{run, endOffset}, 2);
  part.start.Normalize();
  part.end.Normalize();
  return part;
}

RunRange WholeRun(Run* run) { return Normalized(run, kOffsetBefore, kOffsetAfter); }

RunRange ContentOf(Run* run) { return Normalized(run, kOffsetInsideStart, kOffsetInsideEnd); }

}  // namespace

SelectionIterator::SelectionIterator(const RunRange& range) : range_(range) {}

int SelectionIterator::Reset() {
  // objects_ is left alone, so a restarted pass walks the runs collected by the first one.
  outer_ = 0;
  inner_ = 0;
  plainDone_ = false;
  return 0;
}

int SelectionIterator::GetCurrentRange(RunRange* out) const {
  const SelectionState* state = range_.GetObjectSelectionData(0);
  if (state && state->EnumeratesSubSelections())
    state->GetRange(out);
  else
    *out = range_;
  return 1;
}

int SelectionIterator::Iterate(RunRange* out, LockedRegionQueries* locked) {
  const int found = NextPart(out);
  if (found && locked) locked->ClipRangeToEditable(out, 0, 0, 0, 0);
  return found;
}

int SelectionIterator::NextPart(RunRange* out) {
  // The part handed out may have been edited away: its runs are not read
  // again.
  if (plainDone_) return 0;
  const SelectionState* state = range_.GetObjectSelectionData(0);
  if (state && state->IsMultiObject()) {
    if (const auto* objects = dynamic_cast<const MultiObjectSelection*>(state)) {
      if (Run* single = objects->GetSingleRun()) {
        if (inner_) return 0;
        inner_ = 1;
        *out = WholeRun(single);
        return 1;
      }
      if (objects_.empty()) objects->GetRuns(objects_);
      if (static_cast<size_t>(outer_) < objects_.size()) {
        *out = WholeRun(objects_[static_cast<size_t>(outer_++)]);
        return 1;
      }
      // outer_ is still 0 here only when the run list is empty; the whole range then stands in
      // once. After three objects outer_ is 3 and the pass ends.
      if (outer_ != 0) return 0;
      outer_ = 1;
      *out = range_;
      return 1;
    }
  } else if (state && state->EnumeratesSubSelections() && state->IsCellGrid()) {
    if (const auto* cells = dynamic_cast<const ViewItemTableState*>(state)) {
      const int rows = cells->RowCount();
      const int columns = cells->ColumnCount();
      // Both indexes survive between calls, so the next call resumes behind the last cell: after
      // (0, 2) of three columns inner_ is 3, the inner loop ends and the row moves to 1 with
      // inner_ back at 0.
      for (; outer_ < rows; ++outer_, inner_ = 0) {
        while (inner_ < columns) {
          const int column = inner_++;
          if (!cells->CellExists(outer_, column)) continue;
          if (Run* cell = cells->GetCellRun(outer_, column)) {
            *out = ContentOf(cell);
            return 1;
          }
        }
      }
      return 0;
    }
  } else if (state && state->EnumeratesSubSelections() && state->IsNumberedItems()) {
    if (const auto* items = dynamic_cast<const NumberedItemSelection*>(state)) {
      for (const int count = items->ItemCount(); outer_ < count;) {
        const int index = outer_++;
        if (!items->IsItemSelected(index)) continue;
        if (Run* item = items->GetItemRun(index)) {
          *out = ContentOf(item);
          return 1;
        }
      }
      return 0;
    }
  }
  if (outer_ != 0) return 0;
  outer_ = 1;
  plainDone_ = true;
  *out = range_;
  return 1;
}

bool RangeSelectsCellBlock(const RunRange& range) {
  const SelectionState* state = range.GetObjectSelectionData(0);
  if (!state || !state->IsCellGrid()) return false;
  const auto* cells = dynamic_cast<const ViewItemTableState*>(state);
  return cells && TableCellBlockTest(cells);
}
