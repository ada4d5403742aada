// The parts of the connection wizard that later subsystems supply: the FTP
// checks, and whether a publishing server answers at a "connect:" address.
#pragma once

#include "server/connect/wizard/site_wizard_host.h"

class ConnectionDiagnostics;

struct ConnectionWizardNeighbours {
  ConnectionDiagnostics* (*diagnostics)() = nullptr;
  ServerAddressProbe probeServerAddress = nullptr;
};

ConnectionWizardNeighbours& GetConnectionWizardNeighbours();
