// What start-up asks of the site administration and the connection setup,
// which sit above the application: the check of each site against its
// server, the offer to work offline when the machine has no connection,
// and the import of a connection key. Each owner installs its slot; until then the answers of
// StartupServices stated there apply.
#pragma once

#include "platform/base/strings/cstring.h"

struct StartupSiteNeighbours {
  bool (*validateSite)(int index) = nullptr;
  void (*checkWorkOnline)() = nullptr;
  // A connection key opened: with a password imported silently (the new
  // site's index, or -1), without one through the import dialog (-1).
  int (*importConnectionKey)(const CString& path, const CString& password) = nullptr;
};

StartupSiteNeighbours& GetStartupSiteNeighbours();
