// The controller follows the edits of its page: the elements that carry
// event handlers, and the range whose behaviors must run again once the
// edit is done.
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/styles/collect_scanners.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_page_markup.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "script/documents/js_statement_list.h"

namespace {

constexpr int kSelectionOnlyOpcode = 15;
constexpr int kWholeDocumentOpcode = 26;
constexpr uint32_t kInsertsFlag = 0x1;
constexpr uint32_t kDeletesFlag = 0x2;
constexpr uint32_t kKeepsDeletedCallsFlag = 0x10000;

// Undo and redo put the page back as it stood at another step: what an
// element they take away needed goes with its own step, and a clean-up
// would be a new step that wipes the redo list and that the next Undo
// takes back, bringing the markup back.
bool IsHistoryReplay(int opcode) { return opcode == kHistoryUndoOpcode || opcode == kHistoryRedoOpcode; }

}  // namespace

int BehaviorPaletteFrame::OnEditBegin(const RunRange&, const EditDescriptor* descriptor) {
  if (reapplying_) return 0;
  editOpcode_ = descriptor ? descriptor->GetOpcode() : 0;
  selectionOnly_ = false;
  // A selection of an earlier edit may name runs that are gone.
  lastRange_ = RunRange();
  return 0;
}

RunRange BehaviorPaletteFrame::PendingRange() const {
  Run* root = document_ ? document_->GetRootRun() : nullptr;
  return pendingSet_ && root ? pendingSpan_.Resolve(root) : RunRange();
}

void BehaviorPaletteFrame::NotePendingRange(const RunRange& range, int opcode, bool reported) {
  if (opcode == kSelectionOnlyOpcode) selectionOnly_ = true;
  if (selectionOnly_) return;
  const uint32_t flags = GetEditOpcodeFlags(opcode);
  if (reported && opcode == kWholeDocumentOpcode) pendingSet_ = false;
  Run* root = document_ ? document_->GetRootRun() : nullptr;
  if (pendingSet_ && root) {
    RunRange pending = pendingSpan_.Resolve(root);
    if (pending.type)
      pending.Merge(range);
    else
      pending = range;
    pending.start.Normalize();
    pending.end.NormalizeForward();
    pendingSpan_.Save(root, pending);
    if (reported && (flags & kDeletesFlag)) pendingDeletes_ = true;
  } else if (root && (flags & (kInsertsFlag | kDeletesFlag))) {
    pendingSpan_.Save(root, range);
    pendingSet_ = true;
    pendingDeletes_ = (flags & kDeletesFlag) != 0;
  }
  if (reported) {
    handlersTouched_ = !handlers_.empty();
    return;
  }
  for (size_t i = 0; i < handlers_.size() && !handlersTouched_; ++i) {
    Run* element = JSObjectToRun(handlers_[i].element);
    handlersTouched_ =
        element && (range.ContainsRun(element) || (range.start.run == element && range.end.run == element));
  }
}

int BehaviorPaletteFrame::OnRangeChanged(const RunRange& range, int opcode) {
  if (!reapplying_) NotePendingRange(range, opcode, true);
  return kEditListenerDeferRefresh;
}

int BehaviorPaletteFrame::OnRangeWillChange(const RunRange& range, int opcode) {
  if (!reapplying_) NotePendingRange(range, opcode, false);
  return kEditListenerDeferRefresh;
}

int BehaviorPaletteFrame::OnSelectionCommitted(const RunRange& range) {
  if (!reapplying_) lastRange_ = range;
  return 0;
}

int BehaviorPaletteFrame::OnDeferredRefresh() {
  if (reapplying_) return 0;
  if (pendingSet_) {
    reapplying_ = true;
    closingEdit_ = true;
    ReapplyBehaviorsInRange(PendingRange(), lastRange_);
    closingEdit_ = false;
    reapplying_ = false;
    pendingSet_ = false;
  }
  // After a replay the entries of elements it took away go without clean-up
  // when the edit finishes.
  if (handlersTouched_ && !IsHistoryReplay(editOpcode_)) {
    if (!(GetEditOpcodeFlags(editOpcode_) & kKeepsDeletedCallsFlag)) DropDeletedHandlers();
    handlersTouched_ = false;
  }
  return 0;
}

int BehaviorPaletteFrame::OnEditEnd() {
  if (reapplying_) return 0;
  if (selectionOnly_) {
    RebuildHandlerList();
    selectionOnly_ = false;
    TakeTargetFromSelection();
  } else {
    if (pendingSet_) {
      std::vector<Run*> elements;
      ElementsOfRange(PendingRange(), pendingDeletes_, elements);
      for (Run* element : elements) UpdateHandlerEntry(element);
    }
    if (handlersTouched_) {
      std::erase_if(handlers_, [](HandlerEntry& entry) {
        if (JSObjectToRun(entry.element)) return false;
        ReleaseRootedJSNode(entry.element);
        return true;
      });
    }
  }
  pendingSet_ = false;
  handlersTouched_ = false;
  ReturnSelectionAfterEdit();
  return 0;
}

// A revert (a save's rolled-back preparation among them) may put copies in
// place of the page's runs: a target no longer in the tree is freed, and no
// selection announcement need come before the next apply.
void BehaviorPaletteFrame::TakeTargetFromSelection() {
  if (!HasElementTarget() || !document_ || LiesInDocument(target_)) return;
  RunRange selection;
  document_->GetSelection(&selection);
  ResetTarget(kForgetTarget);
  OnSelectionChanged(0, document_, selection, nullptr);
}

void BehaviorPaletteFrame::ElementsOfRange(const RunRange& range, bool all, std::vector<Run*>& elements) const {
  if (!range.type || !range.IsValid()) return;
  CollectTagScanner scanner;
  scanner.Scan(range);
  RunStack& found = scanner.Results();
  while (Run* run = found.Pop())
    if (all || !run->GetScriptData()) elements.push_back(run);
}

void BehaviorPaletteFrame::FreeHandlers() {
  for (HandlerEntry& entry : handlers_) ReleaseRootedJSNode(entry.element);
  handlers_.clear();
}

BehaviorPaletteFrame::HandlerEntry* BehaviorPaletteFrame::FindHandlerEntry(const Run* element) {
  for (HandlerEntry& entry : handlers_)
    if (JSObjectToRun(entry.element) == element) return &entry;
  return nullptr;
}

void BehaviorPaletteFrame::RebuildHandlerList() {
  FreeHandlers();
  if (!document_) return;
  pendingSet_ = false;
  Run* body = document_->GetBodyRun();
  if (!body) return;
  RunRange whole;
  whole.SetRunSpan(body, body);
  std::vector<Run*> elements;
  ElementsOfRange(whole, true, elements);
  for (Run* element : elements) {
    CString text = CollectHandlerText(element);
    if (text.IsEmpty()) continue;
    if (JSNodeCell* cell = NewRootedJSNode(element, document_)) handlers_.push_back({cell, std::move(text)});
  }
}

void BehaviorPaletteFrame::UpdateHandlerEntry(Run* element) {
  if (!document_ || !element) return;
  CString text = CollectHandlerText(element);
  if (text.IsEmpty()) return;
  if (HandlerEntry* entry = FindHandlerEntry(element)) {
    entry->text = std::move(text);
  } else if (JSNodeCell* cell = NewRootedJSNode(element, document_)) {
    handlers_.push_back({cell, std::move(text)});
  }
}

void BehaviorPaletteFrame::DropDeletedHandlers() {
  for (auto entry = handlers_.begin(); entry != handlers_.end();) {
    if (JSObjectToRun(entry->element)) {
      ++entry;
      continue;
    }
    // The text begins with ";": the first statement is empty.
    JSStatementList calls(entry->text.GetString(), -1);
    for (int i = 0; i < calls.GetCount(); ++i)
      if (!calls.GetAt(i)->IsEmpty()) DeleteBehaviorCall(document_, *calls.GetAt(i));
    ReleaseRootedJSNode(entry->element);
    entry = handlers_.erase(entry);
  }
}
