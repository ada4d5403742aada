/*
 * Keeps one unowned pointer, so a window must register null before it is destroyed.
 */
#include "siteviews/map/site_map_site_window.h"

namespace {

SiteMapSiteWindow* registeredSiteMapWindow = nullptr;

}  // namespace

void SetSiteMapSiteWindow(SiteMapSiteWindow* window) { registeredSiteMapWindow = window; }

SiteMapSiteWindow* GetSiteMapSiteWindow() { return registeredSiteMapWindow; }
