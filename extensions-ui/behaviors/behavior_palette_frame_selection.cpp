// The controller follows the selection of the editing views: the page in
// hand, the element behaviors apply to and its range.
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/doc_edit_scope.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "extensions-ui/behaviors/behavior_target.h"
#include "script/api/frame/api_neighbours.h"
#include "script/documents/document_scripts.h"

namespace {

// Edits after which a page taken up again has its behaviors run again.
constexpr uint32_t kReapplyOnReturnFlag = 0x40;
// The notice that the selection is gone: the manager's reset of its
// provider's selection. Changes the views announce are followed like those
// found at idle time.
constexpr DWORD kSelectionGoneFlag = 0x2;
// The frame's tag selector has the BODY ("<body>") as its current entry.
bool TagSelectorShowsBody(CView* view, CorvelDoc* document) {
  auto* editing = dynamic_cast<CorvelView*>(view);
  auto* frame = editing ? dynamic_cast<CorvelFrame*>(editing->GetParentFrame()) : nullptr;
  const auto current = GetScriptApiNeighbours().tagSelectorRun;
  Run* run = frame && current ? current(frame) : nullptr;
  return run && run == document->GetBodyRun();
}

}  // namespace

void BehaviorPaletteFrame::FollowSelection() {
  CorvelSelectionManager* manager = ViewSelectionManager();
  if (!manager || FAILED(manager->AddListener(this, 0, &selectionNode_, true))) return;
  selectionManager_ = manager;
  // A controller a script makes on the spot works on the page in hand at
  // once, not only after the manager's next announcement at idle time.
  ICorvelSelection* current = nullptr;
  if (SUCCEEDED(manager->GetSelection(&current)) && current) SelectionChanged(0, current);
}

void BehaviorPaletteFrame::StopFollowingSelection() {
  if (selectionManager_ && selectionNode_) selectionManager_->RemoveListener(selectionNode_);
  selectionManager_ = nullptr;
  selectionNode_ = nullptr;
}

void BehaviorPaletteFrame::ListenToDocument() {
  if (editNode_ || !document_) return;
  if (FAILED(document_->AddListener(this, 0, &editNode_))) editNode_ = nullptr;
}

void BehaviorPaletteFrame::StopListeningToDocument() {
  if (editNode_ && document_ && CorvelDoc::IsLive(document_)) document_->RemoveListener(this);
  editNode_ = nullptr;
}

void BehaviorPaletteFrame::ResetTarget(int flags) {
  if (flags & kForgetDocument) {
    ForgetSelectionReturn();
    StopListeningToDocument();
    document_ = nullptr;
    RebuildHandlerList();
  }
  if (flags & kForgetTarget) {
    target_ = nullptr;
    noElementTarget_ = false;
    range_ = RunRange();
  }
}

void BehaviorPaletteFrame::SelectionChanged(DWORD changes, ICorvelSelection* selection) {
  ICorvelSelectionProvider* provider = nullptr;
  if (!selection || FAILED(selection->GetProvider(&provider))) provider = nullptr;
  auto* view = dynamic_cast<CView*>(provider);
  auto* document = view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
  RunRange range;
  DWORD kind = 0;
  HWND window = nullptr;
  if (document && FAILED(selection->Get(&kind, &range, &window))) range = RunRange();
  const bool reset = (changes & kSelectionEverythingChanged) == kSelectionEverythingChanged;
  OnSelectionChanged(reset ? kSelectionGoneFlag : 0, document, range, view);
}

void BehaviorPaletteFrame::OnSelectionChanged(DWORD flags, CorvelDoc* document, const RunRange& range, CView* view) {
  if (document_ && !CorvelDoc::IsLive(document_)) {
    ForgetSelectionReturn();
    editNode_ = nullptr;
    document_ = nullptr;
    RebuildHandlerList();
    ResetTarget(kForgetTarget);
  }
  if (!document) {
    ResetTarget(kForgetDocument | kForgetTarget);
    return;
  }
  if (flags & kSelectionGoneFlag) return;
  if (applying_ && document == document_) return;
  if (document->IsSourceOnlyDocument()) {
    ResetTarget(kForgetDocument | kForgetTarget);
    return;
  }
  Run* element = range.type ? BehaviorTargetForRange(document, range) : document->GetBodyRun();
  if (element && element != document->GetBodyRun() && TagSelectorShowsBody(view, document))
    element = document->GetBodyRun();
  if (document == document_ && noElementTarget_) return;
  if (document == document_ && element == target_) {
    // Same target; the range of an earlier selection may name runs an edit
    // freed since.
    range_ = range;
    return;
  }
  if (document != document_) {
    ResetTarget(0xf0000);
    document_ = document;
    if (GetEditOpcodeFlags(editOpcode_) & kReapplyOnReturnFlag) {
      ListenToDocument();
      {
        DocEditScope updates(document_, CString(u"BehaviorPaletteFrame::OnSelectionChanged"), false, true);
        ReapplyBehaviorsInRange(range, range);
      }
      editOpcode_ = 0;
      if (!LiesInDocument(element)) return;
    }
    RebuildHandlerList();
  }
  target_ = element;
  statementIndex_ = -1;
  range_ = range;
  ListenToDocument();
}

bool BehaviorPaletteFrame::LiesInDocument(const Run* element) const {
  Run* root = document_ ? document_->GetRootRun() : nullptr;
  if (!element || !root) return false;
  // Compared by address only: a run that is gone must not be read.
  for (Run* run = root; run; run = NextInDocument(run, root))
    if (run == element) return true;
  return false;
}
