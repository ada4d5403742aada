// InvalidCharContext: finds character elements (B, I, FONT, A and the
// others) that enclose content they may not contain, such as a B around a P,
// and splits them so that none does: the B goes around the segments of content
// it may hold, and into the elements it may not hold where those can hold it
// (<b>x<p>y</p>z</b> becomes <b>x</b><p><b>y</b></p><b>z</b>).
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
class ICorvelRunFactory;

class InvalidCharContext {
 public:
  InvalidCharContext(const HTMLTagRules& rules, ICorvelRunFactory& factory);
  ~InvalidCharContext();
  InvalidCharContext(const InvalidCharContext&) = delete;
  InvalidCharContext& operator=(const InvalidCharContext&) = delete;

  // Records every element of the tag (INVALID_TAG_ID: of every character
  // tag) that lies in the range, or encloses one of its ends below the
  // enclosure stop tags, and holds content it may not contain. True when it
  // found any; widened is then the range grown over all of them, else the
  // range itself.
  bool FindInvalidRuns(const RunRange& range, RunRange& widened, int tagId);
  const std::vector<Run*>& Recorded() const { return recorded_; }

  // Splits the recorded elements; ends of the three ranges that named a
  // split element move to the segments. False when a segment cannot be made: the
  // tree is then valid but only partly repaired.
  bool Repair(RunRange& affected, RunRange& working, RunRange& result);

 private:
  struct Task {
    bool push;    // give target's content the formatting of source
    Run* target;  // the element to split, or the element to push into
    Run* source;  // the element whose clones do the formatting
  };

  bool Matches(const Run* run, int tagId) const;
  // Whether an element of tag holds, directly or inside character elements,
  // something tag may not contain.
  bool HoldsForbidden(int tag, const Run* element) const;
  bool Fits(int tag, const Run* child) const;
  void Record(Run* run);
  bool SplitElement(Run* element, std::vector<Task>& tasks, RunRange* ranges[3]);
  bool PushInto(Run* target, Run* source, std::vector<Task>& tasks);
  void FreeShells();

  const HTMLTagRules& rules_;
  ICorvelRunFactory& factory_;
  std::vector<Run*> recorded_;
  // Split elements left with no segment of their own, unlinked; clones of
  // them may still be needed, so they are freed at the end.
  std::vector<Run*> shells_;
};
