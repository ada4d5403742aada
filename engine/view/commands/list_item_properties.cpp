/*
 * Runs the properties dialog on the first list item of the selection and carries the result over
 * to the items after it. The selection is first reduced to a first and a last LI with the same
 * parent; the marker laid out for the first one is then looked up, since the dialog edits through
 * it. The attributes are copied only after the dialog was accepted, and a last edit records the
 * selection over all the items. The state function makes its own, similar test of the selection
 * and also needs the dialog to be installed.
 */
#include "engine/view/commands/list_item_properties.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/list_properties_edit.h"
#include "engine/layout/items/view_item_list.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/range_utilities.h"
#include "engine/model/runs/run.h"
#include "engine/view/commands/editing_command_services.h"
#include "engine/view/commands/view_command_support.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/empty_slot.h"
#include "platform/afx/cmd_target.h"

namespace {

constexpr int kOpcodeCopyListItemAttributes = 61;
constexpr int kOpcodeListSelection = 125;

bool IsBlankTextRun(const Run* run) { return run && run->IsText() && run->NonBlankCountCache() == 0; }

// Blank text between items belongs to no item: the start moves past it,
// the end back before it.
RunPos SkipBlankForward(RunPos pos) {
  // A blank run without a further sibling is kept, so the position never ends up without a run.
  while (IsBlankTextRun(pos.run) && pos.run->NextRaw()) {
    Run* next = pos.run->NextRaw();
    pos = RunPos{next, next->IsText() ? 0 : kOffsetBefore};
  }
  return pos;
}

RunPos SkipBlankBackward(RunPos pos) {
  while (IsBlankTextRun(pos.run) && pos.run->PrevRaw()) {
    Run* previous = pos.run->PrevRaw();
    pos = RunPos{previous, previous->IsText() ? previous->AsText()->length : kOffsetAfter};
  }
  return pos;
}

// The nearest LI wins, so a position in a nested list belongs to the inner item.
Run* EnclosingListItem(Run* run) {
  for (; run; run = run->parent)
    if (IsRunTag(run, TAG_LI)) return run;
  return nullptr;
}

bool IsListTag(const Run* run) {
  return IsRunTag(run, TAG_OL) || IsRunTag(run, TAG_UL) || IsRunTag(run, TAG_MENU) || IsRunTag(run, TAG_DIR);
}

// Looks at direct children only; the items of a list nested in an LI are not considered.
Run* FirstListItemOf(Run* list, bool last) {
  Run* found = nullptr;
  for (Run* child = list->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!IsRunTag(child, TAG_LI)) continue;
    found = child;
    if (!last) break;
  }
  return found;
}

// The LIs at the ends and their list; false when there is no list.
bool ListItemsAt(const RunRange& selection, Run** startItem, Run** endItem, Run** list) {
  const RunPos start = SkipBlankForward(selection.start);
  const RunPos end = SkipBlankBackward(selection.end);
  *startItem = EnclosingListItem(start.run);
  *endItem = EnclosingListItem(end.run);
  *list = nullptr;
  // Only the parent of the start item is taken here. Whether the end item shares it is left to
  // SelectedListItems.
  if (*startItem && *endItem) {
    *list = (*startItem)->parent;
  } else {
    // With an LI missing at either end, the selection must tighten to a single container. The
    // missing items stay null, for the caller to fill in from the children of that container.
    RunPos first = selection.start;
    RunPos second = selection.end;
    TightenRunRange(first, second);
    if (first.run && first.run == second.run && first.run->IsContainer()) *list = first.run;
  }
  return *list != nullptr;
}

struct MarkerSearch {
  Run* item;
  ViewItemList* found;
};

int FindMarkerInList(ViewBlockList* list, const void*, void* user) {
  auto* search = static_cast<MarkerSearch*>(user);
  for (ViewBlock* block : list->blocks)
    for (ViewItem* viewItem : block->items)
      if (viewItem->type == kItemList && viewItem->run == search->item) {
        search->found = static_cast<ViewItemList*>(viewItem);
        return 0;
      }
  return 1;
}

// The marker of the LI, in the page's list or a table cell's.
ViewItemList* ListMarkerOf(CorvelView& view, Run* item) {
  ViewBlockList* blocks = view.GetBlockList();
  MarkerSearch search{item, nullptr};
  if (blocks) blocks->ForEachItem(nullptr, &FindMarkerInList, &search);
  return search.found;
}

// The following items take the first one's attributes (its VALUE aside),
// each as a step.
void CopyFirstItemAttributes(CorvelDoc& doc, Run* first, Run* last) {
  // Blank text between the items is passed over, but the test for the last item is made on every
  // sibling, so the walk ends there.
  for (Run* item = first->NextRaw(); item; item = item->NextRaw()) {
    if (IsRunTag(item, TAG_LI)) {
      RunRange span;
      span.SetRunSpan(item, item);
      // When the edit cannot begin, this item keeps its attributes and the loop goes on with the
      // next.
      if (SUCCEEDED(doc.BeginEdit(span, EditDescriptor(kOpcodeCopyListItemAttributes)))) {
        doc.BeginRangeEdit(span);
        // The item's own attributes are dropped before the copy, so none survive beside the new
        // ones. VALUE goes last: a first item with value="3" would otherwise number each of the
        // others 3 as well.
        item->attrs.Free();
        item->attrs.Init();
        item->attrs.CopyFrom(first->attrs);
        item->attrs.Remove(ATTR_VALUE);
        doc.CommitRangeEdit(span, 1, 0);
        doc.EndEdit();
      }
    }
    if (item == last) break;
  }
}

}  // namespace

bool SelectedListItems(const RunRange& selection, Run** first, Run** last) {
  Run* list = nullptr;
  if (!selection.start.run || !selection.end.run || !ListItemsAt(selection, first, last, &list)) return false;
  // Reached with null when the list itself is selected; its first and last LI then stand for the
  // selection.
  if (!*first) *first = FirstListItemOf(list, false);
  if (!*last) *last = FirstListItemOf(list, true);
  // Refuses a selection that starts in an item of one list and ends in an item of another, such as
  // a nested one.
  return *first && *last && (*first)->parent == (*last)->parent;
}

void RunListItemProperties(CorvelView& view, UINT) {
  CorvelDoc* doc = ViewDocument(view);
  Run* first = nullptr;
  Run* last = nullptr;
  if (!doc || !SelectedListItems(*view.GetSelectionRange(), &first, &last)) return;
  RunRange items({first, kOffsetInsideStart}, {last, kOffsetInsideEnd}, 2);
  // Widens a partial selection to whole items. This comes before the dialog, so it stays even when
  // the dialog is cancelled.
  if (first != last) view.SelectRunRange(items);
  ViewItemList* marker = ListMarkerOf(view, first);
  ListPropertiesDialog* dialog =
      GetEditingCommandServices().listPropertiesDialog ? GetEditingCommandServices().listPropertiesDialog() : nullptr;
  if (!marker || !dialog || doc->IsRunLocked(first)) return;
  RunRange span;
  span.SetRunSpan(first, first);
  if (doc->RangeMeetsLockedRegion(span)) return;
  // A cancelled dialog leaves every item as it was.
  if (!EditListProperties(marker, *doc, *dialog, view.GetSelectionRange())) return;
  // A single item already got its attributes from the dialog.
  if (first == last) return;
  CopyFirstItemAttributes(*doc, first, last);
  // Makes no change to the items; the step only commits the selection that spans them.
  if (SUCCEEDED(doc->BeginEdit(items, EditDescriptor(kOpcodeListSelection)))) {
    doc->CommitSelection(items);
    doc->EndEdit();
  }
}

void UpdateListItemProperties(CorvelView& view, CCmdUI* ui) {
  const RunRange& selection = *view.GetSelectionRange();
  bool enabled = false;
  if (selection.start.run && selection.end.run) {
    Run* startItem = EnclosingListItem(SkipBlankForward(selection.start).run);
    Run* endItem = EnclosingListItem(SkipBlankBackward(selection.end).run);
    if (startItem && endItem) {
      enabled = startItem->parent == endItem->parent;
    } else {
      RunPos first = selection.start;
      RunPos second = selection.end;
      // With an LI missing at either end, the command is enabled only if the selection tightens to
      // one OL, UL, MENU or DIR.
      enabled = TightenRunRange(first, second) && first.run == second.run && IsListTag(first.run);
    }
  }
  // Without the dialog the command could only do nothing.
  const bool dialogInstalled = GetEditingCommandServices().listPropertiesDialog != nullptr;
  if (!dialogInstalled) NoteEmptySlot("EditingCommandServices.listPropertiesDialog");
  ui->Enable(enabled && dialogInstalled);
}
