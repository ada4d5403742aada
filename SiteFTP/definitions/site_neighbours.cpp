#include "SiteFTP/definitions/site_neighbours.h"

namespace {

AdminServerManager* adminServers = nullptr;
SiteCacheManager* siteCache = nullptr;

}  // namespace

AdminServerManager* GetAdminServerManager() { return adminServers; }

void SetAdminServerManager(AdminServerManager* manager) { adminServers = manager; }

SiteCacheManager* GetSiteCacheManager() { return siteCache; }

void SetSiteCacheManager(SiteCacheManager* manager) { siteCache = manager; }
