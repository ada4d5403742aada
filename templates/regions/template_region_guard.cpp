#include "templates/regions/template_region_guard.h"

#include "templates/regions/lock_objects.h"

namespace {

std::unique_ptr<DocRegionGuard> MakeTemplateRegionGuard(CorvelDoc& doc) {
  return std::make_unique<TemplateRegionGuard>(doc);
}

}  // namespace

void TemplateRegionGuard::Rebuild(Run* root) {
  checks_.Rebuild(root);
  set_ = std::make_unique<LockedRegionSet>(doc_);
}

bool TemplateRegionGuard::NeedsRebuildAfterEdit(const RunRange& changed) {
  return !set_ || set_->HasLockedObjects() || set_->IsEditPending() || RangeHasLockBoundary(changed);
}

void TemplateRegionGuard::NoteRangeChange(const RunRange& range, int opcode, int outermostOpcode) {
  if (checks_.HasLockedRegions()) checks_.NoteRangeChange(range, opcode, outermostOpcode);
}

// The instance check notes every change near locked content; only a change
// of what the locked stretches hold counts.
void TemplateRegionGuard::CheckChanges(const RunRange& selection, LockedChangeFlags* flags) {
  LockedChangeFlags noted;
  checks_.CheckChanges(selection, &noted);
  if (!noted.regionChanged || !flags) return;
  if (!set_ || LockedRegionSet(doc_).LockedFingerprint() != set_->LockedFingerprint()) flags->regionChanged = true;
}

void InstallTemplateRegionGuards() { SetDocRegionGuardMaker(&MakeTemplateRegionGuard); }

void RemoveTemplateRegionGuards() { SetDocRegionGuardMaker(nullptr); }
