/*
 * Keeps one process-wide, non-owning pointer to the installed views and answers a do-nothing set
 * while it is null.
 */
#include "SiteFTP/definitions/commands/site_views.h"

namespace {

SiteViews neutralViews;
SiteViews* installedViews = nullptr;

}  // namespace

SiteViews& GetSiteViews() { return installedViews ? *installedViews : neutralViews; }

SiteViews* SetSiteViews(SiteViews* views) {
  SiteViews* previous = installedViews;
  installedViews = views;
  return previous;
}
