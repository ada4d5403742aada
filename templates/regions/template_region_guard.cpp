#include "templates/regions/template_region_guard.h"

#include "engine/model/history/edit_opcode_table.h"
#include "templates/regions/lock_objects.h"

namespace {

std::unique_ptr<DocRegionGuard> MakeTemplateRegionGuard(CorvelDoc& doc) {
  return std::make_unique<TemplateRegionGuard>(doc);
}

}  // namespace

void TemplateRegionGuard::Rebuild(Run*) { set_ = std::make_unique<LockedRegionSet>(doc_); }

bool TemplateRegionGuard::NeedsRebuildAfterEdit(const RunRange& changed) {
  if (!set_ || set_->HasLockedObjects() || set_->IsEditPending()) return true;
  bool locked = false;
  return set_->ShouldTrackOutsideHTML(&locked) || RangeHasLockBoundary(changed);
}

// Every change of an edit step is snapshotted before it is applied; a
// change that comes while one is pending is checked first, so that each is
// compared with the page it changed. Undo, redo and roll-back restore pages
// that were checked when they were made.
void TemplateRegionGuard::NoteRangeChange(const RunRange& range, int opcode, int outermostOpcode) {
  if (!set_ || opcode == kEditOpcodeRevert || outermostOpcode == kEditOpcodeRevert) return;
  if (set_->IsEditPending()) TakeCheck();
  set_->SnapshotBeforeEdit(range, opcode, outermostOpcode);
}

void TemplateRegionGuard::CheckChanges(const RunRange&, LockedChangeFlags* flags) {
  if (set_ && set_->IsEditPending()) TakeCheck();
  if (flags) {
    flags->regionChanged = flags->regionChanged || checked_.regionChanged;
    flags->attributeChanged = flags->attributeChanged || checked_.attributeChanged;
    flags->objectChanged = flags->objectChanged || checked_.objectChanged;
  }
  checked_ = LockedChangeFlags();
}

void TemplateRegionGuard::TakeCheck() {
  bool region = false;
  bool before = false;
  bool after = false;
  set_->CheckEdit(RunRange(), &region, &before, &after);
  checked_.regionChanged = checked_.regionChanged || region;
  checked_.attributeChanged = checked_.attributeChanged || before;
  checked_.objectChanged = checked_.objectChanged || after;
  set_->Rebuild();
}

bool TemplateRegionGuard::LocksCodeOutsideHTML() const {
  bool locked = false;
  return set_ && set_->ShouldTrackOutsideHTML(&locked) && locked;
}

void InstallTemplateRegionGuards() { SetDocRegionGuardMaker(&MakeTemplateRegionGuard); }

void RemoveTemplateRegionGuards() { SetDocRegionGuardMaker(nullptr); }
