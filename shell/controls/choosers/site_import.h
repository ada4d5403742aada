// Links to local files that a page is given from outside its folder: the
// link a dropped or inserted file gets, and the copy of a file into the
// site that a page outside it may link to.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

// The program's answers the link code asks for, installed at start-up;
// each is asked only when set.
struct LinkHooks {
  // The user's link preference: 1 relative to the document, 0 to the root.
  int (*getLinkRelativeMode)() = nullptr;
  void (*storeLinkRelativeMode)(int mode) = nullptr;
  // The preferred start folder of file dialogs.
  void (*getDefaultBrowseFolder)(CString& folder) = nullptr;
  // The name of the site whose root is the URL; empty for none.
  void (*getSiteNameForRoot)(const CString& rootURL, CString& name) = nullptr;
};
void SetLinkHooks(const LinkHooks& hooks);
const LinkHooks& GetLinkHooks();
// Through the hook; empty without one.
CString SiteNameForRoot(const CString& rootURL);

// What copying into a site needs from the site views: the server folders
// of a site without local files, and the refresh of a site's file view.
class SiteImportViews {
 public:
  virtual ~SiteImportViews() = default;
  // Lets the user pick a server folder and name, starting at startFolder
  // with the name proposed; false when cancelled.
  virtual bool BrowseRemoteFolder(const CString& siteName, const CString& startFolder, const CString& proposedName,
                                  CString& folder, CString& name) = 0;
  virtual void RefreshSiteFileView(const CString& siteName) = 0;
};
// Until the site views install theirs, remote browsing is cancelled and no
// view is refreshed.
void SetSiteImportViews(SiteImportViews* views);

// The link for a local file dropped on or inserted into a page; the codes
// of MakeRelativeLinkPath. A file outside the site of an untitled page is
// offered for copying into the site.
int LinkToLocalFile(const CString& docFolderURL, const CString& siteRootURL, const CString& path, CString& link);
// Lets the user save a copy of source where the page can link to it: 1
// with the link set, 2 when the user gave up (the link is then the
// source's file URL, or empty when no folder could be offered).
int ImportFileIntoSite(CWnd* parent, const CString& docFolderURL, const CString& siteRootURL, const char16_t* source,
                       CString& link, const CString& siteName, BOOL remote, BOOL rootRelative);
