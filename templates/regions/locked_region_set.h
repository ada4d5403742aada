// LockedRegionSet: the locked parts of one page, built from its run tree:
// the locked objects (template instance roots, library items, translator
// locks) and, inside them, the stretches outside every editable region. The
// document keeps one built set and replaces it; a set is never patched.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/model/history/change_span.h"
#include "engine/model/runs/locked_region_set.h"
#include "platform/base/strings/cstring.h"
#include "templates/regions/translator_dependencies.h"

class CorvelDoc;

struct LockedRegion {
  RunRange range;
  int objectIndex = -1;  // -1 for the stretches outside HTML
  int editState = 7;     // the pending edit's relation to the region; 7 none
  CString snapshot;
};

struct LockedObject {
  RunRange range;  // until its end is found, to the end of BODY
  int regionCount = 0;
  bool unremovable = false;
  int removedCount = 0;
};

// Clip results.
constexpr int kClipUnchanged = 0;
constexpr int kClipMoved = 1;
constexpr int kClipFellBack = 2;
constexpr int kClipImpossible = 3;

// Edits whose opcode flags say so are neither snapshotted nor checked.
bool EditFlagsSkipLockedChecks(uint32_t flags);

class LockedRegionSet final : public LockedRegionQueries {
 public:
  // Builds at once.
  explicit LockedRegionSet(CorvelDoc& doc);

  void Rebuild();
  bool HasLockedObjects() const override { return !objects_.empty(); }

  // direction for a range inside a region: 1 to its end, 2 to its start, 0
  // impossible. repeat also moves a caret to a place that takes text.
  int ClipRangeToEditable(RunRange* range, int direction, int repeat, int objectSelection,
                          int rebuildIfPending) override;
  // The selection's moving end leaves locked regions by the movement kind
  // (1 to 8); 0 unchanged, 1 changed, 2 fell back to a remembered place.
  // The view, when given, tells whether its caret stands still and where its
  // items meet the caret.
  int ClipSelection(RunRange* range, const ViewCaretPlaces* view, int kind, bool objectSelection, int depth);
  int MoveRangeOutOfLockedRegions(RunRange* range, int kind, const ViewCaretPlaces* view) override {
    return ClipSelection(range, view, kind, false, 0);
  }

  // The first region met goes to out, or the span of all of them with all.
  bool CollectIntersecting(const RunRange& range, RunRange* out, bool all) const;
  // The start runs of the objects whose regions the range meets.
  bool CollectIntersecting(const RunRange& range, std::vector<Run*>* found) const override;
  bool RangeTouchesLockedObject(const RunRange& range) const override;
  bool FindLockedObjectAtRange(RunRange* range, bool snap) const override;
  bool ExtendRangeOverLockedObjects(RunRange* range) override;
  bool ShrinkRangeOutOfLockedObjects(RunRange* range) const;
  bool ClipRangeToLockedObjects(RunRange* range) const override { return ShrinkRangeOutOfLockedObjects(range); }
  bool IsObjectSelectionEditable(const RunRange& range);

  const std::vector<LockedRegion>& Regions() const { return regions_; }
  const std::vector<LockedObject>& Objects() const { return objects_; }
  Run* TemplateRoot() const { return templateRoot_; }
  const TranslatorDependencies& Dependencies() const { return dependencies_; }
  bool IsEditPending() const { return editPending_; }

  // Whether the content outside the HTML element is checked; locked tells
  // whether the instance declares it locked.
  bool ShouldTrackOutsideHTML(bool* locked) const;
  // Before a change: the locked content the range covers, as markup.
  void SnapshotBeforeEdit(const RunRange& range, int opcode, int enclosingOpcode);
  // After it: whether locked content, the content before the HTML element
  // or the content after it changed.
  void CheckEdit(const RunRange& range, bool* regionChanged, bool* beforeHTMLChanged, bool* afterHTMLChanged);
  // Scans for template and lock markers; unbalanced stays set across calls.
  void CheckMarkerBalance(std::u16string_view text, bool* unbalanced, bool* markerSeen) const;

 private:
  friend class LockedRegionBuilder;

  int ClipOnce(RunRange* range, int direction);
  bool MoveToTextPosition(RunRange* range, int kind);
  void SettleInBody(RunRange* range, const RunPos* firstEndInBody, int* result);
  bool WidenOverAncestors(RunRange* range);
  bool EndsOnServerTag(const LockedRegion& region, const RunPos& end) const;
  bool IsWholeRemovableObject(const RunRange& range, const LockedObject& object) const;
  bool IsTranslatorLock(const LockedObject& object) const;
  Run* BodyOrRoot() const;
  RunRange OutsideHTMLRange(bool before) const;
  CString MarkupOf(const RunRange& range) const;
  bool OpcodeSkipsChecks(int opcode) const;
  void TakeSnapshot(LockedRegion& record, const RunRange& recordRange, bool isBefore);
  bool IsLiveDataLock(const LockedRegion& region) const;

  CorvelDoc& doc_;
  std::vector<LockedRegion> regions_;
  std::vector<LockedObject> objects_;
  Run* templateRoot_ = nullptr;
  Run* body_ = nullptr;
  RunRange lastClip_;
  bool editPending_ = false;
  // The pending edit; its range is kept by its span so that it resolves
  // again after the edit freed runs.
  SavedChangeSpan editSpan_;
  RunRange editRange_;
  int editOpcode_ = -1;
  bool trackOutsideHTML_ = false;
  bool outsideHTMLLocked_ = false;
  LockedRegion beforeHTML_;
  LockedRegion afterHTML_;
  TranslatorDependencies dependencies_;
};
