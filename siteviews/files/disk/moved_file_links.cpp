#include "siteviews/files/disk/moved_file_links.h"

#include <algorithm>
#include <map>

#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/site_file_services.h"

namespace {

CSiteInfo* SiteOfMovedFile(const CString& oldPath) {
  CSites& sites = CSites::Get();
  if (CSiteInfo* current = sites.GetCurrentSite()) return current;
  // The lookup by path passes over the site a site window last chose, as
  // if that one had been asked first; here it counts like any other.
  const int chosen = sites.m_CurrentSite;
  sites.m_CurrentSite = -1;
  CSiteInfo* site = sites.FindSiteByLocalPath(oldPath);
  sites.m_CurrentSite = chosen;
  return site;
}

}  // namespace

void OfferLinkUpdateOfMoves(const std::vector<CString>& movedPairs) {
  SiteFileServices* services = GetSiteFileServices();
  if (!services) return;
  // One update per site, in the order the sites were first met.
  std::vector<CSiteInfo*> order;
  std::map<CSiteInfo*, MovedSitePaths> moves;
  for (size_t i = 0; i + 1 < movedPairs.size(); i += 2) {
    CSiteInfo* site = SiteOfMovedFile(movedPairs[i]);
    if (!site) continue;
    if (std::find(order.begin(), order.end(), site) == order.end()) order.push_back(site);
    moves[site].oldPaths.Add(movedPairs[i]);
    moves[site].newPaths.Add(movedPairs[i + 1]);
  }
  for (CSiteInfo* site : order) {
    SiteOfMovedFiles owner(site);
    services->UpdateLinksForMovedFiles(&owner, moves[site]);
  }
}

void OfferLinkUpdateOfRename(const CString& oldPath, const CString& newPath) {
  if (CSiteInfo* site = SiteOfMovedFile(oldPath)) SiteMgr::UpdateLinksAfterRename(oldPath, newPath, site);
}
