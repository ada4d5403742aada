// TemplateRegionGuard: the guard every page takes once the templates
// subsystem is installed. Its locked-region set is built afresh after each
// parse, each committed edit that may have moved the locking structure and
// each change of the document's lock hold; the document clips every edit
// and selection through it, and its edit checks decide which edits are
// undone.
#pragma once

#include <memory>

#include "engine/document/regions/doc_region_guard.h"
#include "templates/regions/locked_region_set.h"

class TemplateRegionGuard final : public DocRegionGuard {
 public:
  explicit TemplateRegionGuard(CorvelDoc& doc) : doc_(doc) {}

  void Rebuild(Run* root) override;
  bool HasLockedRegions() const override { return set_ && set_->HasLockedObjects(); }
  bool NeedsRebuildAfterEdit(const RunRange& changed) override;
  void NoteRangeChange(const RunRange& range, int opcode, int outermostOpcode) override;
  void CheckChanges(const RunRange& selection, LockedChangeFlags* flags) override;
  LockedRegionQueries* Regions() override { return set_.get(); }
  bool LocksCodeOutsideHTML() const override;

  LockedRegionSet* Set() { return set_.get(); }

 private:
  // Checks the pending change and reads the regions of the page as it now
  // stands.
  void TakeCheck();

  CorvelDoc& doc_;
  std::unique_ptr<LockedRegionSet> set_;
  // What the checks of the changes since the last commit found.
  LockedChangeFlags checked_;
};

// Every page made from now on takes the guard; Remove goes back to pages
// without locked regions.
void InstallTemplateRegionGuards();
void RemoveTemplateRegionGuards();
