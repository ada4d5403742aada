// What start-up asks of the site administration and the connection setup,
// which sit above the application: the check of each site against its
// server, and the offer to work offline when the machine has no
// connection. Each owner installs its slot; until then the answers of
// StartupServices stated there apply.
#pragma once

struct StartupSiteNeighbours {
  bool (*validateSite)(int index) = nullptr;
  void (*checkWorkOnline)() = nullptr;
};

StartupSiteNeighbours& GetStartupSiteNeighbours();
