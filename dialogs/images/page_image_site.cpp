/*
 * Answers the image write-back's questions about a page's site by forwarding them to the view's
 * file state manager and the site manager, turning failures into false.
 */
#include "dialogs/images/page_image_site.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "foundation/neighbours/neighbour_services.h"

namespace {

constexpr int kImageSiteLive = 1;
constexpr int kImageSiteLocal = 2;

}  // namespace

// On failure the output is emptied, not left as it was.
bool PageImageSite::GetPageAddress(CString* out) {
  FileStateManager* states = ServiceFileStateManagerFromFrame(ServiceViewFrameWindow(&view_));
  *out = states ? ServiceFileStateManagerGetURL(states, true) : CString();
  return !out->IsEmpty();
}

// The root is left untouched when no site serves the address.
bool PageImageSite::GetSiteRoot(const CString& address, CString* root) {
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (!site) return false;
  *root = site->GetRootURL();
  return true;
}

// A site manager exception counts as "not there", so callers need no handler.
bool PageImageSite::ItemExists(const CString& address, int location) {
  try {
    return CZSiteManager::GetInstance().ItemExists(address, location) != 0;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}

bool PageImageSite::CopyItem(const CString& address) {
  try {
    // Source and target are the same address; the two locations tell them apart.
    return CZSiteManager::GetInstance().CopyItem(address, address, kImageSiteLive, kImageSiteLocal, true, false,
                                                 false) == 1;
  } catch (const CZSiteManagerException&) {
    return false;
  }
}
