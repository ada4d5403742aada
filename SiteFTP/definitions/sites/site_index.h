// Where a site stands in the site list.
#pragma once

class CSites;
class CSiteInfo;

// The site's index in the list; -1 for none or a site not listed.
int IndexOfSite(const CSites& sites, const CSiteInfo* site);
