// The parts of the connection wizard that later subsystems supply: the FTP
// checks, whether a publishing server answers at a "connect:" address, and
// the program's list of publishing servers, and the page the main window
// shows.
#pragma once

#include "server/connect/wizard/site_wizard_host.h"

class ConnectionDiagnostics;
class PublishingServerList;

struct ConnectionWizardNeighbours {
  ConnectionDiagnostics* (*diagnostics)() = nullptr;
  ServerAddressProbe probeServerAddress = nullptr;
  PublishingServerList* (*publishingServers)() = nullptr;
  WebBrowseDialog browseWeb = nullptr;
  // The page the main window shows, empty for one of the program's own.
  CString (*shownPageAddress)() = nullptr;
  // Whether the main window shows the program's welcome page.
  bool (*showsWelcomePage)() = nullptr;
  // The welcome page, built while the wizard runs over it, leaves out its
  // animation (nothing).
  void (*setWizardOverWelcomePage)(bool running) = nullptr;
};

ConnectionWizardNeighbours& GetConnectionWizardNeighbours();
