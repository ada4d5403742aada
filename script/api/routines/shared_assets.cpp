/*
 * Turns asset type words into codes and copies an asset from a site's live server to its local
 * copy, using the site manager to find the site by URL.
 */
#include "script/api/routines/shared_assets.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"

namespace {

// The live server and the local copy, as the site's locations are numbered.
constexpr int kLiveLocation = 1;
constexpr int kLocalLocation = 2;

}  // namespace

int AssetTypeCode(const CString& word) {
  if (word.CompareNoCase(u"library") == 0) return 1;
  if (word.CompareNoCase(u"image") == 0) return 2;
  if (word.CompareNoCase(u"vyrel") == 0) return 3;
  return 0;
}

int CopySharedAssetToSite(const CString& assetURL, CString& localPath) {
  localPath.Empty();
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* site = sites.GetSiteForURL(assetURL);
  if (!site) return 1;
  // The path is set before the copy runs, so the caller has it even when the copy's result is a
  // failure.
  site->URLToLocalPath(assetURL, localPath);
  // Both ends are named by the same URL; the two location numbers give the direction.
  return sites.CopyItem(assetURL, assetURL, kLiveLocation, kLocalLocation, true, false, false);
}
