#include "script/api/workflow/script_workspace.h"

WorkflowNeighbours& GetWorkflowNeighbours() {
  static WorkflowNeighbours neighbours;
  return neighbours;
}

IScriptWorkspace* ActiveScriptWorkspace() {
  const auto find = GetWorkflowNeighbours().activeWorkspace;
  return find ? find() : nullptr;
}
