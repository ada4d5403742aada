/*
 * Runs one edit in which the source of a range is laid out part by part and the selection is
 * committed last, with the page's deferred-update count set to 1 meanwhile.
 */
#include "script/api/routines/script_reformat.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_view_suspension.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/selection/selection_iterator.h"

namespace {

// The opcode of a formatting of source.
constexpr int kFormatSourceOpcode = 91;

}  // namespace

void ReformatScriptRange(CorvelDoc& page, const RunRange& selection, const RunRange& formatted) {
  const int deferred = page.GetDeferredUpdateCount();
  page.SetDeferredUpdateCount(1);
  if (page.BeginEdit(formatted, EditDescriptor(kFormatSourceOpcode)) == S_OK) {
    const bool wholeCells = RangeSelectsCellBlock(formatted);
    SelectionIterator parts(formatted);
    RunRange part;
    while (parts.Iterate(&part, page.GetLockedRegionSet())) {
      if (wholeCells) part.Set(part.start.run, kOffsetBefore, part.end.run, kOffsetAfter, part.type);
      if (page.BeginRangeEdit(part) == S_OK) page.CommitRangeEdit(part, 0, 1);
    }
    {
      DocViewSuspension held(&page);
      // Comes after the parts, so that the selection is the last range committed in the edit.
      if (page.BeginRangeEdit(selection) == S_OK) page.CommitRangeEdit(selection, 0, 0);
    }
    page.EndEdit();
  }
  // Reached when the edit is refused too, so a caller's own count, say 3, comes back either way.
  page.SetDeferredUpdateCount(deferred);
}
