#include "siteviews/files/site_window_link.h"

namespace {
SiteWindowLink* installedSiteWindowLink = nullptr;
}  // namespace

SiteWindowLink* SetSiteWindowLink(SiteWindowLink* link) {
  SiteWindowLink* former = installedSiteWindowLink;
  installedSiteWindowLink = link;
  return former;
}

SiteWindowLink* CurrentSiteWindowLink() { return installedSiteWindowLink; }

SiteOperationScope::SiteOperationScope()
    : link_(installedSiteWindowLink), entered_(!link_ || link_->SetOperationInProgress(true)) {}

SiteOperationScope::~SiteOperationScope() {
  if (link_ && entered_) link_->SetOperationInProgress(false);
}
