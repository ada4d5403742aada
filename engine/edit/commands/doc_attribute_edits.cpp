/*
 * Runs each attribute or cell change as one undoable edit on a single run. The public functions
 * build a descriptor and a change, and EditRun brackets the change between opening the edit,
 * recording the run's span, committing and closing. SetAttribute only chooses between setting and
 * removing.
 */
#include "engine/edit/commands/doc_attribute_edits.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/edit_opcodes.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_factory.h"

namespace {

// One edit over the run: the history keeps the run whole, and the change
// leaves the selection where the caller had it.
template <class Change>
HRESULT EditRun(CorvelDoc& doc, const RunRange& range, Run* run, const EditDescriptor& descriptor,
                const Change& change) {
  // A run without a parent, such as the tree's root, is refused.
  if (!run || !run->parent) return E_INVALIDARG;
  const HRESULT opened = doc.BeginEdit(range, descriptor);
  // A failed BeginEdit returns before anything needs closing; from here on every path reaches
  // EndEdit.
  if (FAILED(opened)) return opened;
  RunRange span;
  span.SetRunSpan(run, run);
  doc.BeginRangeEdit(span);
  RunRange after = range;
  const HRESULT result = change(&after);
  // The commit runs even when the change failed, so that the opened range edit is always closed.
  // Without a start in the new range, the run's own span is used.
  doc.CommitRangeEdit(after.start.run ? after : span, 1, 0);
  doc.EndEdit();
  return result;
}

}  // namespace

HRESULT SetAttributeValue(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, const CString& value,
                          bool alternativeForm) {
  return EditRun(doc, range, run, MakeSetAttributeDescriptor(attrId, value, alternativeForm),
                 [&](RunRange*) { return run->SetAttribute(attrId, value, nullptr) ? S_OK : E_OUTOFMEMORY; });
}

HRESULT RemoveAttribute(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, bool alternativeForm) {
  // Removal is described as setting an empty value, so both share one descriptor kind.
  return EditRun(doc, range, run, MakeSetAttributeDescriptor(attrId, CString(), alternativeForm), [&](RunRange*) {
    run->RemoveAttribute(attrId);
    return S_OK;
  });
}

HRESULT SetAttribute(CorvelDoc& doc, const RunRange& range, Run* run, int attrId, const CString& value,
                     bool alternativeForm) {
  if (value.IsEmpty()) return RemoveAttribute(doc, range, run, attrId, alternativeForm);
  return SetAttributeValue(doc, range, run, attrId, value, alternativeForm);
}

HRESULT ChangeCellTag(CorvelDoc& doc, const RunRange& range, Run* cell, int tag, const AttrList& attrs,
                      Run** replaced) {
  // Set first, so that a caller whose change fails still holds the old cell, which stays in the
  // tree.
  if (replaced) *replaced = cell;
  if ((tag != TAG_TD && tag != TAG_TH) || !cell || cell->kind != RUN_ELEMENT ||
      (cell->tag != TAG_TD && cell->tag != TAG_TH))
    return E_INVALIDARG;
  CString name;
  GetUpperCaseTagName(name, tag);
  EditDescriptor descriptor(kOpcodeSetCellTag);
  descriptor.FormatScript(1, {EditScriptArg(name)});
  return EditRun(doc, range, cell, descriptor, [&](RunRange* after) {
    Run* fresh = doc.GetRunFactory().CreateElement(tag, &attrs, nullptr);
    if (!fresh) return E_OUTOFMEMORY;
    // The new cell goes in before the old one is emptied, so the children keep their place in the
    // row.
    fresh->InsertBeforeSibling(cell);
    while (Run* child = cell->UnlinkFirstChild()) fresh->AppendChild(child);
    // Positions on the old cell must move away before it is unlinked and freed.
    after->MoveOffRun(cell);
    cell->Unlink();
    doc.GetRunFactory().Free(cell);
    // Without a start here EditRun would commit its span, which was set around the cell just
    // freed.
    if (!after->start.run) after->Set(fresh, kOffsetInsideStart, fresh, kOffsetInsideStart, 2);
    if (replaced) *replaced = fresh;
    return S_OK;
  });
}
