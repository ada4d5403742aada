// InstanceRegionGuard: the edit brackets' guard of a template instance, on
// the document's own lock test: content inside the template root and
// outside an instance editable region is locked, and an edit that changes
// any of it is refused (the document rolls it back and says why).
#pragma once

#include "engine/document/regions/doc_region_guard.h"

class CorvelDoc;

class InstanceRegionGuard final : public DocRegionGuard {
 public:
  explicit InstanceRegionGuard(CorvelDoc& doc) : doc_(doc) {}

  // The tree was read again (after a check, or a roll-back): what was noted
  // before is settled.
  void Rebuild(Run*) override { touched_ = false; }
  bool HasLockedRegions() const override;
  void NoteRangeChange(const RunRange& range, int opcode, int outermostOpcode) override;
  void CheckChanges(const RunRange& selection, LockedChangeFlags* flags) override;
  LockedRegionQueries* Regions() override { return nullptr; }

  // Whether changing the range would change locked content.
  bool TouchesLockedContent(const RunRange& range) const;

 private:
  bool IsLockedPlace(const Run* container) const;

  CorvelDoc& doc_;
  bool touched_ = false;
};
