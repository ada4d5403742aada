/*
 * Keeps the installed server list as a plain pointer, not owned, and one shared callback set built
 * on first use.
 */
#include "server/connect/sites/site_list_servers.h"

namespace {
SiteListServers* installedSiteListServers = nullptr;
}  // namespace

SiteListServers* GetSiteListServers() { return installedSiteListServers; }
void SetSiteListServers(SiteListServers* servers) { installedSiteListServers = servers; }

SiteListNeighbours& GetSiteListNeighbours() {
  static SiteListNeighbours neighbours;
  return neighbours;
}
