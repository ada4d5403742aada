#include "engine/edit/paste/library_item_paste.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kInsertMarkupOpcode = 44;

int NoteReached(RunWalker*, Run*, int, int, void* user) {
  *static_cast<int*>(user) = 1;
  return kWalkContinue;
}

// Whether a walk over the parsed text meets any run: a text of blanks or
// of the encoding META alone gives nothing to put in.
bool ReachesARun(Run* fragment) {
  Run* first = fragment->FirstChildRaw();
  if (!first) return false;
  RunWalker walker;
  for (RunWalkCallback& callback : walker.callbacks) callback = &NoteReached;
  int reached = 0;
  walker.WalkRunSpan(first, fragment->LastChildRaw(), &reached);
  return reached != 0;
}

// The run is written as the item's comment pair, its SRC as the comment's
// quoted value.
Run* MakeLibraryItemRun(CorvelDoc& doc, const AttrList& attributes) {
  Run* item = doc.GetRunFactory().CreateElement(TAG_QV_LIBITEM, &attributes, nullptr);
  if (!item) return nullptr;
  item->internalAttrs.SetString(ATTR_ORIG_START_TAG_NAME, u"!-- #BeginLibraryItem");
  item->internalAttrs.SetString(ATTR_SRC, u" \"");
  item->internalAttrs.SetString(ATTR_START_TAG_TRAILER, u" --");
  item->internalAttrs.SetString(ATTR_ORIG_END_TAG_NAME, u"!-- #EndLibraryItem");
  item->internalAttrs.SetString(ATTR_END_TAG_TRAILER, u" --");
  return item;
}

// The tree in place of the range's content as one recorded edit.
HRESULT PlaceTree(CorvelDoc& doc, const RunRange& range, Run* tree, const CString& label) {
  EditDescriptor descriptor;
  descriptor.ConstructFromText(kInsertMarkupOpcode, label);
  HRESULT result = doc.BeginEdit(range, descriptor);
  if (FAILED(result)) return result;
  RunRange insertion;
  result = DeleteRangeForPaste(doc, range, insertion);
  if (SUCCEEDED(result)) result = PasteRunTree(doc, insertion, tree, false, 0, 1, CString());
  if (FAILED(result)) {
    doc.RollBackEdit();
    return result;
  }
  doc.EndEdit();
  return doc.WasRolledBack() ? E_FAIL : S_OK;
}

// The text parsed into a fresh fragment, its encoding META dropped; null
// when it cannot be parsed or holds no run.
Run* ParseItem(CorvelDoc& doc, const CString& text) {
  Run* fragment = doc.GetRunFactory().CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  if (!fragment) return nullptr;
  const bool parsed = SUCCEEDED(ParseMarkupIntoRun(doc, fragment, text, TAG_BODY));
  if (parsed) RemoveEncodingMeta(fragment, doc);
  if (parsed && ReachesARun(fragment)) return fragment;
  doc.GetRunFactory().Free(fragment);
  return nullptr;
}

}  // namespace

void RemoveEncodingMeta(Run* fragment, CorvelDoc& doc) {
  for (Run* run = fragment ? fragment->FirstChildRaw() : nullptr; run; run = run->NextRaw()) {
    if (run->kind != RUN_EMPTY_TAG || run->tag != TAG_META) continue;
    const char16_t* content = run->GetAttribute(ATTR_CONTENT, nullptr, false);
    if (!content || !*content) continue;
    run->Unlink();
    doc.GetRunFactory().Free(run);
    return;
  }
}

HRESULT InsertLibraryItem(CorvelDoc& doc, const RunRange& range, const CString& itemText, const AttrList& attributes) {
  Run* fragment = ParseItem(doc, itemText);
  if (!fragment) return E_FAIL;
  Run* item = MakeLibraryItemRun(doc, attributes);
  if (!item) {
    doc.GetRunFactory().Free(fragment);
    return E_OUTOFMEMORY;
  }
  while (Run* child = fragment->FirstChildRaw()) {
    child->Unlink();
    item->AppendChild(child);
  }
  fragment->AppendChild(item);
  const HRESULT result = PlaceTree(doc, range, fragment, itemText);
  doc.GetRunFactory().Free(fragment);
  return result;
}

HRESULT InsertSource(CorvelDoc& doc, const RunRange& range, const CString& markup, const CString& label) {
  Run* fragment = ParseItem(doc, markup);
  if (!fragment) return E_FAIL;
  const HRESULT result = PlaceTree(doc, range, fragment, label.IsEmpty() ? markup : label);
  doc.GetRunFactory().Free(fragment);
  return result;
}
