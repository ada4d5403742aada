/*
 * Holds the program's one installed site window link and the busy guard taken through it. A scope
 * keeps the link it found at its start, so that link must outlive the scope even if another is
 * installed meanwhile.
 */
#include "siteviews/files/site_window_link.h"

#include "siteviews/files/site_file_view.h"

namespace {
SiteWindowLink* installedSiteWindowLink = nullptr;
}  // namespace

SiteWindowLink* SetSiteWindowLink(SiteWindowLink* link) {
  SiteWindowLink* former = installedSiteWindowLink;
  installedSiteWindowLink = link;
  return former;
}

SiteWindowLink* CurrentSiteWindowLink() { return installedSiteWindowLink; }

// Without a link the scope counts as entered, so operations can run with no site window.
SiteOperationScope::SiteOperationScope()
    : link_(installedSiteWindowLink), entered_(!link_ || link_->SetOperationInProgress(true)) {}

SiteOperationScope::~SiteOperationScope() { Leave(); }

// A refused scope releases nothing, which leaves the guard with the operation that holds it.
void SiteOperationScope::Leave() {
  if (link_ && entered_) link_->SetOperationInProgress(false);
  entered_ = false;
}

void SiteWindowLink::SetFileViewRedraw(CSiteFileView& view, bool on) {
  // The qualified name calls the base class's version directly, past any override in the view.
  view.CTreeListView::SetRedraw(on ? TRUE : FALSE);
}
