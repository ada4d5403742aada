/*
 * Puts the site list in name order by moving the sites within the list itself. The order is first
 * worked out on upper-cased names paired with pointers; then each misplaced site is taken out and
 * put in at its index.
 */
#include "SiteFTP/definitions/sites/site_list_sort.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/sites/site_index.h"
#include "platform/base/strings/chartype.h"

namespace {

std::u16string UpperSiteName(const CString& name) {
  std::u16string upper(name.View());
  pl::UpperInPlace(upper.data(), upper.size());
  return upper;
}

}  // namespace

void SortSitesByName(CSites& sites) {
  std::vector<std::pair<std::u16string, CSiteInfo*>> order;
  for (int i = 0; i < sites.GetCount(); ++i)
    order.emplace_back(UpperSiteName(sites.GetAt(i)->m_SiteName), sites.GetAt(i));
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Held as pointers because the moves make both indexes stale; an index outside the list gives
  // null and is left as it is.
  CSiteInfo* current = sites.GetAt(sites.m_CurrentSite);
  CSiteInfo* currentServer = sites.GetAt(sites.m_CurrentServerConfiguration);
  bool moved = false;
  // Places before i are settled, so a misplaced site comes from further back: c, b, a becomes a,
  // c, b and then a, b, c.
  for (int i = 0; i < static_cast<int>(order.size()); ++i) {
    CSiteInfo* site = order[static_cast<size_t>(i)].second;
    if (sites.GetAt(i) == site) continue;
    // Taken out and put back by the pointer: the recent sites keep the name.
    sites.InsertSiteAt(i, sites.RemoveSite(site));
    moved = true;
  }
  if (!moved) return;
  if (current) sites.m_CurrentSite = IndexOfSite(sites, current);
  if (currentServer) sites.m_CurrentServerConfiguration = IndexOfSite(sites, currentServer);
}
