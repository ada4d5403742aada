// The application natives of the page workflow: whether a workflow action
// (edit, publish, send, cancel, take back, purge, tracking) is available
// for the page the workspace shows and running it, and the workspace's
// other operations on that page.
#pragma once

#include <span>

#include "script/runtime/js_api.h"

class IScriptWorkspace;

std::span<const JSFunctionSpec> WorkflowApplicationFunctions();

// The workspace processes the event with the other windows disabled and
// the page change scope open; the outcome goes to rval.
void RunWorkspaceEvent(IScriptWorkspace& workspace, int event, JS::MutableHandleValue rval);
