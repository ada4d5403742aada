// TagNestingState: the elements open at a place in the run tree, innermost
// last, and whether a tag may stand there. Editing code follows its walks with
// it (entering and leaving elements) and asks it before it places a run.
#pragma once

#include <vector>

#include "engine/model/names/tag_ids.h"

class HTMLTagRules;
struct Run;
struct RunPos;
struct RunRange;

// The tag a run is judged as when it is placed: {CDATA} for text, {ANY} for
// blank-only text, the tag of an element or empty element ({ANY} for a
// library item), the content tag of an element with generated children, else
// {ANY}.
int NestingTagOf(const HTMLTagRules& rules, const Run* run);

class TagNestingState {
 public:
  explicit TagNestingState(const HTMLTagRules* rules) : rules_(rules) {}

  const HTMLTagRules& Rules() const { return *rules_; }

  // The elements around a position, from the nearest element of the
  // outermost tag (or the top of the tree) inward. Untagged containers are
  // passed over.
  void Reset(const RunPos& pos, int outermostTag = TAG_HTML);
  void Reset(const RunRange& range, int outermostTag = TAG_HTML);
  // One open element of a tag that no run stands for (a context such as BODY).
  void ResetToTag(int tagId);
  void Clear() { open_.clear(); }

  // Opens the element of a run (its tag; {ANY} for an untagged container).
  // False when the state cannot grow.
  bool EnterElement(Run* run);
  bool EnterTag(int tagId);
  // Leaves the innermost element; with a run, only when that run is the
  // innermost element. False when nothing was left.
  bool LeaveElement(Run* run = nullptr);
  // Enters the element and keeps the run as the innermost open one.
  bool PushElement(Run* run) { return EnterElement(run); }

  // Whether the innermost element may hold the tag and no open element
  // excludes it. With no open element anything may stand.
  bool CanContain(int tagId) const;
  bool CanContainRun(const Run* run) const;
  // Whether an open element excludes the tag from everything inside it.
  bool IsExcludedChild(int tagId) const;

  int Depth() const { return static_cast<int>(open_.size()); }
  int InnermostTag() const { return open_.empty() ? INVALID_TAG_ID : open_.back().tag; }
  Run* InnermostRun() const { return open_.empty() ? nullptr : open_.back().run; }

  // The rules' block tags: elements around which the formatting state
  // merges its state.
  const int* BlockTags() const;
  // Whether the tag's elements take a CLASS attribute.
  bool IsClassHolder(int tagId) const;

 private:
  struct OpenElement {
    int tag;
    Run* run;
  };

  const HTMLTagRules* rules_;
  std::vector<OpenElement> open_;
  // Reset's walk up, kept for the next: editing resets at every run it wraps.
  std::vector<Run*> chain_;
};
