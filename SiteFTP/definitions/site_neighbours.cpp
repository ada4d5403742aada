/*
 * Holds one process-wide slot for each service a site definition draws on, plus the flag for an
 * administration launch. A setter only stores the pointer it is given: it neither takes ownership
 * nor deletes the one it replaces. Whoever installs an object must therefore clear the slot with
 * null before destroying it.
 */
#include "SiteFTP/definitions/site_neighbours.h"

namespace {

// Nothing here locks, so installing and reading from different threads needs outside ordering.
PublishingServerDirectory* adminServers = nullptr;
SiteCacheManager* siteCache = nullptr;
AdminSettingsLoader* adminSettingsLoader = nullptr;
MessageStore* messageStore = nullptr;
SiteWorkspace* activeWorkspace = nullptr;
bool administrationLaunch = false;

}  // namespace

PublishingServerDirectory* GetPublishingServerDirectory() { return adminServers; }

void SetPublishingServerDirectory(PublishingServerDirectory* manager) { adminServers = manager; }

SiteCacheManager* GetSiteCacheManager() { return siteCache; }

void SetSiteCacheManager(SiteCacheManager* manager) { siteCache = manager; }

AdminSettingsLoader* GetAdminSettingsLoader() { return adminSettingsLoader; }

void SetAdminSettingsLoader(AdminSettingsLoader* loader) { adminSettingsLoader = loader; }

MessageStore* GetMessageStore() { return messageStore; }

void SetMessageStore(MessageStore* store) { messageStore = store; }

SiteWorkspace* GetActiveSiteWorkspace() { return activeWorkspace; }

void SetActiveSiteWorkspace(SiteWorkspace* workspace) { activeWorkspace = workspace; }

bool IsAdministrationLaunch() { return administrationLaunch; }

void SetAdministrationLaunch(bool on) { administrationLaunch = on; }
