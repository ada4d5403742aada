#include "engine/edit/contexts/doc_removal.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/contexts/delete_step_extent.h"
#include "engine/edit/contexts/doc_edit_services.h"
#include "engine/edit/contexts/remove_range_context.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/edit/paste/paste_services.h"
#include "engine/model/history/edit_descriptor.h"

namespace {

constexpr int kOpcodeBackspace = 6;

}  // namespace

HRESULT RemoveRangeFromDocument(CorvelDoc& doc, RunRange& range, int opcode) {
  if (!range.start.run || !range.end.run) return E_INVALIDARG;
  ExpandRangeToActiveContentGroup(range);
  RemoveRangeContext context(DocTagRules(doc), doc.GetWritingEncoder(), doc.GetRunFactory(), DocRunManager(doc), range,
                             range, &doc, true, nullptr);
  EditDescriptor descriptor(opcode);
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  if (FAILED(opened)) return opened;
  const HRESULT result = doc.PerformEdit(&context);
  if (FAILED(result) && context.Changed()) {
    // Some of the range went and some did not: none of it may go.
    doc.RollBackEdit();
    return E_FAIL;
  }
  // The selection the commit kept, which its white-space fix-up moved off
  // any text it freed, rather than the context's own result.
  if (SUCCEEDED(result)) doc.GetSelection(&range);
  doc.EndEdit();
  // The document refuses changes of locked content by undoing them.
  if (doc.WasRolledBack()) return E_FAIL;
  return result;
}

HRESULT DeleteStepAtCaret(CorvelDoc& doc, RunRange& caret, const RunRange& limit, bool backward) {
  if (!caret.start.run) return E_INVALIDARG;
  RunRange bounds = limit;
  if (!bounds.start.run || !bounds.end.run) {
    Run* body = doc.GetBodyRun();
    if (!body) return E_FAIL;
    bounds.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
  }
  DeleteStepExtent extent(DocTagRules(doc));
  RunRange step;
  if (backward)
    extent.ExtendBackward(caret.start, bounds, &step);
  else
    extent.ExtendForward(caret.start, bounds, &step);
  if (RunPos::SameNormalized(step.start, step.end)) return E_FAIL;
  const HRESULT result = RemoveRangeFromDocument(doc, step, backward ? kOpcodeBackspace : kOpcodeDelete);
  if (SUCCEEDED(result)) caret = step;
  return result;
}
