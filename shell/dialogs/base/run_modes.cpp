/*
 * Holds two independent process-wide flags in a function-local static; both start false, so a
 * dialog asking before they are set sees an ordinary run.
 */
#include "shell/dialogs/base/run_modes.h"

namespace {

struct RunModes {
  bool automatedTest = false;
  bool launchAndAdminister = false;
};

RunModes& Modes() {
  static RunModes modes;
  return modes;
}

}  // namespace

bool IsAutomatedTestRun() { return Modes().automatedTest; }
void SetAutomatedTestRun(bool on) { Modes().automatedTest = on; }
bool IsLaunchAndAdministerRun() { return Modes().launchAndAdminister; }
void SetLaunchAndAdministerRun(bool on) { Modes().launchAndAdminister = on; }
