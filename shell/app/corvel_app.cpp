/*
 * Builds and tears down the application object and looks it up. Only the object that AfxGetApp
 * returns installs the program-wide hooks, and the destructor takes them out in reverse order.
 */
#include "shell/app/corvel_app.h"

#include "foundation/markup_lexing/entity_encoder.h"
#include "platform/base/threads/thread.h"
#include "shell/app/crash/crash_dump.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/idle/idle_bridges.h"
#include "shell/app/services/app_service_slots.h"
#include "shell/app/services/panel_service_slots.h"
#include "shell/app/startup/script_window_commands.h"
#include "shell/controls/panels/manager/floater_manager.h"

IMPLEMENT_DYNAMIC(CorvelApp, CWinApp)

CorvelApp::CorvelApp(LPCTSTR appName)
    : CWinApp(appName),
      neighbours_(&DefaultShellNeighbours()),
      services_(&DefaultAppServices()),
      memorySource_(&SystemMemoryStatus()),
      threadId_(::GetCurrentThreadId()),
      startup_(&DefaultStartupServices()) {
  if (AfxGetApp() == this) {
    InstallIdleBridges();
    InstallAppServiceSlots();
    InstallPanelServiceSlots();
    InstallMessageBoxHandler();
    InstallScriptWindowCommands();
  }
}

// Nodes still queued belong to handlers that live as long as the program;
// they are not walked here; the application's own pending warning is.
CorvelApp::~CorvelApp() {
  // From a destructor this call reaches CorvelApp's own RemoveIdleHandler, even if a derived class
  // overrides it.
  if (lowMemoryNode != nullptr) RemoveIdleHandler(lowMemoryNode);
  if (AfxGetApp() == this) {
    RemoveCrashHandler();
    RemoveScriptWindowCommands();
    RemoveMessageBoxHandler();
    RemovePanelServiceSlots();
    RemoveAppServiceSlots();
    RemoveIdleBridges();
  }
  channel_.StopListening();
  delete urlObjectStore;
}

// A manager held before is deleted here, which needs the complete type; the header only
// forward-declares it.
void CorvelApp::SetFrameManager(std::unique_ptr<CorvelFrameManager> manager) { frameManager_ = std::move(manager); }

// Null when no application object exists, and also when the current one is of another class.
CorvelApp* GetCorvelApp() { return dynamic_cast<CorvelApp*>(AfxGetApp()); }
