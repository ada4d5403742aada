/*
 * Finds a site by pointer identity, so an equal copy counts as not listed.
 */
#include "SiteFTP/definitions/sites/site_index.h"

#include "SiteFTP/definitions/site_list.h"

int IndexOfSite(const CSites& sites, const CSiteInfo* site) {
  if (!site) return -1;
  for (int i = 0; i < sites.GetCount(); ++i) {
    if (sites.GetAt(i) == site) return i;
  }
  return -1;
}
