// One keyboard motion as a selection step of the page's history: opened
// before the move, closed with the range it ended at, named by the script
// call that repeats it.
#pragma once

class CorvelDoc;
class CorvelView;
class ViewSelectionController;

class MotionStep {
 public:
  // Nothing is recorded without record or without an opcode.
  MotionStep(CorvelView* view, ViewSelectionController& selection, int opcode, int count, bool record);
  ~MotionStep();
  MotionStep(const MotionStep&) = delete;
  MotionStep& operator=(const MotionStep&) = delete;

 private:
  CorvelDoc* doc_;
  ViewSelectionController& selection_;
  bool open_ = false;
};
