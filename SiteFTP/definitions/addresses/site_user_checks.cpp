/*
 * Answers what the current user may do and see in a site. The role checks look up m_GroupName in
 * the shared settings, and the drafts come from the site manager, which may be absent.
 */
#include "SiteFTP/definitions/neighbours/site_manager_access.h"
#include "SiteFTP/definitions/site_info.h"

bool CSiteInfo::CanAdminister() {
  const SiteSharedSettings* settings = GetAdminSettings();
  if (!settings) return false;
  // Without a settings file or without roles no one is set apart as administrator, so any user may
  // administer.
  if (!settings->WasLoadedFromFile()) return true;
  const std::vector<SiteRoleSummary> groups = settings->GetGroups();
  if (groups.empty()) return true;
  const SiteRoleSummary& first = groups.front();
  if (first.GetName() != m_GroupName) return false;
  // A role guarded by a password is the user's only with that password.
  return first.GetPassword().IsEmpty() || first.GetPassword() == m_GroupPassword;
}

bool CSiteInfo::HasUnpublishedDrafts() {
  SiteManagerAccess* access = GetSiteManagerAccess();
  return access && !access->ListSiteDrafts(*this).empty();
}

int CSiteInfo::CheckRoleHomePage(CString& page) {
  const SiteSharedSettings* settings = GetAdminSettings();
  if (!settings) return 0;
  for (const SiteRoleSummary& group : settings->GetGroups()) {
    if (group.GetName() != m_GroupName) continue;
    const CString homePage = group.GetHomePage();
    if (m_RootURL == homePage) return 0;
    const CString root = m_RootURL;
    // The page check is given no address and works on m_RootURL. The home page takes that place
    // during the call, and both the return and the exception path must put the root back.
    m_RootURL = homePage;
    int result = 0;
    try {
      result = CheckPageAtWebAddress(page, CString(), CString());
    } catch (...) {
      m_RootURL = root;
      throw;
    }
    m_RootURL = root;
    return result;
  }
  return 0;
}

void CSiteInfo::RemoveSiteUser(const CString& userId) { m_SiteUsers.erase(userId); }
