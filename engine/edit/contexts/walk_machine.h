// The state machine of a range walk, shared by DocEditContext and
// BaseScanContext. Walk is either class: both name their walk fields and
// hooks alike; the class says how it splits text, resets the insertion
// position and whether a directive must have covered markup to be placed.
#pragma once

#include "engine/edit/contexts/edit_context.h"

template <class Walk>
struct WalkMachine {
  static void Install(RunWalker* walker) {
    for (int kind = RUN_TEXT; kind <= RUN_ELEMENT; ++kind) walker->callbacks[kind] = &VisitRun;
    walker->callbacks[RUN_OBJECT_ELEMENT] = &VisitObject;
  }

  static int WalkRange(Walk& w, RunWalker& walker) {
    RunRange& range = w.WalkRangeRef();
    if (RunPos::SameNormalized(range.start, range.end)) return w.OnEmptyRange();
    w.walkResult_ = walker.Walk(range, &w);
    return 1;
  }

  // Kinds 1 to 6. A library item is walked as an object. A text run that a
  // handler split is followed into its covered tail here: the walker would
  // come back to the head, which lies outside the range.
  static int VisitRun(RunWalker* walker, Run* run, int kind, int leaving, void* user) {
    if (IsLibraryItemRun(run)) return VisitObject(walker, run, kind, leaving, user);
    Walk& w = *static_cast<Walk*>(user);
    // The handler may free the run (an emptied container, merged text).
    const bool text = run->IsText();
    w.splitTail_ = nullptr;
    int result = w.Dispatch(run, leaving);
    if (!text || !w.splitTail_) return result;
    Run* current = run;
    while (result == kWalkRevisit) {
      if (w.splitTail_) current = w.splitTail_;
      w.splitTail_ = nullptr;
      result = w.Dispatch(current, leaving);
    }
    return result;
  }

  // Objects are never walked into: placed whole when the walker leaves them,
  // and a range that ends inside one stops the walk there.
  static int VisitObject(RunWalker*, Run* run, int, int leaving, void* user) {
    Walk& w = *static_cast<Walk*>(user);
    if (!leaving) return w.WalkRangeRef().end.IsWithin(run) ? kWalkStop : kWalkSkipChildren;
    return w.Dispatch(run, 0);
  }

  static int Dispatch(Walk& w, Run* run, int leaving) {
    switch (w.scanState_) {
      case SCAN_PLACE:
        w.stepResult_ = kWalkContinue;
        if (leaving) {
          if (!w.LeaveContainer(run)) Stop(w);
        } else {
          PlaceEntered(w, run);
        }
        break;
      case SCAN_SKIP:
        w.stepResult_ = kWalkContinue;
        if (!leaving && w.ShouldRestartAt(run, 0)) Switch(w, SCAN_RESTART);
        break;
      case SCAN_DETACHED:
        w.stepResult_ = kWalkContinue;
        if (leaving) {
          if (--w.walkDepth_ < 0) Switch(w, SCAN_RESUME_AFTER);
        } else if (w.ShouldResumeAt(run, 0)) {
          Switch(w, SCAN_RESUME);
        } else if (IsWalkedContainer(run)) {
          ++w.walkDepth_;
        }
        break;
      case SCAN_RESTART: Restart(w, run, leaving); break;
      case SCAN_REFUSED:
        w.copyDepth_ = 0;
        Switch(w, SCAN_SKIP);
        if (!w.OnRefused(run, leaving)) Stop(w);
        break;
      case SCAN_RESUME: Resume(w, run, leaving); break;
      case SCAN_RESUME_AFTER:
        w.stepResult_ = kWalkContinue;
        if (w.ShouldResumeAt(run, leaving)) {
          w.ResetInsertPos(RunPos{run, kOffsetInsideEnd});
          w.copyDepth_ = w.walkDepth_ = 0;
          w.scanState_ = SCAN_PLACE;
        } else {
          w.scanState_ = SCAN_SKIP;
        }
        if (!w.OnResumeAfter(run, leaving)) Stop(w);
        break;
      default: Stop(w); break;
    }
    return w.stepResult_;
  }

  // The leave step of a container at the insertion position.
  static void CloseContainer(Walk& w, Run* run) {
    BaseEditContext& context = w.Context();
    RunPos& insert = *context.InsertPosition();
    Run* copy = insert.run ? insert.GetContainer() : nullptr;
    if (copy && w.copyDepth_ > 0) context.MoveResultEndsToCopy(run, copy);
    --w.copyDepth_;
    --w.walkDepth_;
    if (w.copyDepth_ >= 0) {
      if (copy) {
        insert.Set(copy, kOffsetAfter);
        w.placement_.LeaveElement();
      }
    } else if (w.walkDepth_ < 0) {
      w.scanState_ = SCAN_REFUSED;
    } else {
      insert.Clear();
      w.copyDepth_ = 0;
      w.scanState_ = SCAN_DETACHED;
    }
  }

 private:
  static void Stop(Walk& w) {
    w.scanState_ = SCAN_STOPPED;
    w.stepResult_ = kWalkStop;
  }

  static void Switch(Walk& w, ScanState state) {
    w.scanState_ = state;
    w.stepResult_ = kWalkRevisit;
  }

  // Containers the walker goes into; objects and library items it passes
  // over whole, so they never come back as a leave.
  static bool IsWalkedContainer(const Run* run) {
    return run->IsContainer() && run->kind != RUN_OBJECT_ELEMENT && !IsLibraryItemRun(run);
  }

  // The characters of a text run that the walk range covers: the start
  // offset, and their number (0 when none).
  static int CoveredText(Walk& w, Run* run, int* start) {
    int count = 0;
    w.WalkRangeRef().OffsetsInRun(run, start, &count);
    const char16_t* chars = nullptr;
    return run->GetTextSpan(*start, &chars, count);
  }

  static void PlaceEntered(Walk& w, Run* run) {
    if (!w.CanPlace(run)) {
      Switch(w, SCAN_REFUSED);
      return;
    }
    int placed = 1;
    switch (run->kind) {
      case RUN_TEXT: {
        int start = 0;
        const int span = CoveredText(w, run, &start);
        if (span <= 0) return;
        if (start == 0 && run->TextLengthFrom(0) == span) {
          placed = w.PlaceText(run);
          break;
        }
        Run* tail = w.SplitCovered(run, start > 0 ? start : span);
        if (!tail) {
          Stop(w);
          return;
        }
        if (start > 0) w.splitTail_ = tail;
        w.stepResult_ = kWalkRevisit;
        return;
      }
      case RUN_DIRECTIVE:
        if (Walk::kTestsDirectiveSpan && !CoversMarkup(w, run)) return;
        placed = w.PlaceDirective(run);
        break;
      case RUN_EMPTY_TAG: placed = w.PlaceEmptyElement(run); break;
      case RUN_VERBATIM: placed = w.PlaceVerbatim(run); break;
      case RUN_CONTAINER:
      case RUN_ELEMENT: placed = IsLibraryItemRun(run) ? w.PlaceObject(run) : w.EnterContainer(run); break;
      case RUN_OBJECT_ELEMENT: placed = w.PlaceObject(run); break;
      default: break;
    }
    if (!placed) Stop(w);
  }

  static bool CoversMarkup(Walk& w, Run* run) {
    int start = 0;
    int count = 0;
    w.WalkRangeRef().OffsetsInRun(run, &start, &count);
    const char16_t* chars = nullptr;
    return run->GetMarkupTextSpan(start < 0 ? 0 : start, &chars, count) > 0;
  }

  static void Restart(Walk& w, Run* run, int leaving) {
    w.stepResult_ = kWalkContinue;
    Run* target = run;
    if (run->IsText()) {
      int start = 0;
      if (CoveredText(w, run, &start) <= 0) return;
      if (start > 0) {
        target = w.SplitCovered(run, start);
        if (!target) {
          Stop(w);
          return;
        }
        w.splitTail_ = target;
      }
    }
    w.ResetInsertPos(RunPos{target, leaving ? kOffsetInsideEnd : kOffsetBefore});
    w.copyDepth_ = w.walkDepth_ = 0;
    Switch(w, SCAN_PLACE);
    if (!w.OnRestart(target, leaving)) Stop(w);
  }

  static void Resume(Walk& w, Run* run, int leaving) {
    int start = 0;
    if (run->IsText()) CoveredText(w, run, &start);
    w.ResetInsertPos(run->IsText() ? RunPos{run, start} : RunPos{run, kOffsetBefore});
    w.copyDepth_ = 0;
    Switch(w, SCAN_PLACE);
    if (!w.OnResume(run, leaving)) Stop(w);
  }
};
