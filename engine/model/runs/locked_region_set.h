// LockedRegionQueries: what the engine asks of the locked (non-editable)
// parts of a page made from a template, holding library items or translator
// locks. The templates subsystem answers with the page's built set.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/view_caret_places.h"

class LockedRegionQueries {
 public:
  virtual ~LockedRegionQueries() = default;

  // Moves the ends of the range out of locked regions: 0 unchanged, 1
  // changed, 3 impossible. The flags choose the direction; 0 throughout is
  // the plain clip.
  virtual int ClipRangeToEditable(RunRange* range, int direction, int flags1, int flags2, int flags3) = 0;
  // Moves the ends of a selection's range out of locked regions, leaving
  // each region on the side the selection moved to (the editing view's
  // validation codes: 1, 3, 5, 7 and 8 forward, 2, 4 and 6 backward, 0 a
  // placement): 0 unchanged, 1 moved, 2 no legal place. The view, when the
  // range is its selection's, tells where its items meet the caret. Sets
  // that know no direction give the plain clip.
  virtual int MoveRangeOutOfLockedRegions(RunRange* range, int code, const ViewCaretPlaces* view) {
    (void)code;
    (void)view;
    const int clipped = ClipRangeToEditable(range, 0, 0, 0, 0);
    return clipped == 3 ? 2 : clipped;
  }
  // Widens the range over every locked object it overlaps; true when it
  // changed.
  virtual bool ExtendRangeOverLockedObjects(RunRange* range) = 0;
  // Whether the set holds at least one locked object.
  virtual bool HasLockedObjects() const { return false; }
  // Whether the range meets a locked region; the regions met go to found
  // when it is given.
  virtual bool CollectIntersecting(const RunRange& range, std::vector<Run*>* found) const {
    (void)range;
    (void)found;
    return false;
  }
  bool RangeMeetsLockedRegion(const RunRange& range) const { return CollectIntersecting(range, nullptr); }
  // An end inside a locked object moves to the object's start, a start
  // inside one to its end; true when the range changed.
  virtual bool ClipRangeToLockedObjects(RunRange* range) const {
    (void)range;
    return false;
  }
  // Whether the range meets any locked object, also where the object's
  // content is editable.
  virtual bool RangeTouchesLockedObject(const RunRange& range) const {
    (void)range;
    return false;
  }
  // Whether the range is exactly one translator lock; with snap it takes the
  // lock's own ends.
  virtual bool FindLockedObjectAtRange(RunRange* range, bool snap) const {
    (void)range;
    (void)snap;
    return false;
  }
};
