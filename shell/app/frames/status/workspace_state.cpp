#include "shell/app/frames/status/workspace_state.h"

#include <map>

namespace {

std::map<HWND, WorkspaceManager*>& Managers() {
  static std::map<HWND, WorkspaceManager*> managers;
  return managers;
}

}  // namespace

void RegisterWorkspaceManager(HWND window, WorkspaceManager* manager) { Managers()[window] = manager; }

void UnregisterWorkspaceManager(HWND window) { Managers().erase(window); }

WorkspaceManager* FindWorkspaceManager(HWND window) {
  auto found = Managers().find(window);
  return found == Managers().end() ? nullptr : found->second;
}
