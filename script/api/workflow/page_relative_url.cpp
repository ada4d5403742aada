/*
 * Rewrites an address relative to the active page when both belong to the same site, and otherwise
 * hands it back as it came. The site check comes first, then the URI library works out the path.
 */
#include "script/api/workflow/page_relative_url.h"

#include <string>

#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"

CString MakeURLRelativeToPage(const CString& chosen) {
  FileStateManager* page = FileStateManager::GetActive();
  if (!page) return chosen;
  const CString pageURL = page->GetURL(false, false);
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* site = pageURL.IsEmpty() ? nullptr : sites.GetSiteForURL(pageURL);
  // Both lookups must give the same site object.
  if (!site || sites.GetSiteForURL(chosen) != site) return chosen;
  return RelativeToPage(chosen, pageURL);
}

CString RelativeToPage(const CString& address, const CString& pageURL) {
  QVVerIR::URI target(pl::ToUtf8(address.View()));
  const QVVerIR::URI base(pl::ToUtf8(pageURL.View()));
  if (target.IsEmpty() || base.IsEmpty() || target.IsRelative() || !target.MakeRelativeURI(base, true)) {
    return address;
  }
  const std::string relative = target.ToString();
  // An empty result would be no usable link, so the full address is kept.
  return relative.empty() ? address : CString(pl::FromUtf8(relative));
}
