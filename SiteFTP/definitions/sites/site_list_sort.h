// The site list put in order by name, as the site bar lists it.
#pragma once

class CSites;

// Names are upper-cased a code point at a time and compared a code unit at
// a time; sites of equal names keep their order. The site list's current
// site and current server configuration stay on their sites.
void SortSitesByName(CSites& sites);
