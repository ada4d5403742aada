// DeleteStepExtent: what one backspace or delete at a caret removes: one
// character, the white space a browser shows as one blank (one character in
// PRE), an image, a line break, a whole object or form control, or the
// boundary between two blocks (which the removal then joins). The walk goes
// from the caret towards the limit and stops once the step is decided; the
// answer is the range to hand to RemoveRangeContext.
#pragma once

#include <vector>

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
struct RunWalker;

class DeleteStepExtent {
 public:
  explicit DeleteStepExtent(const HTMLTagRules& rules) : rules_(rules) {}

  // Backspace: out runs from the extent to the caret. Always 1.
  int ExtendBackward(const RunPos& caret, const RunRange& limit, RunRange* out);
  // Delete: out runs from the caret to the extent. Always 1.
  int ExtendForward(const RunPos& caret, const RunRange& limit, RunRange* out);

 private:
  void SetUp(const RunPos& caret, bool forward);
  static int OnText(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnDirective(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnEmptyElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnObject(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int OnPassed(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  int Text(Run* run);
  int TextBackward(Run* run);
  int TextForward(Run* run);
  int Directive(Run* run);
  int EmptyElement(Run* run);
  int Object(Run* run, int leaving);
  int EnterElement(Run* run);
  bool EnterActiveContent(Run* run, int* result);
  int LeaveElement(Run* run);
  // Whether the walk may still take a character.
  bool MayTakeCharacter() const;
  bool NothingSet() const { return !taken_ && !edgePassed_ && !blockCrossed_; }
  bool IsOwnRun(const Run* run) const;
  bool IsInlineForWalk(const Run* run) const;
  // The SCRIPT of the active-content group the NOSCRIPT closes, or null.
  Run* ActiveContentScript(Run* noscript) const;
  void Walk(const RunRange& limit);
  // Past the run in the walk's direction (it is taken), short of it (it is
  // not), and inside its near and far edges.
  RunPos Past(Run* run) const { return RunPos{run, forward_ ? kOffsetAfter : kOffsetBefore}; }
  RunPos Short(Run* run) const { return RunPos{run, forward_ ? kOffsetBefore : kOffsetAfter}; }
  RunPos InsideNear(Run* run) const { return RunPos{run, forward_ ? kOffsetInsideStart : kOffsetInsideEnd}; }
  RunPos InsideFar(Run* run) const { return RunPos{run, forward_ ? kOffsetInsideEnd : kOffsetInsideStart}; }

  const HTMLTagRules& rules_;
  bool forward_ = false;
  RunPos origin_;
  RunPos extent_;
  bool begun_ = false;
  bool edgePassed_ = false;
  bool blockCrossed_ = false;
  bool taken_ = false;
  bool inlineNext_ = false;
  bool insidePre_ = false;
  std::vector<Run*> entered_;
};
