// The dependent files of a page on disk (images, style sheets, scripts,
// frames): the page is parsed into a temporary document and every link the
// link finder marks as needed by the page is collected once, in the order
// first met, with the navigation flag of its first occurrence. The page
// names its targets itself, so a caller that turns them into local paths
// keeps them inside the local root of the page's site (the page's folder
// without a site): "../../x" cannot reach files elsewhere on the disk.
#pragma once

#include <vector>

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

class DependentFilesMgr final : public LinkFinderObserver {
 public:
  explicit DependentFilesMgr(const CString& pagePath) : pagePath_(pagePath) {}

  // A document type other than XML.
  bool IsPageWithDependents() const;
  // Pages, style sheets and scripts are scanned (a sheet for its imports
  // and url() values); an unreadable file gives nothing.
  void CollectDependents();
  // Before collecting: local targets outside the local root are left out.
  void LimitToLocalRoot() { limitToLocalRoot_ = true; }

  const std::vector<CString>& Dependents() const { return dependents_; }
  const std::vector<int>& Flags() const { return flags_; }

  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;

  // Appends a non-empty text not yet in the list (exact comparison), and
  // its flag when a flag list is given.
  static void AddDependent(const CString& text, std::vector<CString>& list, int flag, std::vector<int>* flags);

 private:
  bool StaysInsideLocalRoot(const CString& url) const;
  void CollectStyleSheetDependents();

  CString pagePath_;
  bool limitToLocalRoot_ = false;
  CString localRoot_;
  std::vector<CString> dependents_;
  std::vector<int> flags_;
};
