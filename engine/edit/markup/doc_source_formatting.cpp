#include "engine/edit/markup/doc_source_formatting.h"

#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/runs/run.h"

namespace {

Run* FormattedContainerOf(const RunPos& pos) {
  const bool inside = pos.run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter;
  return inside ? pos.run : pos.run->parent;
}

// The element whose children the reformatter lays out: the innermost one
// holding both ends.
Run* FormattedCommonContainer(const RunRange& range) {
  std::vector<Run*> path;
  for (Run* r = FormattedContainerOf(range.start); r; r = r->parent) path.push_back(r);
  for (Run* r = FormattedContainerOf(range.end); r; r = r->parent)
    for (Run* p : path)
      if (p == r) return r;
  return nullptr;
}

}  // namespace

bool ApplySourceFormatting(CorvelDoc& doc, const RunRange& range) {
  if (!range.IsNonEmpty()) return false;
  Run* container = FormattedCommonContainer(range);
  if (!container) return false;
  // Blank text may come and go anywhere among the container's children, so
  // the step keeps all of them.
  RunRange kept;
  if (container->parent)
    kept.SetRunSpan(container, container);
  else
    kept = range;
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeApplySourceFormatting)))) return false;
  doc.BeginRangeEdit(kept);
  doc.CommitRangeEdit(range, 0, 1);
  doc.EndEdit();
  return true;
}
