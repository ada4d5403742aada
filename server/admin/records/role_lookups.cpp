#include "server/admin/records/role_lookups.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_state_manager.h"

namespace {

// The answer for one page: asked on every key press, so kept until the
// page, the site list, the site's settings object or its role name change.
struct CurrentRoleCache {
  CString address;
  int listStamp = -1;
  const CSiteInfo* site = nullptr;
  const SiteSharedSettings* settings = nullptr;
  CString roleName;
  CZGroupSettings* role = nullptr;
};

CurrentRoleCache cache;

// The page of the active page window, as its page-state machine holds it.
CString ActivePageAddress() {
  FileStateManager* manager = FileStateManager::GetActive();
  return manager ? manager->GetURL(false, true) : CString();
}

CSiteInfo* ActivePageSite() {
  const CString address = ActivePageAddress();
  if (address.IsEmpty()) return nullptr;
  return CZSiteManager::GetInstance().GetSiteForURL(address);
}

}  // namespace

CZAdminSettings* GetAdminSettingsOfSite(CSiteInfo* site) {
  return site ? dynamic_cast<CZAdminSettings*>(site->GetAdminSettings()) : nullptr;
}

CZGroupSettings* GetGroupSettingsForSite(CSiteInfo* site) {
  CZAdminSettings* settings = GetAdminSettingsOfSite(site);
  if (!settings) return nullptr;
  bool found = false;
  return settings->FindGroup(site->m_GroupName, found);
}

CZAdminSettings* GetSiteAdminSettings(int siteIndex) { return GetAdminSettingsOfSite(CSites::Get().GetAt(siteIndex)); }

CZGroupSettings* GetSiteGroupSettings(int siteIndex) { return GetGroupSettingsForSite(CSites::Get().GetAt(siteIndex)); }

CZAdminSettings* GetActivePageAdminSettings() { return GetAdminSettingsOfSite(ActivePageSite()); }

CZGroupSettings* GetCurrentGroupSettings() {
  const CString address = ActivePageAddress();
  if (address.IsEmpty()) return nullptr;
  const int stamp = CSites::Get().GetChangeCount();
  if (cache.listStamp == stamp && cache.address == address && cache.site) {
    // The settings object and role name are read each time: the site
    // replaces its settings whenever it reads them again.
    if (cache.site->m_pAdminSettings.get() == cache.settings && cache.site->m_GroupName == cache.roleName)
      return cache.role;
  }
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  CZGroupSettings* role = GetGroupSettingsForSite(site);
  cache = {address, stamp, site, site ? site->m_pAdminSettings.get() : nullptr, site ? site->m_GroupName : CString(),
           role};
  return role;
}

bool CurrentGroupAllowsMultipleSpaces() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  return !role || role->edit_allow_multiple_spaces;
}

bool CurrentGroupUsesCssForSingleLineParagraphs() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  return !role || role->edit_single_line_paragraphs_use_css;
}

SingleLineParagraphsCssOverride::SingleLineParagraphsCssOverride() {
  if (CZGroupSettings* role = GetCurrentGroupSettings()) {
    applied_ = true;
    held_ = role->edit_single_line_paragraphs_use_css;
    role->edit_single_line_paragraphs_use_css = false;
  }
}

SingleLineParagraphsCssOverride::~SingleLineParagraphsCssOverride() {
  if (!applied_) return;
  if (CZGroupSettings* role = GetCurrentGroupSettings()) role->edit_single_line_paragraphs_use_css = held_;
}
