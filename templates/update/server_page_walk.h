// The pages of a site's server, folder by folder as they are asked for:
// the site root's files first, then each folder below it, those the
// workflow keeps for itself ("_notes", "_baks", ...) and hidden ones left
// out. A folder that cannot be listed yields no pages.
#pragma once

#include <deque>
#include <vector>

#include "platform/base/strings/cstring.h"

class ServerPageWalk {
 public:
  // extensions: the page extensions walked, as PageExtensionFilter gives
  // them (".htm.html").
  ServerPageWalk(const CString& siteRootURL, const CString& extensions);

  // The next page's address; false when the server has no more.
  bool Next(CString& address);

 private:
  bool IsPageName(const CString& lowerName) const;
  void ListNextFolder();

  std::vector<CString> extensions_;
  std::deque<CString> folders_;
  std::deque<CString> pages_;
};
