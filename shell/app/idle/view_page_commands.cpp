#include "shell/app/idle/view_page_commands.h"

#include "engine/model/positions/run_pos.h"
#include "engine/view/selection/view_gesture_services.h"
#include "engine/view/services/view_services.h"
#include "script/commands/command_map.h"
#include "script/commands/run_js_command.h"
#include "script/nodes/js_node_objects.h"

namespace {

// The range's runs ride through the command on rooted handles, so that a
// script that rebuilds part of the page hands back the runs that now stand
// for them, or none.
bool RunPageCommandKeeping(const char16_t* name, CorvelDoc* document, RunRange* keep) {
  if (!keep || !document) {
    RunJSCommandByName(CString(name), 0, nullptr);
    return false;
  }
  JSNodeCell* start = NewRootedJSNode(keep->start.run, document);
  JSNodeCell* end = NewRootedJSNode(keep->end.run, document);
  RunJSCommandByName(CString(name), 0, nullptr);
  Run* startRun = start ? ReleaseRootedJSNode(start) : nullptr;
  Run* endRun = end ? ReleaseRootedJSNode(end) : nullptr;
  if (!startRun || !endRun) return false;
  keep->start.run = startRun;
  keep->end.run = endRun;
  return true;
}

// A double click's editor command ("EditAnchor", "EditVyrel"): it ran when
// the command exists.
bool RunGestureCommand(CorvelView*, const char16_t* name) {
  const CString command(name);
  if (!FindJSCommand(command)) return false;
  RunJSCommandByName(command, 0, nullptr);
  return true;
}

}  // namespace

void InstallViewPageCommands() {
  GetViewServices().runPageCommand = &RunPageCommandKeeping;
  GetViewGestureServices().runPageCommand = &RunGestureCommand;
}
