// A run range made the view's selection: found among the laid-out items
// from where the caller says to search, mapped, stored and shown.
#include "engine/document/core/corvel_doc.h"
#include "engine/layout/items/view_item.h"
#include "engine/layout/lines/view_block.h"
#include "engine/layout/lines/view_block_list.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"
#include "engine/tables/items/table_cell_emptiness.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/view/corvel_view.h"

namespace {

// A TABLE's own edges hold no caret.
bool IsCaretAtTableEdge(const RunRange& range) {
  const RunPos& at = range.start;
  return range.IsCollapsed() && at.run && at.run->tag == TAG_TABLE && at.run->IsTagged() &&
         (at.offset == kOffsetBefore || at.offset == kOffsetAfter);
}

void NormalizeEnds(RunRange& range) {
  range.start.Normalize();
  range.end.Normalize();
}

// In layout mode an empty cell is no place of its own: a range over one
// empty TD or TH stands for its whole TABLE.
bool WidenEmptyLayoutCell(RunRange& range) {
  Run* cell = range.start.run;
  if (!cell || cell != range.end.run || !cell->IsTagged() || (cell->tag != TAG_TD && cell->tag != TAG_TH)) return false;
  const bool whole = (range.start.offset == kOffsetBefore || range.start.offset == kOffsetInsideStart) &&
                     (range.end.offset == kOffsetAfter || range.end.offset == kOffsetInsideEnd);
  if (!whole || !IsCellContentEmpty(cell, 0, true)) return false;
  Run* table = cell->FindAncestorWithTag(TAG_TABLE);
  if (!table) return false;
  range.SetRunSpan(table, table);
  return true;
}

// The first A element below the run whose NAME matches without case.
Run* FindNamedAnchor(Run* run, const CString& name) {
  for (Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (!child->IsContainer()) continue;
    if (child->IsTagged() && child->tag == TAG_A)
      if (const char16_t* value = child->GetAttribute(ATTR_NAME, nullptr, false);
          value && name.CompareNoCase(value) == 0)
        return child;
    if (Run* found = FindNamedAnchor(child, name)) return found;
  }
  return nullptr;
}

bool InsideBody(const RunPos& pos, Run* body) {
  for (Run* run = pos.run; run; run = run->GetParent())
    if (run == body) return run != pos.run || (pos.offset != kOffsetBefore && pos.offset != kOffsetAfter);
  return false;
}

}  // namespace

int CorvelView::SelectRangeInNestedWalkMode(bool backward, int searchFrom, const RunRange& range, bool show,
                                            bool clipToEditable) {
  NestedWalkModeScope walk(1);
  return SelectRange(backward, searchFrom, range, show, clipToEditable);
}

int CorvelView::SelectRange(bool backward, int searchFrom, const RunRange& given, bool show, bool clipToEditable) {
  // The caller may hand in the selection's own range.
  RunRange range = given;
  if (!ready_) {
    selection_->Reset();
    selection_->range = range;
    selectionResetPending_ = 0;
    return kNotLaidOut;
  }
  const bool laidOut = blockList_->cursor >= 0;
  range.EnterNestedTrees();
  if (IsCaretAtTableEdge(range)) return kNotSelectable;
  if (layoutMode_) WidenEmptyLayoutCell(range);
  if (clipToEditable && document_ && !document_->IsTemplate())
    if (LockedRegionQueries* locked = document_->GetLockedRegionSet()) {
      const int moved = locked->ClipRangeToEditable(&range, 0, 0, 0, 0);
      if (moved == 3)
        document_->GetSelection(&range);
      else if (moved != 0)
        NormalizeEnds(range);
    }
  // A backward search from the selection starts at its real end.
  if (searchFrom == 2 && backward) LayOutToSelectionEnd();
  // Where the search starts and which part of the layout it covers.
  const int notFound = laidOut ? kNotSelectable : kNotLaidOut;
  ViewItemCursor first{blockList_.get(), 0, 0};
  ViewItemCursor last{blockList_.get(), blockList_->cursor, -1};
  switch (searchFrom) {
    case 0:
      if (backward) return kNotSelectable;
      break;
    case 1:
      if (!backward) return kNotSelectable;
      if (!laidOut) return kNotLaidOut;
      break;
    case 2:
      if (!(backward ? selection_->end : selection_->start).IsValid()) return kBadSearchStart;
      (backward ? last : first) = backward ? selection_->end : selection_->start;
      break;
    default: return kBadSearchStart;
  }
  if (selection_->shown) selection_->Hide(this, true);
  selection_->range = range;
  selection_->ResetViewSide();
  selection_->isRange = 0;
  selection_->shown = 0;
  Run* body = document_ ? document_->GetBodyRun() : nullptr;
  if (laidOut &&
      (selection_->MapRunsToView(ViewItemRange(first, last), show, this) || CaretInEmptyBody(range, body, show))) {
    NormalizeEnds(selection_->range);
    lastSelectionRange_ = selection_->range;
    // The layers' selection follows a selected layer, or is cleared.
    ViewItem* object = selection_->GetSelectedObjectItem();
    Run* layer = object && object->type == kItemLayer ? object->run : nullptr;
    layers_->SelectLayer(layer, 0, true);
    selection_->CaptureAnchor();
    remappedRange_ = selection_->range;
    return kSelected;
  }
  if (body && (InsideBody(range.start, body) || InsideBody(range.end, body))) {
    selection_->Reset();
    selection_->range = range;
  }
  return notFound;
}

bool CorvelView::CaretInEmptyBody(const RunRange& range, Run* body, bool show) {
  if (!body || !range.IsCollapsed() || range.start.run != body || body->FirstChildRaw()) return false;
  const ViewBlock* block = blockList_->Block(blockList_->cursor);
  if (block->ItemCount() == 0) return false;
  ViewItemCursor at{blockList_.get(), blockList_->cursor, block->ItemCount() - 1};
  ViewItem* item = at.GetItem();
  RECT rect;
  item->GetCaretRect(&rect, &at, &item->end);
  selection_->SetCaret(at, rect, range.start.run, range.start.offset);
  if (show) selection_->Show(this, false);
  return true;
}

bool CorvelView::GoToNamedAnchor(const CString& name) {
  Run* anchor = document_ && !name.IsEmpty() ? FindNamedAnchor(document_->GetRootRun(), name) : nullptr;
  if (!anchor) return false;
  RunRange whole;
  whole.Set(anchor, kOffsetBefore, anchor, kOffsetAfter, 2);
  // An anchor below the laid-out part is laid out to first.
  if (SelectRangeInNestedWalkMode(false, 0, whole, true, true) == kSelected || SelectRunRange(whole))
    selection_->UpdateCurrentTable(this);
  ScrollSelectionIntoView(false, 0, true);
  return true;
}

HRESULT CorvelView::SetSelection(const RunRange& range) {
  const int result = SelectRangeInNestedWalkMode(false, 0, range, true, true);
  remappedRange_ = range;
  lastSelectionRange_ = selection_->range;
  if (result == kSelected) {
    selection_->UpdateCurrentTable(this);
    return S_OK;
  }
  return result == kNotLaidOut ? OLE_E_ADVF : E_FAIL;
}

bool CorvelView::IsSelectionEditable(const RunRange& range) {
  if (!(range == selection_->range)) return true;
  ViewItem* object = selection_->GetSelectedObjectItem();
  if (!object || !object->IsType(kItemLayer)) return true;
  // A whole layer selected is edited through the layer, not as content.
  LockedRegionQueries* locks = document_ ? document_->GetLockedRegionSet() : nullptr;
  return locks && locks->RangeMeetsLockedRegion(range);
}

RunRange CorvelView::ProvidedSelectionRange() const {
  const RunRange& own = selection_->range;
  if (!(own == lastSelectionRange_) || own == remappedRange_ || !remappedRange_.type || !document_) return own;
  // A range the view cannot show (in the HEAD, say) is handed on as the
  // document named it.
  Run* body = document_->GetBodyRun();
  Run* root = document_->GetRootRun();
  const auto outsideBodyAtTop = [&](const RunPos& pos) {
    if (!pos.run || (body && pos.IsWithin(body))) return false;
    for (Run* run = pos.run; run; run = run->parent)
      if (run == root) return true;
    return false;
  };
  return outsideBodyAtTop(remappedRange_.start) && outsideBodyAtTop(remappedRange_.end) ? remappedRange_ : own;
}
