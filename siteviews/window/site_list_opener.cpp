/*
 * Keeps one process-wide function pointer, null until set, which the setter overwrites and the
 * getter hands out.
 */
#include "siteviews/window/site_list_opener.h"

namespace {

SiteListOpener& InstalledSiteListOpener() {
  static SiteListOpener opener = nullptr;
  return opener;
}

}  // namespace

SiteListOpener GetSiteListOpener() { return InstalledSiteListOpener(); }

void SetSiteListOpener(SiteListOpener opener) { InstalledSiteListOpener() = opener; }
