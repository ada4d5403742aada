// Turning the matched event sequences into change records grouped in regions.
#include "engine/model/diff/run_diff.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/locked_region_set.h"

namespace {

struct Region {
  RunDiffChange header;
  std::vector<RunDiffChange> changes;
};

bool IsTaggedKind(const Run* run) {
  return run->kind == RUN_ELEMENT || run->kind == RUN_EMPTY_TAG || run->kind == RUN_OBJECT_ELEMENT;
}

bool ChangesWholeBody(const Run* run) { return run->IsTagged() && (run->tag == TAG_BODY || run->IsTemplateMarkup()); }

Run* StretchEnd(Run* run) {
  if (run->kind == RUN_TEXT)
    while (Run* next = run->NextRaw()) {
      if (next->kind != RUN_TEXT) break;
      run = next;
    }
  return run;
}

// Elements that differ only in translated values.
int OnlyTranslationsDiffer(const Run* a, const Run* b) {
  AttrList la, lb;
  InternalTable ta, tb;
  la.CopyConstruct(a->attrs);
  lb.CopyConstruct(b->attrs);
  ta.CopyConstruct(a->internalAttrs);
  tb.CopyConstruct(b->internalAttrs);
  la.RemoveTranslatedValueAttrs();
  lb.RemoveTranslatedValueAttrs();
  ta.RemoveTranslations();
  tb.RemoveTranslations();
  const int equal = la.SameValues(lb) && ta.Equals(tb);
  la.Free();
  lb.Free();
  ta.Free();
  tb.Free();
  return equal;
}

class ChangeBuilder {
 public:
  ChangeBuilder(Run* body, LockedRegionQueries* locks) : body_(body), locks_(locks) {}

  Region* Current() { return current_ < 0 ? nullptr : &regions_[current_]; }

  Region& Open(const RunRange& range) {
    if (wholeBody_ || (held_ > 0 && current_ >= 0)) return regions_[current_];
    regions_.push_back({});
    regions_.back().header.type = kDiffRegion;
    regions_.back().header.range = range;
    current_ = static_cast<int>(regions_.size()) - 1;
    return regions_.back();
  }

  // The region becomes one over the whole BODY content; later changes join it.
  void SwitchToWholeBody() {
    if (wholeBody_) return;
    RunRange all;
    all.Set(body_, kOffsetInsideStart, body_, kOffsetInsideEnd, 2);
    Open(all);
    wholeBody_ = true;
  }

  // Moves the end out to the place unless the region already reaches it.
  void ExtendTo(const RunPos& end) {
    Region* region = Current();
    if (!region || wholeBody_ || region->header.range.ContainsPos(end)) return;
    region->header.range.end = end;
  }

  void Delete(Run* run) {
    Run* last = StretchEnd(run);
    if (ChangesWholeBody(run)) SwitchToWholeBody();
    Region* region = Current();
    const bool sibling = region && lastDeleted_ && lastDeleted_->NextRaw() == run && lastWasDelete_;
    if (!wholeBody_ && lockRegion_ >= 0 && regions_[lockRegion_].header.range.ContainsRun(run)) {
      current_ = lockRegion_;
      region = &regions_[lockRegion_];
    } else if (!sibling && !wholeBody_) {
      RunRange range(RunPos().Set(run, kOffsetBefore), RunPos().Set(last, kOffsetAfter), 2);
      const bool lockBegin = locks_ && run->kind == RUN_EMPTY_TAG && run->tag == TAG_QV_BEGINLOCK;
      if (lockBegin) locks_->ExtendRangeOverLockedObjects(&range);
      region = &Open(range);
      if (lockBegin) lockRegion_ = current_;
    } else {
      region = Current();
      ExtendTo(RunPos().Set(last, kOffsetAfter));
    }
    RunDiffChange change;
    change.type = kDiffDelete;
    change.runA = run;
    change.lastRun = last;
    region->changes.push_back(change);
    lastDeleted_ = last;
    lastWasDelete_ = true;
    lastInsertAt_.Clear();
  }

  // Inserts have regions of their own, apart from the deletes at the same
  // place: the two are paired as a replacement afterwards.
  void Insert(Run* run, const RunPos& at) {
    if (ChangesWholeBody(run)) SwitchToWholeBody();
    Region* region = Current();
    if (!wholeBody_ && !(held_ > 0 && region) && !(region && lastInsertAt_ == at)) region = &Open(RunRange(at, at, 2));
    RunDiffChange change;
    change.type = kDiffInsert;
    change.runA = run;
    change.position = at;
    region->changes.push_back(change);
    lastWasDelete_ = false;
    lastInsertAt_.Set(run, kOffsetAfter);
  }

  void AttributeChange(Run* oldRun, Run* newRun) {
    if (ChangesWholeBody(oldRun)) SwitchToWholeBody();
    const int endOffset = oldRun->IsContainer() ? kOffsetInsideStart : kOffsetAfter;
    const bool own = !wholeBody_ && !(held_ > 0 && Current());
    Region& region = Open(RunRange(RunPos().Set(oldRun, kOffsetBefore), RunPos().Set(oldRun, endOffset), 2));
    if (own) region.header.equal = OnlyTranslationsDiffer(oldRun, newRun);
    if (held_ > 0) CoverOldPlace(oldRun);
    RunDiffChange change;
    change.type = kDiffAttributes;
    change.runA = oldRun;
    change.runB = newRun;
    region.changes.push_back(change);
    lastWasDelete_ = false;
    lastInsertAt_.Clear();
  }

  // While held, every change joins the current region: the inside of an
  // inserted container goes with the insert of the container.
  void Hold() { ++held_; }
  void Unhold() { --held_; }

  // A matched run met inside inserted content whose content is unchanged:
  // the old run (with the text runs of its stretch) goes where its new copy
  // stands, and the copy goes.
  void Move(Run* oldRun, Run* newCopy) {
    RunPos at;
    at.Set(newCopy, kOffsetBefore);
    Run* last = StretchEnd(oldRun);
    for (Run* run = oldRun;; run = run->NextRaw()) {
      RunDiffChange insert;
      insert.type = kDiffInsert;
      insert.runA = run;
      insert.position = at;
      Add(insert);
      if (run == last) break;
    }
    RunDiffChange remove;
    remove.type = kDiffDelete;
    remove.runA = newCopy;
    remove.lastRun = StretchEnd(newCopy);
    Add(remove);
    CoverOldPlace(oldRun);
  }

  // A matched run met inside inserted content whose content changed: the old
  // run takes its new copy's place, and the changes inside it follow.
  void Replace(Run* oldRun, Run* newCopy) {
    RunDiffChange change;
    change.type = kDiffReplaceContainer;
    change.runA = oldRun;
    change.runB = newCopy;
    Add(change);
    CoverOldPlace(oldRun);
  }

  void Matched() {
    lastWasDelete_ = false;
    lastInsertAt_.Clear();
  }

  void Flatten(std::vector<RunDiffChange>* out) {
    out->clear();
    for (Region& region : regions_) {
      if (region.changes.empty()) continue;
      region.header.changeCount = static_cast<int>(region.changes.size());
      region.header.regionIndex = static_cast<int>(out->size());
      out->push_back(region.header);
      out->insert(out->end(), region.changes.begin(), region.changes.end());
    }
  }

 private:
  void Add(const RunDiffChange& change) {
    Current()->changes.push_back(change);
    lastWasDelete_ = false;
    lastInsertAt_.Clear();
  }

  // The region must take in the place a run moves away from.
  void CoverOldPlace(Run* oldRun) { ExtendTo(RunPos().Set(StretchEnd(oldRun), kOffsetAfter)); }

  Run* body_;
  LockedRegionQueries* locks_;
  int held_ = 0;
  int lockRegion_ = -1;  // the region widened over a deleted locked object
  std::vector<Region> regions_;
  int current_ = -1;
  bool wholeBody_ = false;
  Run* lastDeleted_ = nullptr;
  bool lastWasDelete_ = false;
  RunPos lastInsertAt_;
};

bool SameDirectiveKind(const Run* a, const Run* b) {
  return a && b && a->kind == RUN_DIRECTIVE && b->kind == RUN_DIRECTIVE && a->tag == b->tag;
}

// A delete region at the place where an insert region starts is a
// replacement: its equal flag tells the document so. A server block replaced
// by one of the same kind is the same markup in substance, so neither side is
// reformatted.
void MarkReplacements(std::vector<RunDiffChange>& changes) {
  struct InsertStart {
    RunPos start;
    int region;
  };
  std::vector<InsertStart> insertStarts;
  const int count = static_cast<int>(changes.size());
  for (int i = count - 1; i >= 0; --i) {
    RunDiffChange& region = changes[i];
    if (region.type != kDiffRegion || i + 1 >= count) continue;
    RunPos start = region.range.start;
    start.Normalize();
    const RunDiffChange& first = changes[i + 1];
    if (first.type == kDiffInsert) {
      insertStarts.push_back({start, i});
      continue;
    }
    if (first.type != kDiffDelete) continue;
    for (const InsertStart& insert : insertStarts) {
      if (!(insert.start == start)) continue;
      region.equal = 1;
      RunDiffChange& inserted = changes[insert.region];
      if (region.changeCount == 1 && inserted.changeCount == 1 &&
          SameDirectiveKind(first.runA, changes[insert.region + 1].runA))
        inserted.equal = 1;
      break;
    }
  }
}

}  // namespace

int RunDiff::Compute(RunRange* changed, std::vector<RunDiffChange>* changes, IRunDiffDocument* document) {
  changes->clear();
  if (old_.empty() || new_.empty()) return 0;
  NestedWalkModeScope sourceOnly(0);
  HashAll(old_, oldTable_);
  HashAll(new_, newTable_);
  newPosition_.assign(kTableSize, -1);
  for (int k = 0; k < kTableSize; ++k) oldTable_[k] &= newTable_[k];
  for (int j = 0; j < static_cast<int>(new_.size()); ++j)
    if (oldTable_[-new_[j].word] == 1) newPosition_[-new_[j].word] = j;
  MatchContainers();
  MatchLeaves();
  Extend();
  LockedRegionQueries* locks = document ? document->GetLockedRegions() : nullptr;
  if (locks) UnmatchHalfMatchedLocks();
  UnmatchInsideUnmatched();
  if (!FindChangedRange(changed)) return 0;
  SetSameFlags();

  Run* body = document ? document->GetBody() : nullptr;
  ChangeBuilder builder(body ? body : oldRoot_, locks);
  const int oldCount = static_cast<int>(old_.size());
  for (int i = 0; i < oldCount; ++i) {
    const Item& item = old_[i];
    const bool leaving = item.other >= 0 && item.other < i;
    if (item.word < 0 && !leaving) {
      builder.Delete(item.run);
      if (item.other > i) i = item.other;
    } else if (item.word >= 0) {
      builder.Matched();
    }
  }
  RunPos insertAt;
  insertAt.Set(oldRoot_, kOffsetInsideStart);
  bool afterChange = false;
  // Containers walked otherwise than their surroundings: an inserted one,
  // inside which matched runs move in, and a matched run that took its new
  // copy's place there, inside which changes are made as anywhere else.
  struct Frame {
    int leaving;
    bool inserted;
    Run* oldRun;  // the run that took the copy's place; none when inserted
  };
  std::vector<Frame> frames;
  const int newCount = static_cast<int>(new_.size());
  for (int j = 0; j < newCount; ++j) {
    const Item& item = new_[j];
    Run* partner = item.word >= 0 ? old_[item.word].run : nullptr;
    if (!frames.empty() && frames.back().leaving == j) {
      const Frame frame = frames.back();
      frames.pop_back();
      if (frames.empty()) builder.Unhold();
      insertAt.Set(frame.oldRun ? frame.oldRun : item.run, kOffsetAfter);
      afterChange = !frame.oldRun;
      continue;
    }
    if (!frames.empty() && frames.back().inserted) {
      // New content stays where it is; matched runs come in from the old tree.
      if (!partner || (item.other >= 0 && item.other < j)) continue;
      if (partner->diffSame && item.run->diffSame) {
        builder.Move(partner, item.run);
        if (item.other > j) j = item.other;
        continue;
      }
      builder.Replace(partner, item.run);
      if (IsTaggedKind(partner) && !partner->diffAttrsEqual) builder.AttributeChange(partner, item.run);
      if (item.other > j) {
        frames.push_back({item.other, false, partner});
        insertAt.Set(partner, kOffsetInsideStart);
      }
      continue;
    }
    if (item.word < 0) {
      if (item.run->kind == RUN_TEXT) {
        for (Run* r = item.run; r && r->kind == RUN_TEXT; r = r->NextRaw())
          builder.Insert(r, insertAt), insertAt.Set(r, kOffsetAfter);
      } else {
        builder.Insert(item.run, insertAt);
        insertAt.Set(item.run, kOffsetAfter);
        if (item.other > j) {
          if (frames.empty()) builder.Hold();
          frames.push_back({item.other, true, nullptr});
        }
      }
      afterChange = true;
      continue;
    }
    const bool leaving = item.other >= 0 && item.other < j;
    if (leaving) {
      if (afterChange) builder.ExtendTo(RunPos().Set(partner, kOffsetInsideEnd));
      insertAt.Set(partner, kOffsetAfter);
    } else {
      if (IsTaggedKind(partner) && !partner->diffAttrsEqual) {
        builder.AttributeChange(partner, item.run);
      } else {
        if (afterChange) builder.ExtendTo(RunPos().Set(partner, kOffsetBefore));
        builder.Matched();
      }
      insertAt.Set(item.other > j ? partner : StretchEnd(partner), item.other > j ? kOffsetInsideStart : kOffsetAfter);
    }
    afterChange = false;
  }
  builder.Flatten(changes);
  MarkReplacements(*changes);
  return changes->empty() ? 0 : 1;
}
