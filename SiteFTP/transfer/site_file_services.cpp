/*
 * One slot, built on first use, holds whatever services object is installed just now.
 */
#include "SiteFTP/transfer/site_file_services.h"

template <>
ClientSlot<SiteFileServices>& InstalledSlot<SiteFileServices>() {
  static ClientSlot<SiteFileServices> slot;
  return slot;
}

SiteFileServices* GetSiteFileServices() { return InstalledSlot<SiteFileServices>().Installed(); }
