/*
 * Finds the list that holds the marker's LI, shows the dialog and writes its answer into the tree
 * between BeginEdit and EndEdit. When the tag changes, a new element takes the list's place and
 * its children, and the old list is freed, so pointers to it must not be used after the call. When
 * the tag stays, the attributes are replaced in place.
 */
#include "engine/layout/items/list_properties_edit.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

namespace {

constexpr int kOpcodeListProperties = 61;

// Replaces rather than merges: an attribute absent from the new list is gone from the run.
void ReplaceAttributes(Run* run, const AttrList& attrs) {
  run->attrs.Free();
  run->attrs.Init();
  run->attrs.CopyFrom(attrs);
}

void ClearItems(Run* run, Run* list) {
  for (Run* c = run->GetFirstChild(); c; c = c->GetNextSibling()) {
    // The container check spares the items of lists nested inside this one, although the recursion
    // below walks through them.
    if (c->kind == RUN_ELEMENT && c->tag == TAG_LI && ViewItemList::FindListContainer(c) == list) {
      c->RemoveAttribute(ATTR_TYPE);
      c->RemoveAttribute(ATTR_VALUE);
    }
    if (c->GetFirstChild()) ClearItems(c, list);
  }
}

}  // namespace

void ClearListItemTypes(Run* list) {
  if (list) ClearItems(list, list);
}

int EditListProperties(ViewItemList* marker, CorvelDoc& doc, ListPropertiesDialog& dialog, const RunRange* selection) {
  Run* li = marker ? marker->run : nullptr;
  Run* list = li ? ViewItemList::FindListContainer(li) : nullptr;
  if (!list || !list->GetParent()) return 0;
  if (dialog.DoModal(list, li->tag, li->attrs) != 1) return 0;
  RunRange range;
  range.SetRunSpan(li, li);
  if (selection && selection->type) range = *selection;
  if (FAILED(doc.BeginEdit(range, EditDescriptor(kOpcodeListProperties)))) return 0;
  RunRange span;
  span.SetRunSpan(list, list);
  doc.BeginRangeEdit(span);
  const int tag = dialog.ChosenListTag();
  // Has to run before the item gets its new attributes, or it would strip a TYPE or VALUE just
  // chosen in the dialog.
  if (tag != list->tag) ClearListItemTypes(list);
  ReplaceAttributes(li, dialog.ItemAttributes());
  Run* result = list;
  if (tag != list->tag && tag > 0) {
    Run* fresh = doc.GetRunFactory().CreateElement(tag, &dialog.ListAttributes(), nullptr);
    if (fresh) {
      // Inserted while the old list still marks the place. Children then move from the front,
      // which keeps their order, and they are moved rather than copied, so li stays valid.
      fresh->InsertBeforeSibling(list);
      while (Run* child = list->UnlinkFirstChild()) fresh->AppendChild(child);
      list->Unlink();
      doc.GetRunFactory().Free(list);
      result = fresh;
    }
  } else {
    ReplaceAttributes(list, dialog.ListAttributes());
  }
  // The span is set again because the run it was opened on may have been freed.
  span.SetRunSpan(result, result);
  doc.CommitRangeEdit(span, 1, 0);
  doc.EndEdit();
  return 1;
}
