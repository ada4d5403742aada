// What the page workflow needs of a site's shared settings and of its
// work-in-progress area: the rollback copies to keep, the guard page's
// name, the work-in-progress folder, and the writing of a guard page. The
// role and work-in-progress services install their own; until then the
// plain settings answer for a site without such settings.
#pragma once

#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "platform/base/strings/cstring.h"

class SiteWorkflowSettings {
 public:
  virtual ~SiteWorkflowSettings() = default;
  // The shared settings' number of rollback copies, as stored.
  virtual int RollbackCount(const CSiteInfo& site) = 0;
  // Empty: the site writes no guard pages.
  virtual CString GuardPageName(const CSiteInfo& site) = 0;
  // The address of the site's work-in-progress folder, ending with "/";
  // empty when it has none.
  virtual CString WorkInProgressFolder(const CSiteInfo& site) = 0;
  // Writes the guard page into the server folder (a channel address) when
  // the folder exists there and the page does not.
  virtual void WriteGuardPage(CSiteInfo& site, const CString& channelFolder, const CString& name) = 0;
  // Whether a work-in-progress record of the site hands the page to this
  // user: the page is the first address of one of its file entries.
  virtual bool HandedOverForReview(const CSiteInfo& site, const CString& address) = 0;
  // The templates the user's role may use, in lower case; empty when the
  // role may use them all (or has no list).
  virtual std::vector<CString> RoleTemplateNames(const CSiteInfo& site) = 0;
};

// The installed settings, or the plain ones; never null.
SiteWorkflowSettings& GetSiteWorkflowSettings();
// Installs settings (null puts the plain ones back); answers the former.
SiteWorkflowSettings* SetSiteWorkflowSettings(SiteWorkflowSettings* settings);
