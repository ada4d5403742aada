// The head pane's clipboard, delete and history commands, and how it
// follows the document's edits.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/paste/selection_clipboard.h"
#include "engine/model/runs/run.h"
#include "engine/view/head/corvel_header_view.h"
#include "platform/win/system/message_beep.h"
#include "platform/win/system/message_box.h"

namespace {

bool HeadEditInsideBody(const Run* run, const Run* body) {
  // Starts at the run itself, so the body counts as inside; a null run does not.
  for (const Run* at = run; at; at = at->GetParent()) {
    if (at == body) return true;
  }
  return false;
}

}  // namespace

void CorvelHeaderView::OnHeadCopy() {
  if (!selected_ || !document_) {
    ::MessageBeep(MB_OK);
    return;
  }
  RunRange range;
  selected_->GetRange(range);
  SelectionClipboard(*document_).Copy(range, true, 0);
}

void CorvelHeaderView::OnHeadCut() { RemoveSelected(true); }

void CorvelHeaderView::OnHeadDelete() { RemoveSelected(false); }

void CorvelHeaderView::RemoveSelected(bool cut) {
  if (!selected_ || !document_) {
    ::MessageBeep(MB_OK);
    return;
  }
  // Taken before the edit, during which OnSelectionCommitted can clear selected_.
  const int index = IndexOf(selected_);
  RunRange range;
  selected_->GetRange(range);
  SelectionClipboard clipboard(*document_);
  if (cut) {
    clipboard.Cut(range, true);
  } else {
    clipboard.DeleteSelection(range, true, false);
  }
  if (needsRebuild_) Rebuild();
  // Drops the range the edit committed, so that a later OnEditEnd does not select over the choice
  // made here.
  hasStoredRange_ = false;
  if (elements_.empty()) {
    SelectElement(nullptr);
    return;
  }
  // The element that moved up into the place is selected, or the new last one: index 2 with 2 left
  // gives 1.
  SelectElement(GetElement(std::min(index, ElementCount() - 1)));
}

void CorvelHeaderView::OnHeadPaste() {
  if (!document_) return;
  RunRange range;
  GetCurrentRange(range);
  // Collapsed to its start, the range is an insertion point, so the selected element is not
  // replaced.
  range.end = range.start;
  SelectionClipboard(*document_).Paste(range, false, 0, true, nullptr, nullptr, false);
  if (needsRebuild_) Rebuild();
}

void CorvelHeaderView::OnHeadUndo() {
  if (!document_) return;
  RunRange range;
  GetCurrentRange(range);
  document_->Undo(range, 0);
}

void CorvelHeaderView::OnHeadRedo() {
  if (!document_) return;
  RunRange range;
  GetCurrentRange(range);
  document_->Redo(range, 0);
}

int CorvelHeaderView::OnEditBegin(const RunRange&, const EditDescriptor*) {
  headEdited_ = false;
  return 0;
}

int CorvelHeaderView::OnRefresh(int, int) {
  headEdited_ = true;
  needsRebuild_ = true;
  return 0;
}

// Range edits report their range before the change, others after it.
int CorvelHeaderView::OnRangeWillChange(const RunRange& range, int opcode) { return OnRangeChanged(range, opcode); }

// Both ends must lie in the body for the rebuild to be skipped; a range that crosses its border,
// or a page without a body, asks for one.
int CorvelHeaderView::OnRangeChanged(const RunRange& range, int) {
  headEdited_ = true;
  const Run* body = document_ ? document_->GetBodyRun() : nullptr;
  // Edits within the body leave the head as it was.
  if (!body || !HeadEditInsideBody(range.start.run, body) || !HeadEditInsideBody(range.end.run, body))
    needsRebuild_ = true;
  return 0;
}

int CorvelHeaderView::OnSelectionCommitted(const RunRange& range) {
  if (!headEdited_) return 0;
  // The elements may be rebuilt before the edit ends, so the pointer is dropped and the range is
  // kept in its place.
  selected_ = nullptr;
  storedRange_ = range;
  hasStoredRange_ = true;
  return 0;
}

int CorvelHeaderView::OnEditEnd() {
  if (!headEdited_) return 0;
  // Rebuilding comes first, so the range is matched with the new elements. A range in the body
  // matches none and clears the selection.
  if (needsRebuild_) Rebuild();
  if (hasStoredRange_) {
    CorvelHeaderElement* containing = nullptr;
    for (const auto& element : elements_) {
      if (element->ContainsRange(storedRange_)) {
        containing = element.get();
        break;
      }
    }
    SelectElement(containing);
    hasStoredRange_ = false;
  }
  return 0;
}
