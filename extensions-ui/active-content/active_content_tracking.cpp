// The converter list following the edits of its document: what an edit
// touched is noted while it runs, and once it completed the list converts
// new content, rewrites the scripts of edited elements and removes the
// scripts whose element went, under the busy flag so that its own changes
// are not followed.
#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/pending_document_edit.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_opcode_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "extensions-ui/active-content/active_content_convert.h"
#include "extensions-ui/active-content/active_content_converter_list.h"

namespace {

constexpr int kSelectionOnlyOpcode = 15;
constexpr uint32_t kUntrackedOpcodeFlags = 0x3F00;
constexpr int kSelectConvertedOpcode = 125;

void AddKeyOnce(std::vector<ActiveContentRunKey>& keys, Run* run) {
  const ActiveContentRunKey key = ActiveContentRunKey::Of(run);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

}  // namespace

void ActiveContentConverters::ForgetEdit() {
  hasCurrentRange_ = hasChangedRange_ = hasNotedRange_ = false;
  scripts_.clear();
  elements_.clear();
  work_.clear();
  workOrder_.clear();
}

int ActiveContentConverters::OnEditBegin(const RunRange&, const EditDescriptor*) {
  if (state_ & kBusy) return 0;
  state_ |= kInsideEdit;
  state_ &= ~kSelectionOnly;
  ForgetEdit();
  return 0;
}

int ActiveContentConverters::OnRangeWillChange(const RunRange& range, int opcode) {
  if (state_ & kBusy) return 0;
  return NoteRange(range, opcode, true) ? kEditListenerDeferRefresh : 0;
}

int ActiveContentConverters::OnRangeChanged(const RunRange& range, int opcode) {
  if (state_ & kBusy) return 0;
  return NoteRange(range, opcode, false) ? kEditListenerDeferRefresh : 0;
}

// Before a change the elements in the range are the ones the edit may
// change; after it, the range holds what the edit left or brought.
bool ActiveContentConverters::NoteRange(const RunRange& range, int opcode, bool before) {
  if (opcode == kSelectionOnlyOpcode) {
    state_ |= kSelectionOnly;
    return false;
  }
  // Undo and redo carry such flags: what they put back is not converted
  // again.
  if (GetEditOpcodeFlags(opcode) & kUntrackedOpcodeFlags) return false;
  currentRange_ = range;
  hasCurrentRange_ = true;
  const DWORD mode = GetFlags() & kModeBits;
  if (mode) {
    // The converters are read only once active content shows up.
    std::vector<Run*> found = CollectActiveContent(range);
    if (!found.empty() && !IsEnabled()) found.clear();
    if (before && (mode & (kRegenerate | kConvertNew))) elements_.clear();
    for (Run* element : found) {
      ActiveContentGroup group;
      if ((mode & kRemoveOrphans) && GetActiveContentGroup(element, group)) AddKeyOnce(scripts_, group.script);
      if (before && (mode & (kRegenerate | kConvertNew))) AddKeyOnce(elements_, element);
    }
  }
  if (!document_) return true;
  RunRange changed = range;
  if (hasChangedRange_) {
    const RunRange kept = changedSpan_.Resolve(document_->GetRootRun());
    if (kept.type) {
      changed = kept;
      changed.Merge(range);
    }
  }
  changedSpan_.Save(document_->GetRootRun(), changed);
  hasChangedRange_ = true;
  return true;
}

int ActiveContentConverters::OnSelectionCommitted(const RunRange& range) {
  if (state_ & kBusy) return 0;
  const DWORD mode = GetFlags() & kModeBits;
  if (hasCurrentRange_ && document_ && (mode & (kRegenerate | kConvertNew))) {
    auto note = [&](const ActiveContentRunKey& key, int bits) {
      auto [entry, added] = work_.try_emplace(key, bits);
      if (added) {
        workOrder_.push_back(key);
      } else {
        entry->second |= bits;
      }
    };
    if (mode & kRegenerate)
      for (const ActiveContentRunKey& key : elements_)
        if (key.Find(document_)) note(key, kWorkRegenerate);
    // An insertion reports the place before the change only: what it
    // brought is found where the document's latest change now stands.
    std::vector<Run*> now = CollectActiveContent(changedSpan_.Resolve(document_->GetRootRun()));
    const RunRange latest = document_->GetLastChangedRange();
    if (latest.type)
      for (Run* element : CollectActiveContent(latest))
        if (std::find(now.begin(), now.end(), element) == now.end()) now.push_back(element);
    if (!now.empty() && !IsEnabled()) now.clear();
    for (Run* element : now) {
      const ActiveContentRunKey key = ActiveContentRunKey::Of(element);
      if (std::find(elements_.begin(), elements_.end(), key) != elements_.end()) continue;
      note(key, (mode & kConvertNew) ? kWorkConvert : 0);
    }
  }
  notedRange_ = range;
  hasNotedRange_ = true;
  return 0;
}

// The work waits for the end of the edit: changes made while its step is
// still closing would be recorded out of order.
int ActiveContentConverters::OnDeferredRefresh() {
  if (!(state_ & kBusy)) completionDue_ = true;
  return 0;
}

int ActiveContentConverters::OnEditEnd() {
  if (state_ & kBusy) return 0;
  state_ &= ~kInsideEdit;
  RestoreDefaultMode();
  if (completionDue_) {
    completionDue_ = false;
    CompleteEdit();
  }
  return 0;
}

void ActiveContentConverters::CompleteEdit() {
  if (!document_) return;
  state_ |= kBusy;
  if (!(state_ & kSelectionOnly) && hasChangedRange_) {
    CorvelDoc* document = document_;
    const ActiveContentRunKey noteStart = ActiveContentRunKey::Of(hasNotedRange_ ? notedRange_.start.run : nullptr);
    const ActiveContentRunKey noteEnd = ActiveContentRunKey::Of(hasNotedRange_ ? notedRange_.end.run : nullptr);
    const EditDescriptor descriptor(kConvertActiveContentOpcode);
    // The changed range may name runs the edit removed: the edit is opened
    // over the selection the edit left.
    RunRange selection;
    document->GetSelection(&selection);
    PendingDocumentEdit edit(document, selection, descriptor);
    bool changed = false;
    for (const ActiveContentRunKey& key : workOrder_) {
      Run* element = key.Find(document);
      int options = work_[key];
      if (element && options && ConvertActiveContentElement(document, element, options, edit)) changed = true;
    }
    if (RemoveOrphanedScripts(edit)) changed = true;
    edit.End();
    // A step of its own that only puts the selection back; left open it
    // would take in every later edit of the page.
    if (changed && noteStart.Find(document) && noteEnd.Find(document)) {
      document->RecordEdit(notedRange_, EditDescriptor(kSelectConvertedOpcode));
      document->AddHistoryMarker();
      document->SetKeptSelection(notedRange_);
      document->EndHistoryStep();
    }
  }
  ForgetEdit();
  state_ &= ~kBusy;
}

bool ActiveContentConverters::RemoveOrphanedScripts(PendingDocumentEdit& edit) {
  const ActiveContentModeScope quiet(this, 0, kModeBits);
  CorvelDoc* document = edit.document;
  std::vector<Run*> orphans;
  for (const ActiveContentRunKey& key : scripts_) {
    Run* script = key.Find(document);
    if (!script) continue;
    Run* next = script->GetNextSibling();
    while (next && next->IsText()) next = next->GetNextSibling();
    const bool intact =
        next && next->IsTagged() && next->tag == TAG_NOSCRIPT && IsActiveContentElement(FirstElementChild(next));
    if (!intact) orphans.push_back(script);
  }
  if (orphans.empty()) return false;
  edit.EnsureBegun();
  document->BeginReformatBatch();
  for (Run* script : orphans) {
    Run* noscript = script->GetNextSibling();
    while (noscript && noscript->IsText()) noscript = noscript->GetNextSibling();
    if (noscript && !(noscript->IsTagged() && noscript->tag == TAG_NOSCRIPT)) noscript = nullptr;
    Run* parent = script->GetParent();
    RunRange span;
    span.SetRunSpan(script, noscript ? noscript : script);
    document->BeginRangeEdit(span);
    script->Unlink();
    document->GetRunFactory().Free(script);
    RunRange after;
    if (noscript) {
      Run* first = noscript->GetFirstChild();
      Run* last = noscript->GetLastChild();
      noscript->UnwrapChildren();
      noscript->Unlink();
      document->GetRunFactory().Free(noscript);
      if (first) {
        after.SetRunSpan(first, last);
      } else {
        after.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 1);
      }
    } else {
      after.Set(parent, kOffsetInsideStart, parent, kOffsetInsideStart, 1);
    }
    document->CommitRangeEdit(after, 0, 0);
  }
  document->EndReformatBatch();
  document->SetModifiedFlag(TRUE);
  scripts_.clear();
  return true;
}
