// The files a page made from a sample needs from beside the sample: listed
// from its dependent references (and the sources its pictures were made
// from, and what its style sheets refer to), and, once copied, the page's
// references rewritten to reach the copies.
#pragma once

#include <vector>

#include "engine/document/commands/link_finder.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;

// Whether the address lies inside the site root: whole folders only, so
// "/site2/" is not inside "/site".
bool IsInsideSiteRoot(const CString& url, const CString& siteRootURL);

class NDDDependentFilesList : public LinkFinderObserver {
 public:
  // Without destination (empty page path or folder) the page's dependent
  // files are listed afresh; with one, its references are rewritten to the
  // copies in the folder.
  void CollectDependents(CorvelDoc* document, const CString& pagePath, const CString& folder);
  // A path equal to a listed one in any case is not listed again.
  void AddDependentFile(const CString& path);
  int FoundLink(const CString& url, const CString& extra, bool isLink, bool isDependent, CString& newUrl) override;

  const std::vector<CString>& Paths() const { return paths_; }

 private:
  static void AddOnce(std::vector<CString>& list, const CString& path);

  std::vector<CString> paths_;
  std::vector<CString> sheetPaths_;
  CString sourceURL_;
  CString siteRootURL_;
  CString folderURL_;
  CString destinationFolder_;
  CString destinationPage_;
  bool inStyleSheet_ = false;
  CorvelDoc* document_ = nullptr;
};
