#include "shell/program/wiring/workspace_wiring.h"

#include <memory>

#include "engine/view/frame/corvel_frame.h"
#include "media/browser/tl_browser.h"
#include "script/api/application/tl_browser_class.h"
#include "script/api/templates/template_natives.h"
#include "script/api/workflow/script_workspace.h"
#include "shell/app/frames/document/frame_managers.h"
#include "shell/app/frames/document/welcome_page.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/program/wiring/workspace_script.h"
#include "workflow/workspace/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

namespace {

// A window the workspace cannot serve (no page-state machine, no editor
// frame, a workspace already) is left without one.
std::unique_ptr<FrameWorkspace> MakeWorkspace(CWnd* frame) {
  try {
    return std::make_unique<WorkspaceManager>(frame);
  } catch (const char16_t*) {
    return nullptr;
  } catch (const char*) {
    return nullptr;
  }
}

WorkspaceManager* ActiveWorkspace() {
  CorvelFrame* frame = GetActiveCorvelFrame();
  return frame ? dynamic_cast<WorkspaceManager*>(FindWorkspaceManager(frame->m_hWnd)) : nullptr;
}

// A script's navigation is the browser's own again.
void ClearWorkspaceNavigation() {
  if (WorkspaceManager* workspace = ActiveWorkspace()) workspace->ClearExternalOpenPending();
}

bool WorkspaceEditing() {
  const WorkspaceManager* workspace = ActiveWorkspace();
  return workspace && workspace->CurrentState() == kWorkspaceEdit;
}

}  // namespace

void WireWorkspace() {
  GetFrameManagerHooks().makeWorkspaceManager = MakeWorkspace;
  GetWelcomePageHooks().welcomePageURL = GetWelcomeFileURL;
  GetWorkflowNeighbours().activeWorkspace = ActiveWindowScriptWorkspace;
  GetTLBrowserNeighbours().clearWorkspaceNavigation = ClearWorkspaceNavigation;
  GetTemplateNeighbours().workspaceEditing = WorkspaceEditing;
}

void UnwireWorkspace() {
  GetFrameManagerHooks().makeWorkspaceManager = nullptr;
  GetWelcomePageHooks().welcomePageURL = nullptr;
  GetWorkflowNeighbours().activeWorkspace = nullptr;
  GetTLBrowserNeighbours().clearWorkspaceNavigation = nullptr;
  GetTemplateNeighbours().workspaceEditing = nullptr;
}
