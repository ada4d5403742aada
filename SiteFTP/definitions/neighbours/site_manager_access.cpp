/*
 * Keeps one process-wide access pointer, null until set, so callers check it before use.
 */
#include "SiteFTP/definitions/neighbours/site_manager_access.h"

namespace {

SiteManagerAccess* installedSiteManagerAccess = nullptr;

}  // namespace

SiteManagerAccess* GetSiteManagerAccess() { return installedSiteManagerAccess; }
void SetSiteManagerAccess(SiteManagerAccess* access) { installedSiteManagerAccess = access; }
