/*
 * Keeps one map from window to workspace for the whole process; it does not own the workspaces, so
 * each must be unregistered before it is destroyed.
 */
#include "shell/app/frames/status/workspace_state.h"

#include <map>

namespace {

std::map<HWND, FrameWorkspace*>& Managers() {
  static std::map<HWND, FrameWorkspace*> managers;
  return managers;
}

}  // namespace

void RegisterWorkspaceManager(HWND window, FrameWorkspace* manager) { Managers()[window] = manager; }

void UnregisterWorkspaceManager(HWND window) { Managers().erase(window); }

FrameWorkspace* FindWorkspaceManager(HWND window) {
  auto found = Managers().find(window);
  return found == Managers().end() ? nullptr : found->second;
}

HWND FindWorkspaceWindow(const FrameWorkspace* manager) {
  // The map is keyed by window, so finding a manager means walking it.
  for (const auto& [window, registered] : Managers())
    if (registered == manager) return window;
  return nullptr;
}
