#include "shell/app/corvel_app.h"

#include "shell/app/idle/idle_bridges.h"

IMPLEMENT_DYNAMIC(CorvelApp, CWinApp)

CorvelApp::CorvelApp(LPCTSTR appName) : CWinApp(appName), neighbours_(&DefaultShellNeighbours()) {
  if (AfxGetApp() == this) InstallIdleBridges();
}

// Nodes still queued belong to handlers that live as long as the program;
// they are not walked here.
CorvelApp::~CorvelApp() {
  if (AfxGetApp() == this) RemoveIdleBridges();
  channel_.StopListening();
  delete urlObjectStore;
  for (CWnd* window : deferredWindows) pendingDestroy_.erase(window);
}

CorvelApp* GetCorvelApp() { return dynamic_cast<CorvelApp*>(AfxGetApp()); }
