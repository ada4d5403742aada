// Undo and redo of a page document: the history's steps are replayed with
// the same notifications as an edit, so that views, panels and the locked
// regions follow; a replay itself records nothing.
#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/history/doc_state.h"

namespace {

constexpr int kSelectionChangeOpcode = 125;
// The encoding change: undoing it takes the forced encoding again.
constexpr int kChangeEncodingOpcode = 87;

bool IsInside(const RunPos& pos, const Run* element) {
  if (!pos.run || !element) return false;
  if (pos.run == element) return pos.offset != kOffsetBefore && pos.offset != kOffsetAfter;
  for (const Run* run = pos.run->parent; run; run = run->parent) {
    if (run == element) return true;
  }
  return false;
}

}  // namespace

HRESULT CorvelDoc::Undo(const RunRange& range, int single) { return ReplayHistory(range, single, false); }

HRESULT CorvelDoc::Redo(const RunRange& range, int single) { return ReplayHistory(range, single, true); }

HRESULT CorvelDoc::ReplayHistory(const RunRange& range, int single, bool redo) {
  if (redo ? !history_.CanRedo(true) : !history_.CanUndo(true)) return E_FAIL;
  const int opcode = redo ? kHistoryRedoOpcode : kHistoryUndoOpcode;
  phase_ = kPhaseEditBegun;
  outerOpcode_ = opcode;
  NotifyEditBegin(range, EditDescriptor(opcode));

  HRESULT result = S_OK;
  CString script;
  bool joined = false;
  do {
    // A step that holds only markers belongs to the step before it.
    joined = !redo && history_.NewestUndoIsMarkerOnly();
    RunRange selection;
    GetSelection(&selection);
    if (!(redo ? history_.BeginRedo(selection) : history_.BeginUndo(selection))) {
      result = E_FAIL;
      break;
    }
    const int stepOpcode = history_.OpenOpcode();
    const EditDescriptor* step = history_.GetActiveStepDescriptor();
    while (redo ? history_.NextRedoRecord() : history_.NextUndoRecord()) {
      const RunRange changed = history_.ChangedRange();
      if (step) {
        const CString& text = redo ? step->GetAfterRedoScript() : step->GetAfterUndoScript();
        if (!text.IsEmpty()) script = text;
      }
      if (changed.type) {
        const bool structural = !IsInside(changed.start, body_) || !IsInside(changed.end, body_);
        phase_ = structural ? kPhaseRangeChanged : kPhaseRangeEditBegun;
        NotifyRangeChanged(changed, opcode, structural);
        docState_->SetRange(RunRange());
        keptSelection_ = RunRange();
        redo ? history_.ApplyRedoRecord() : history_.ApplyUndoRecord();
        if (structural) RebuildStructureCache(stepOpcode == kChangeEncodingOpcode ? 4 : 0);
        SetModifiedFlag(TRUE);
      } else {
        phase_ = kPhaseRangeEditBegun;
        const RunRange kept = keptSelection_.type ? keptSelection_ : BodyCaret();
        NotifyRangeChanged(kept, kSelectionChangeOpcode, false);
        docState_->SetRange(RunRange());
        keptSelection_ = RunRange();
        redo ? history_.ApplyRedoRecord() : history_.ApplyUndoRecord();
      }
      phase_ = kPhaseRangeCommitted;
      const RunRange after = history_.SelectionAfter();
      skipLockedChecks_ = true;
      CommitSelection(after.type ? after : BodyCaret());
      skipLockedChecks_ = false;
    }
    redo ? history_.EndRedo() : history_.EndUndo();
    if (redo) joined = history_.NewestRedoIsMarkerOnly();
  } while (joined && single == 0 && (redo ? history_.CanRedo(false) : history_.CanUndo(false)));

  phase_ = kPhaseFinishing;
  // Every computed style goes; the sheets are found again only where a
  // replayed range may have changed them, as after an edit. A page without
  // styles finds them again too: a STYLE attribute put back would be its
  // first.
  if (styleRebuildMode_ == 2 && styles_->HasStyles()) {
    styles_->DropComputedStyles();
    layerScope_.RequireWholeTree();
  } else {
    RebuildAllStyles();
  }
  styleRebuildMode_ = 0;
  RunDeferredListenerRefreshes();
  NotifyEditEnd();
  outerOpcode_ = 0;
  phase_ = kPhaseIdle;

  DocumentSaveServices& services = GetDocumentSaveServices();
  if (!script.IsEmpty() && services.evaluateInDocument) services.evaluateInDocument(this, script, body_);
  if (history_.IsAtSavePoint()) SetModifiedFlag(FALSE);
  if (services.workspaceGoToStartPage) services.workspaceGoToStartPage(0, 0);
  return result;
}
