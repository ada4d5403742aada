/*
 * Builds a site's shared settings in memory and answers questions about them. Defaults come from a
 * direct-edit template file for a temporary site, or else from one default role. Whether the
 * settings were read from a file is kept as a flag, because FindGroup treats an empty role name
 * differently in the two cases.
 */
#include "server/admin/records/admin_settings.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "foundation/config/app_folders.h"
#include "foundation/neighbours/app_neighbours.h"
#include "server/admin/records/site_paths.h"

namespace {

constexpr char16_t kDirectEditTemplate[] = u"DirectEdit.qsi";

// Loading the direct-edit template makes settings itself.
bool directEditSetupUnderWay = false;

// Looks in the user's data folder first, then in the application's configuration folder. The first
// file that exists decides: if it does not load as good, the next one is not tried.
bool LoadDirectEditTemplate(CSiteInfo* site, std::unique_ptr<CZAdminSettings>& out) {
  CString userFolder;
  const CString candidates[] = {
      NeighbourGetUserDataFolder(userFolder) ? userFolder + kDirectEditTemplate : CString(),
      GetAppConfigurationFolder() + kDirectEditTemplate,
  };
  for (const CString& path : candidates) {
    // Also passes over the empty path that stands for a missing user folder.
    if (ExistingLocalFile(path).IsEmpty()) continue;
    return CZAdminSettings::LoadFromFile(path, site, out) == kSettingsGood;
  }
  return false;
}

}  // namespace

CZAdminSettings::CZAdminSettings(bool makeDefaults, const CString& siteRootURL) : site_root_url(siteRootURL) {
  if (!makeDefaults) return;
  FillDefaultIndexFiles();
  FillDefaultAliases();
  // Loading the template constructs settings again. The flag sends such an inner constructor
  // straight to the default role instead of loading the template without end.
  if (!directEditSetupUnderWay) {
    directEditSetupUnderWay = true;
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(site_root_url);
    std::unique_ptr<CZAdminSettings> fromTemplate;
    const bool loaded = site && site->m_IsTemporary && LoadDirectEditTemplate(site, fromTemplate);
    // Cleared before the result is looked at, so both outcomes leave the flag down for the next
    // object.
    directEditSetupUnderWay = false;
    if (loaded) {
      *this = *fromTemplate;
      // Has to follow the copy above, which brings the template's own flag along. These are
      // defaults made in memory, and FindGroup should give their first role for an empty name.
      loaded_from_file = false;
      return;
    }
  }
  auto role = std::make_unique<CZGroupSettings>(true);
  role->site_root_url = site_root_url;
  role->edit_enable_ext_source_edit = true;
  role->enable_third_party_insert = true;
  roles.push_back(std::move(role));
}

CZAdminSettings::~CZAdminSettings() = default;

// Assigns a whole fresh object, so roles, password and lists go as well as the simple values.
void CZAdminSettings::Reset(const CString& siteRootURL) { *this = CZAdminSettings(false, siteRootURL); }

CZGroupSettings* CZAdminSettings::FindGroup(const CString& name, bool& found) const {
  found = false;
  if (name.IsEmpty()) {
    // Settings from a file must name their role, so an empty name finds nothing there.
    if (loaded_from_file || roles.empty()) return nullptr;
    found = true;
    return roles.front().get();
  }
  for (const auto& role : roles) {
    if (role->GetName().CompareNoCase(name) == 0) {
      found = true;
      return role.get();
    }
  }
  return nullptr;
}

const OwnedItems<SharedAsset>& CZAdminSettings::GetSharedAssetsFor(const CZGroupSettings& role) const {
  // The answer refers into this object or into the role and is valid no longer than its owner.
  return use_sitewide_shared_assets ? sitewide_shared_assets : role.shared_assets;
}

std::vector<SiteRoleSummary> CZAdminSettings::GetGroups() const {
  std::vector<SiteRoleSummary> summaries;
  for (const auto& role : roles) {
    std::vector<CString> homePages;
    if (!role->GetHomePage(true).IsEmpty()) homePages.push_back(role->GetHomePage(true));
    summaries.emplace_back(role->GetName(), CString(), std::move(homePages));
  }
  return summaries;
}

CString CZAdminSettings::GetGuardPageName() const {
  // A name that is not a plain file name is answered as empty.
  return IsLeafFileName(guard_index_filename) ? guard_index_filename : CString();
}

CString CZAdminSettings::GetDefaultExtension(bool withDot) const {
  CString extension = doc_default_extension;
  // Returning early also protects the look at the first character below.
  if (extension.IsEmpty()) return extension;
  const bool dotted = extension[0] == u'.';
  // With the dot, "html" gives ".html"; without it, ".html" gives "html". A value already in the
  // wanted form is returned as it is.
  if (withDot && !dotted) return u"." + extension;
  if (!withDot && dotted) return extension.Mid(1);
  return extension;
}
