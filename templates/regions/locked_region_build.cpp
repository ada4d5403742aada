// Building the set: one walk of the whole tree that counts how deep in
// locked objects and outside editable regions each run stands, and records
// the stretches where that depth is above 0.
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "templates/regions/lock_objects.h"
#include "templates/regions/locked_region_set.h"

// Walks the tree once from the root and fills the set's objects and regions. Each visited run goes
// through Step, which opens or closes a locked object, adjusts depth_, and compares IsLocked
// before and after: a change to locked is held in start_ until the run that unlocks again, when
// AddRegion files the stretch. A template root with one editable region takes the depth through 1,
// 0, 1, 0 and so gives two regions of one object. The set's vectors must be empty beforehand, as
// Rebuild leaves them, because the builder appends to them.
class LockedRegionBuilder {
 public:
  explicit LockedRegionBuilder(LockedRegionSet& set)
      : set_(set), doc_(set.doc_), holdMode_(set.doc_.GetRebuildLockCount() > 0) {}

  void Build() {
    Run* root = doc_.GetRootRun();
    if (!root) return;
    set_.body_ = FindBody(root);
    // An object whose end is never met keeps this end, so it has to be known before the walk opens
    // the first object.
    objectEnd_.Set(set_.body_ ? set_.body_ : root, kOffsetInsideEnd);
    RunRange whole;
    whole.SetRunSpan(root, root);
    RunWalker walker;
    for (int kind : {RUN_TEXT, RUN_DIRECTIVE, RUN_EMPTY_TAG, RUN_VERBATIM, RUN_ELEMENT, RUN_OBJECT_ELEMENT})
      walker.callbacks[kind] = &Visit;
    walker.Walk(whole, this);
  }

 private:
  static int Visit(RunWalker*, Run* run, int, int leaving, void* user) {
    static_cast<LockedRegionBuilder*>(user)->Step(run, leaving != 0);
    return kWalkContinue;
  }

  void Step(Run* run, bool leaving) {
    // Read before CloseObject pops the stack, so that a stretch ending together with its object is
    // still filed under that object.
    int top = stack_.empty() ? -1 : stack_.back();
    if (run->kind == RUN_ELEMENT && run->IsTemplateRoot()) set_.templateRoot_ = run;
    // Asked once per run: each ask registers a lock's dependent files, and a
    // second would list every file twice.
    const bool startsObject = IsLockObjectStart(run, leaving, &set_.dependencies_);
    bool opened = false;
    bool closed = false;
    if (startsObject) {
      top = OpenObject(run);
      opened = true;
    } else if (IsLockObjectEnd(run, leaving)) {
      closed = CloseObject(run);
    }
    // Taken before either counter moves. A nested object takes the depth from 1 to 2, which
    // changes nothing here, so it starts no stretch of its own.
    const bool wasLocked = IsLocked();
    const bool editable = doc_.IsEditableRegionRun(run);
    if (startsObject || (editable && leaving)) {
      ++depth_;
    } else if (EndsLockedStretch(run, leaving, editable)) {
      --depth_;
    }
    const bool marker = IsTag(run, TAG_QV_BEGINLOCK) || IsTag(run, TAG_QV_ENDLOCK);
    if (IsTag(run, TAG_QV_BEGINLOCK)) ++lockRunDepth_;
    if (IsTag(run, TAG_QV_ENDLOCK)) --lockRunDepth_;
    const bool nowLocked = IsLocked();
    if (!wasLocked && nowLocked) {
      // Normally the lock markers are part of the locked stretch. In hold mode the stretch resumes
      // only after the end marker. With no marker or opening object, an editable region is being
      // left, and starting inside its end keeps its end tag locked.
      const int offset = marker   ? (holdMode_ ? kOffsetAfter : kOffsetBefore)
                         : opened ? kOffsetBefore
                                  : kOffsetInsideEnd;
      start_.Set(run, offset);
      hasStart_ = true;
    } else if (wasLocked && !nowLocked && hasStart_) {
      const int offset = marker   ? (holdMode_ ? kOffsetBefore : kOffsetAfter)
                         : closed ? kOffsetAfter
                                  : kOffsetInsideStart;
      RunPos end;
      end.Set(run, offset);
      AddRegion(end, top);
    }
  }

  // The tree as it stands: the document's own pointer may not be set yet.
  static Run* FindBody(Run* root) {
    for (Run* run = root->FirstChildRaw(); run;) {
      if (run->kind == RUN_ELEMENT && run->tag == TAG_BODY) return run;
      Run* child = run->IsContainer() && run->tag != TAG_HEAD ? run->FirstChildRaw() : nullptr;
      if (child) {
        run = child;
        continue;
      }
      while (run && run != root && !run->NextRaw()) run = run->parent;
      if (!run || run == root) break;
      run = run->NextRaw();
    }
    return nullptr;
  }

  static bool IsTag(const Run* run, int tag) { return run->kind == RUN_EMPTY_TAG && run->tag == tag; }

  // In hold mode everything between lock markers counts as unlocked, so a lock standing in free
  // content yields an object but no region.
  bool IsLocked() const { return depth_ > 0 && !(holdMode_ && lockRunDepth_ > 0); }

  bool EndsLockedStretch(const Run* run, bool leaving, bool editable) const {
    if (leaving && run->kind == RUN_ELEMENT && (run->IsTemplateRoot() || run->tag == TAG_QV_LIBITEM)) return true;
    return IsTag(run, TAG_QV_ENDLOCK) || (editable && !leaving);
  }

  int OpenObject(Run* run) {
    LockedObject object;
    RunPos before;
    before.Set(run, kOffsetBefore);
    object.range = RunRange(before, objectEnd_, 2);
    const char16_t* unremovable = run->GetAttribute(ATTR_UNREMOVABLE, u"", false);
    object.unremovable = IsTag(run, TAG_QV_BEGINLOCK) && unremovable && unremovable[0];
    set_.objects_.push_back(object);
    stack_.push_back(static_cast<int>(set_.objects_.size()) - 1);
    return stack_.back();
  }

  bool CloseObject(Run* run) {
    if (stack_.empty()) return false;
    set_.objects_[stack_.back()].range.end.Set(run, kOffsetAfter);
    stack_.pop_back();
    return true;
  }

  void AddRegion(const RunPos& end, int objectIndex) {
    LockedRegion region;
    region.range = RunRange(start_, end, 2);
    region.objectIndex = objectIndex;
    set_.regions_.push_back(region);
    // CheckEdit compares this count with removedCount to tell an object removed whole from one
    // removed in part.
    if (objectIndex >= 0 && objectIndex < static_cast<int>(set_.objects_.size()))
      ++set_.objects_[objectIndex].regionCount;
    hasStart_ = false;
  }

  LockedRegionSet& set_;
  CorvelDoc& doc_;
  const bool holdMode_;
  int depth_ = 0;
  int lockRunDepth_ = 0;
  RunPos start_;
  bool hasStart_ = false;
  RunPos objectEnd_;
  // Indices into objects_ rather than pointers, since the vector may reallocate as it grows.
  std::vector<int> stack_;
};

LockedRegionSet::LockedRegionSet(CorvelDoc& doc) : doc_(doc) { Rebuild(); }

// Drops the snapshots along with the regions and clears editPending_, so a CheckEdit that follows
// directly has nothing to compare. References and pointers into the old vectors are no longer
// valid.
void LockedRegionSet::Rebuild() {
  regions_.clear();
  objects_.clear();
  templateRoot_ = nullptr;
  body_ = nullptr;
  dependencies_ = TranslatorDependencies();
  editPending_ = false;
  LockedRegionBuilder(*this).Build();
}
