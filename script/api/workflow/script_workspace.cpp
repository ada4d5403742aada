/*
 * Keeps the one process-wide table of workflow callbacks and finds the active workspace through
 * it, answering null while no lookup is installed.
 */
#include "script/api/workflow/script_workspace.h"
#include "foundation/neighbours/empty_slot.h"

WorkflowNeighbours& GetWorkflowNeighbours() {
  static WorkflowNeighbours neighbours;
  return neighbours;
}

IScriptWorkspace* ActiveScriptWorkspace() {
  const auto find = GetWorkflowNeighbours().activeWorkspace;
  // Without workspaces none is active.
  if (!find) NoteEmptySlot("WorkflowNeighbours.activeWorkspace");
  return find ? find() : nullptr;
}
