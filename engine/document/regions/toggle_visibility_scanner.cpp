/*
 * Walks a range and ties toggle markers, their named entries and one content run into groups.
 * Handle acts on runs as they are entered, and the open group, its first marker and the wait for
 * content carry over from one run to the next until an end marker resets them. A marker already in
 * a group brings that group back, so a new scan refreshes it instead of building a second one.
 */
#include "engine/document/regions/toggle_visibility_scanner.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

int ToggleVisibilityScanCallback(RunWalker* walker, Run* run, int, int leaving, void*) {
  return static_cast<ToggleVisibilityScanner*>(static_cast<RunScanner*>(walker))->Handle(run, leaving);
}

bool IsToggleLockMark(const Run* run) {
  return run->IsTagged() && (run->tag == TAG_QV_BEGINLOCK || run->tag == TAG_QV_ENDLOCK);
}

}  // namespace

ToggleVisibilityScanner::ToggleVisibilityScanner(CorvelDoc& document) : document_(document) {
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) callbacks[kind] = ToggleVisibilityScanCallback;
}

void ToggleVisibilityScanner::Scan(const RunRange& range) { Walk(range, this); }

int ToggleVisibilityScanner::Handle(Run* run, int leaving) {
  if (group_ && waitingForContent_ && !leaving && !IsToggleLockMark(run)) TakeContentRun(run);
  if (!leaving && run->kind == RUN_EMPTY_TAG && run->tag == TAG_QV_TOGGLEVISIBILITY) TakeMarker(run);
  return kWalkContinue;
}

void ToggleVisibilityScanner::TakeContentRun(Run* run) {
  const char16_t* outline = run->GetAttribute(ATTR_OUTLINEID, nullptr, false);
  // A run without an outline id leaves the wait on, and the next run is tried.
  if (!outline || !*outline) return;
  group_->markedRun = run;
  run->SetToggleGroup(group_);
  waitingForContent_ = false;
}

ToggleVisibilityGroup* ToggleVisibilityScanner::GroupFor(Run* marker) {
  ToggleVisibilityGroup* own = marker->GetToggleGroup();
  if (!group_) {
    if (own) return own;
    auto* fresh = new ToggleVisibilityGroup();
    fresh->LinkInto(document_.ToggleGroups());
    return fresh;
  }
  // A marker that moved into this group leaves its former one, which goes
  // when nothing is left in it.
  if (own && own != group_) {
    own->RemoveMarker(marker);
    marker->SetToggleGroup(nullptr);
    if (!own->HasMembers()) delete own;
  }
  return group_;
}

void ToggleVisibilityScanner::TakeMarker(Run* marker) {
  group_ = GroupFor(marker);
  CString mode;
  marker->GetAttributeInto(ATTR_MODE, u"", mode, false);
  const bool kept = marker == group_->startTag || marker == group_->endTag;
  bool isNew = false;
  if (!kept) {
    // Looked up before SetEntry below, which could make a new marker look like a known one.
    const ToggleVisibilityMember* entry = group_->FindEntry(mode);
    isNew = !entry || entry->run != marker;
  }
  const bool ends = mode.CompareNoCase(u"end") == 0;
  if (!ends) group_->SetEntry(mode, marker);
  marker->SetToggleGroup(group_);
  if (!ends) {
    if (!opening_) {
      group_->firstTag = marker;
      opening_ = marker;
    }
    waitingForContent_ = true;
    // The first new marker becomes the current section, unless a marker the group already had as
    // its start came first: after a kept a, a new b changes nothing.
    if (isNew && !currentChosen_) {
      group_->startTag = marker;
      currentChosen_ = true;
    }
    if (kept) currentChosen_ = true;
    return;
  }
  group_->endTag = marker;
  // With no section chosen, the group falls back to its opening marker, which is null when the
  // group has only an end marker.
  if (!currentChosen_) group_->startTag = opening_;
  if (!opening_) group_->firstTag = marker;
  // Each group chooses its own current section: a choice made in one group
  // says nothing about the next.
  currentChosen_ = false;
  opening_ = nullptr;
  waitingForContent_ = false;
  group_ = nullptr;
}

void ScanToggleVisibility(CorvelDoc& document, const RunRange& range) {
  // A scanner of its own for each call keeps a group left open by one range from taking in markers
  // of the next.
  ToggleVisibilityScanner scanner(document);
  scanner.Scan(range);
}
