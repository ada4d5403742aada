// The site views' dialogs that every site operation reaches without a site
// window: the one status dialog of long operations (made here at start-up,
// gone at exit) and the script's own status dialogs, the site error
// dialog, the transfers' yes-to-all question, the export choice and the
// site cache's scan window.
#pragma once

class SiteFileServices;

void WireSiteViews();
void UnwireSiteViews();
// The site's cloaking rules, link updates after moves and image link fixes.
SiteFileServices& ProgramSiteFiles();
