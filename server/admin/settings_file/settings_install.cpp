/*
 * Ownership passes to the site first, and the index page names and editable folders are then
 * copied out of the settings it holds; a null pointer changes nothing.
 */
#include "server/admin/settings_file/settings_install.h"

#include "SiteFTP/definitions/site_info.h"
#include "server/admin/records/group_settings.h"

void InstallSiteSettings(CSiteInfo& site, std::unique_ptr<CZAdminSettings> settings) {
  if (!settings) return;
  // Bound before the move, which empties the pointer but leaves the object where it is.
  const CZAdminSettings& installed = *settings;
  site.SetAdminSettings(std::move(settings));
  ApplySiteSettings(site, installed);
}

void ApplySiteSettings(CSiteInfo& site, const CZAdminSettings& settings) {
  site.hasSharedSettings = true;
  site.indexFileNames = settings.index_files;
  site.editableFolders.clear();
  bool found = false;
  if (const CZGroupSettings* role = settings.FindGroup(site.m_GroupName, found); role && found)
    site.editableFolders = role->GetEditableFolders(true);
}
