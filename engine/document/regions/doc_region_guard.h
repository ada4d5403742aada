// DocRegionGuard: what the edit brackets ask of a page's locked regions. The
// templates code answers for template instances; a page without a template
// has no locked region, which the default guard reports.
#pragma once

#include <memory>

#include "engine/model/runs/locked_region_set.h"

class CorvelDoc;

struct LockedChangeFlags {
  bool regionChanged = false;
  bool attributeChanged = false;
  bool objectChanged = false;
};

class DocRegionGuard {
 public:
  virtual ~DocRegionGuard() = default;
  // Reads the regions of the tree again.
  virtual void Rebuild(Run* root) = 0;
  virtual bool HasLockedRegions() const = 0;
  // Whether a committed edit that changed the range may have moved the
  // locking structure.
  virtual bool NeedsRebuildAfterEdit(const RunRange& changed) {
    (void)changed;
    return HasLockedRegions();
  }
  // Told of every range about to change or changed inside an edit.
  virtual void NoteRangeChange(const RunRange& range, int opcode, int outermostOpcode) = 0;
  // Whether the changes noted since the edit began touched locked content.
  virtual void CheckChanges(const RunRange& selection, LockedChangeFlags* flags) = 0;
  // The regions for moving a selection out of locked content; null without.
  virtual LockedRegionQueries* Regions() = 0;
  // An instance whose template locks the code outside HTML: edits of locked
  // attributes or objects are undone without a word.
  virtual bool LocksCodeOutsideHTML() const { return false; }
};

// A page with no template: nothing is locked.
class NoLockedRegions final : public DocRegionGuard {
 public:
  void Rebuild(Run*) override {}
  bool HasLockedRegions() const override { return false; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return nullptr; }
};

// The guard every new page takes: the templates subsystem installs its maker
// at start-up; without one a page has no locked region.
using DocRegionGuardMaker = std::unique_ptr<DocRegionGuard> (*)(CorvelDoc& doc);
void SetDocRegionGuardMaker(DocRegionGuardMaker maker);
std::unique_ptr<DocRegionGuard> MakeDocRegionGuard(CorvelDoc& doc);
