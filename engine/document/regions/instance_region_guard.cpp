/*
 * Finds out whether the ranges an edit changes meet locked content. NoteRangeChange tests each
 * range and can only raise touched_, so one locked range marks the whole edit; CheckChanges
 * reports the mark and clears it, so the notes must come first.
 */
#include "engine/document/regions/instance_region_guard.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/positions/run_walker.h"

namespace {

struct LockedScan {
  const InstanceRegionGuard* guard;
  CorvelDoc* doc;
  bool locked = false;
};

int VisitRun(RunWalker*, Run* run, int, int leaving, void* user) {
  auto& scan = *static_cast<LockedScan*>(user);
  // The walker calls again on leaving a run, which was already judged on entry.
  if (leaving) return kWalkContinue;
  if (scan.doc->IsRunLocked(run)) {
    scan.locked = true;
    return kWalkStop;
  }
  // Inside an editable region nothing further down is locked.
  return scan.doc->IsEditableRegionRun(run) ? kWalkSkipChildren : kWalkContinue;
}

}  // namespace

bool InstanceRegionGuard::HasLockedRegions() const { return doc_.GetTemplateRun() != nullptr && !doc_.IsTemplate(); }

bool InstanceRegionGuard::IsLockedPlace(const Run* container) const {
  if (!container) return false;
  if (doc_.IsEditableRegionRun(container)) return false;
  // IsRunLocked starts at the parent and so does not report the template root, whose direct
  // content is locked all the same.
  return container->IsTemplateRoot() || doc_.IsRunLocked(container);
}

bool InstanceRegionGuard::TouchesLockedContent(const RunRange& range) const {
  if (!range.start.run || !range.end.run) return false;
  if (IsLockedPlace(range.start.GetContainer()) || IsLockedPlace(range.end.GetContainer())) return true;
  LockedScan scan{this, &doc_};
  RunWalker walker;
  for (RunWalkCallback& callback : walker.callbacks) callback = &VisitRun;
  walker.Walk(range, &scan);
  return scan.locked;
}

void InstanceRegionGuard::NoteRangeChange(const RunRange& range, int, int) {
  if (TouchesLockedContent(range)) touched_ = true;
}

void InstanceRegionGuard::CheckChanges(const RunRange&, LockedChangeFlags* flags) {
  if (touched_ && flags) flags->regionChanged = true;
  touched_ = false;
}
