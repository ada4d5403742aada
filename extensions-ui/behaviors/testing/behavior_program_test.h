// The running program for behavior tests. The program's exit takes the
// behavior controller down before the application goes; the fixture's exit
// does not, so it does so itself.
#pragma once

#include "engine/model/runs/run.h"
#include "extensions-ui/behaviors/behavior_palette_frame.h"
#include "testing/running_program.h"

class BehaviorProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    DestroyBehaviorPaletteFrame();
    RunningProgramTest::TearDown();
  }

  // The run or the first element below it, in document order, of the tag.
  static ::Run* FirstElement(::Run* run, int tag) {
    if (run->IsTagged() && run->tag == tag) return run;
    for (::Run* child = run->GetFirstChild(); child; child = child->GetNextSibling())
      if (::Run* found = FirstElement(child, tag)) return found;
    return nullptr;
  }
};
