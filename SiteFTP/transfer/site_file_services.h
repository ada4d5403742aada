// What folder walks and move lists take from the site definitions: the
// site's cloaking rules, its link update after files moved, and the fix of
// a page's links to a replaced image. The site code installs them; until
// then nothing is cloaked and no link is touched.
#pragma once

#include "foundation/clients/scoped_client.h"
#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class CSiteInfo;

// The site object a link update runs for, and the list of moved site files
// it updates; both belong to the site code.
class SiteLinkOwner {
 public:
  virtual ~SiteLinkOwner() = default;
};

class MovedSiteFiles {
 public:
  virtual ~MovedSiteFiles() = default;
  virtual int GetCount() const = 0;
};

// The site and the local paths of its files that moved, old and new in the
// same order, as the site's own file operations record them.
class SiteOfMovedFiles final : public SiteLinkOwner {
 public:
  explicit SiteOfMovedFiles(CSiteInfo* site) : site(site) {}
  CSiteInfo* site;
};

class MovedSitePaths final : public MovedSiteFiles {
 public:
  int GetCount() const override { return static_cast<int>(oldPaths.GetSize()); }
  CStringArray oldPaths;
  CStringArray newPaths;
};

class SiteFileServices {
 public:
  virtual ~SiteFileServices() = default;
  // site null: the current site.
  virtual bool IsCloakedFolder(const CString& folderPath, CSiteInfo* site) = 0;
  virtual bool IsCloakedFile(const CString& fileName, CSiteInfo* site) = 0;
  // The site's link update for the moved files, with its progress dialog.
  virtual void UpdateLinksForMovedFiles(SiteLinkOwner* owner, MovedSiteFiles& moved) = 0;
  // Rewrites links to the image; 0 when old and new are the same.
  virtual int FixImageLink(const CString& text3, const CString& text4, const CString& oldAddress,
                           const CString& newAddress) = 0;
};

// The installed services (ScopedClient<SiteFileServices>); null before the
// site code installs them.
SiteFileServices* GetSiteFileServices();
template <>
ClientSlot<SiteFileServices>& InstalledSlot<SiteFileServices>();
