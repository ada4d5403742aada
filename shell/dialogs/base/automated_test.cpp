/*
 * Keeps one process-wide flag that stays off until SetAutomatedTestRun changes it.
 */
#include "shell/dialogs/base/automated_test.h"

namespace {

bool& AutomatedTestRun() {
  static bool on = false;
  return on;
}

}  // namespace

bool IsAutomatedTestRun() { return AutomatedTestRun(); }
void SetAutomatedTestRun(bool on) { AutomatedTestRun() = on; }
