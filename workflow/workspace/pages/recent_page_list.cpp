/*
 * Flattens the pages into title and address pairs, asking the site manager about each address to
 * choose its ending.
 */
#include "workflow/workspace/pages/recent_page_list.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"

namespace {

bool IsEditedDirectly(const CString& address) {
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  if (site != nullptr) return site->m_IsTemporary;
  // Reached only when no site holds the address, so a local file inside an ordinary site is still
  // browsed first.
  return address.Left(5).CompareNoCase(u"file:") == 0;
}

}  // namespace

std::vector<CString> RecentlyPublishedPageList(const std::vector<Workspace::LinkInfo>& pages) {
  std::vector<CString> list;
  list.reserve(pages.size() * 2);
  for (const Workspace::LinkInfo& page : pages) {
    list.push_back(page.title);
    list.push_back(page.address + (IsEditedDirectly(page.address) ? u"#edit" : u"#browse"));
  }
  return list;
}
