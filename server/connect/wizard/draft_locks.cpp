/*
 * Walks the drafts that the site manager lists for the site and, for each, takes the live lock,
 * then drops the local lock and takes it again under the site's current alias and e-mail.
 */
#include "server/connect/wizard/draft_locks.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/locations/location_base.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"

void RetakeDraftLocks(CSiteInfo& site) {
  CZSiteManager& manager = CZSiteManager::GetInstance();
  CZFolderList drafts;
  CZSiteManager::ListSiteDrafts(&site, drafts);
  for (const CZSubmittedFile& draft : drafts) {
    try {
      CString name = site.m_UserAlias;
      CString email = site.m_EmailAddress;
      manager.LockItem(draft.url, kLocationLive, name, email);
      manager.UnlockItem(draft.url, kLocationLocal, CString(), true);
      // Filled again from the site, so the local lock does not depend on what the first call left
      // in them.
      name = site.m_UserAlias;
      email = site.m_EmailAddress;
      manager.LockItem(draft.url, kLocationLocal, name, email);
    } catch (const CZSiteManagerException&) {
      // A draft whose lock cannot be moved keeps the one it has; the others still move.
    }
  }
}
