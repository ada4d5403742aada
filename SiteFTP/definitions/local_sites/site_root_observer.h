// Reads a page's links for where its site's root may lie: whether any link
// is relative to the server's root, and how many folders the relative links
// climb at most.
#pragma once

#include "engine/document/commands/link_finder.h"

class SiteRootObserver final : public LinkFinderObserver {
 public:
  int FoundLink(const CString& link, const CString& /*extra*/, bool isNavigation, bool isDependent,
                CString& replacement) override;

  bool SawRootRelativeLink() const { return rootRelative_; }
  int MostParentSteps() const { return parentSteps_; }

 private:
  bool rootRelative_ = false;
  int parentSteps_ = 0;
};
