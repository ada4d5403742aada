// RunPos and RunRange: a place in the run tree (a run and an offset) and two
// places with a type (0 no range, 1 or 2 a range; the engine makes 2). Both
// are plain values, copied freely; they neither keep runs alive nor hear of
// their removal, so code that removes a run moves the positions on it first.
//
// Offsets: in a text run 0 to length, -1 at the end; on a directive, empty
// tag or verbatim run 0 before it and -1 after it (a directive also takes
// character offsets into its markup); on a container 0 before it, 1 inside at
// its start, 0x7fffffff inside at its end and -1 after it.
#pragma once

#include "engine/model/runs/run.h"

class HTMLTagRules;
class SelectionState;
class StyleLookupTable;

struct RunPos {
  Run* run = nullptr;
  int offset = 0;

  RunPos& Set(Run* r, int off) {
    run = r;
    offset = off;
    return *this;
  }
  void SetOffset(int off) { offset = off; }
  void Assign(const RunPos& other) { *this = other; }
  void CopyConstruct(const RunPos& other) { *this = other; }
  void Clear() { Set(nullptr, 0); }
  bool operator==(const RunPos&) const = default;

  // The offset with the end forms resolved: -1 in a text run becomes its
  // length, 0x7fffffff in a container without children becomes 1.
  int EffectiveOffset() const;
  // The offset with the start forms resolved towards the end: the end of a
  // text or directive becomes -1, 1 in a container without children becomes
  // 0x7fffffff.
  int ForwardOffset() const;

  // ---- one step (navigation follows NestedWalkMode) ----
  // A run without a parent has only its own before and after forms, which
  // these keep.
  void SetAfterRun(Run* r);
  void SetBeforeRun(Run* r);
  // Text is stepped over whole.
  void MoveForward();
  void MoveBackward();
  void MoveToReplacement(Run* r, Run* replacement);
  void AdjustForSplit(Run* r, Run* newRun, int splitLength, bool inclusive);

  // ---- containers and ancestors ----
  // A container run itself for its inside offsets, otherwise the run's parent.
  Run* GetContainer() const;
  Run* GetTopContainer() const;
  // 1 when r is the container, 2 its parent, ...; 0 when r is not above.
  int IsWithin(const Run* r) const;
  Run* GetEnclosingElement() const;
  // With mapped set, tags of added tag specifications compare as the
  // standard tag they behave as.
  Run* FindEnclosingTag(int tag, bool mapped) const;
  Run* FindEnclosingTagInSet(const int* idList, bool mapped) const;
  // None when an element whose tag is in the stop list comes first.
  Run* FindEnclosingTagBefore(int tag, const int* stopList) const;
  Run* FindEnclosingObjectTag(int tag) const;

  // ---- canonical forms ----
  // Leans backward: the place named as after something (a text offset, -1,
  // or (container, 1) at a container's start).
  void Normalize();
  // Leans forward: the place named as before something (a text offset below
  // the length, 0, or (container, 0x7fffffff)).
  void NormalizeForward();
  void SkipBlankText();
  void SkipBlankTextForward();
  static bool SameNormalized(const RunPos& a, const RunPos& b);

  // ---- edges of inline elements ----
  // Moves out of the ends (starts) of inline elements over blank text; true
  // when it then stands inside the end (start) of an element of the rules'
  // container list.
  bool SkipInlineEndsForward(const HTMLTagRules& rules);
  bool SkipInlineStartsBackward(const HTMLTagRules& rules);
};

struct RunRange {
  RunPos start;
  RunPos end;
  int type = 0;

  RunRange() = default;
  explicit RunRange(int rangeType) : type(rangeType) {}
  RunRange(const RunPos& from, const RunPos& to, int rangeType) : start(from), end(to), type(rangeType) {}
  void CopyConstruct(const RunRange& other) { *this = other; }
  void Assign(const RunRange& other) { *this = other; }
  void ConstructFromPositions(const RunPos& from, const RunPos& to, int rangeType) {
    SetPositions(from, to, rangeType);
  }
  void SetPositions(const RunPos& from, const RunPos& to, int rangeType) {
    start = from;
    end = to;
    type = rangeType;
  }
  void Set(Run* startRun, int startOffset, Run* endRun, int endOffset, int rangeType) {
    start.Set(startRun, startOffset);
    end.Set(endRun, endOffset);
    type = rangeType;
  }
  // (first, 0) to (last, -1), type 2.
  void SetRunSpan(Run* first, Run* last) { Set(first, kOffsetBefore, last, kOffsetAfter, 2); }
  void SetEnd(const RunPos& to) { end = to; }
  void SetEndRunOffset(Run* r, int off) { end.Set(r, off); }
  void SetType(int rangeType) { type = rangeType; }
  bool operator==(const RunRange&) const = default;

  // ---- tests (types 1 and 2 alike) ----
  bool Equals(const RunRange& other) const { return *this == other; }
  bool Differs(const RunRange& other) const { return !(*this == other); }
  bool IsCollapsed() const { return type != 0 && start == end; }
  bool IsNonEmpty() const { return type != 0 && !(start == end); }
  bool IsValid() const;

  // ---- offsets within one run ----
  // The start's effective offset when it lies in r, else 0.
  int StartOffsetIn(const Run* r) const;
  // The end's effective offset when it lies in r, else -1.
  int EndOffsetIn(const Run* r) const;
  // count is -1 when the range does not end in r.
  void OffsetsInRun(const Run* r, int* startOffset, int* count) const;

  // Before r is removed: a start on it goes before it, an end after it.
  void MoveOffRun(Run* r);

  // ---- containment (walks of the range) ----
  bool ContainsRun(Run* r) const;
  // Empty tags and elements only.
  bool ContainsTag(int tag) const;
  bool ContainsPos(const RunPos& pos) const;

  // This range becomes the span of both (gap included); unchanged when the
  // comparison runs out of memory.
  void Merge(const RunRange& other);
  // Moves the ends over the tags of elements whose tags were implied.
  void SkipImpliedTags();

  // ---- object selections ----
  // The selection state of the one run the range selects: with mode set the
  // state the run's selection data stores, else its active state.
  SelectionState* GetObjectSelectionData(int mode) const;
  // Whether that state has parts selected (0 without one).
  int QuerySelectedObject(int mode) const;

  // ---- nested trees ----
  // Brings the ends out of nested trees before a source edit; sets
  // NestedWalkMode to 0 and leaves it so. 1 when an end moved.
  int PrepareForEdit();
  // The reverse, for work on the rendered tree; sets NestedWalkMode to 1.
  int EnterNestedTrees();

  // ---- range utilities for editing ----
  bool IsReversed() const;
  bool IsInlineOnly() const;
  bool HasNonFormattingContent(const HTMLTagRules& rules, StyleLookupTable* styles) const;
  // 2 with out set when content was found; otherwise the walk's result with
  // out at the range's start.
  int FirstContentPos(RunPos* out, const HTMLTagRules& rules) const;
};
