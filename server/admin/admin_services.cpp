/*
 * Installs one object that answers the sites' requests for shared settings and the page workflow's
 * questions about the user's role, and takes it out again. The loader reads the local copy of a
 * site's hub file. The role wrappers answer what depends on the role or the settings, and hand the
 * other questions to the services they found in place, which must outlive them. Both entry points
 * work on one owned instance, so calling either twice in a row changes nothing.
 */
#include "server/admin/admin_services.h"

#include <exception>
#include <memory>
#include <utility>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/handlers/page_workflow_services.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/workflow/site_workflow_settings.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/dialog/administration_pages.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/dependent_file_rules.h"
#include "server/admin/records/role_lookups.h"
#include "server/admin/records/site_paths.h"
#include "server/admin/roles/role_settings_sheet.h"

namespace {

// Reads the local copy of the site's settings file; a site whose server
// holds none gets the defaults, one whose file does not read gets none.
class SettingsFileLoader : public AdminSettingsLoader {
 public:
  // A nested call gets null at once, while the outer call goes on and returns the settings. Null
  // therefore also means that a load is under way, not just that the site has no usable settings.
  std::unique_ptr<SiteSharedSettings> Load(const CString& rootURL) override {
    // Finding the site may ask for its settings again.
    if (loading_) return nullptr;
    loading_ = true;
    std::unique_ptr<CZAdminSettings> settings;
    try {
      settings = LoadFor(rootURL);
    } catch (const std::exception&) {
      // An unreachable server leaves the site without settings until it is
      // validated.
      settings.reset();
    }
    // Reached after a caught failure too; left set, the flag would make later calls return null
    // without trying.
    loading_ = false;
    return settings;
  }

 private:
  static std::unique_ptr<CZAdminSettings> LoadFor(const CString& rootURL) {
    std::unique_ptr<CZAdminSettings> settings;
    CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(rootURL);
    if (!site) return settings;
    CString path;
    site->GetHubFileLocalPath(path);
    // Any one of the three is enough for defaults: an empty hub name, the name no_hub.qsi, or an
    // empty answer for the local path. The reset below drops whatever a failed read left in
    // settings.
    if (site->m_HubFileName.IsEmpty() || site->m_HubFileName == u"no_hub.qsi" || ExistingLocalFile(path).IsEmpty())
      settings = std::make_unique<CZAdminSettings>(true, site->GetRootURL());
    else if (CZAdminSettings::LoadFromFile(path, site, settings) != kSettingsGood)
      settings.reset();
    return settings;
  }

  bool loading_ = false;
};

// Changes one answer, whether the role may publish, and forwards the rest.
class RoleWorkflowServices : public PageWorkflowServices {
 public:
  explicit RoleWorkflowServices(PageWorkflowServices& former) : former_(former) {}
  bool ReviewWorkflowOn(const CSiteInfo& site) override { return former_.ReviewWorkflowOn(site); }
  // A site without role settings may not publish. The cast is there because the lookup takes a
  // site that is not const.
  bool RoleMayPublish(const CSiteInfo& site) override {
    const CZGroupSettings* role = GetGroupSettingsForSite(const_cast<CSiteInfo*>(&site));
    return role && role->group_can_publish;
  }
  bool FindWorkInProgressAddress(const CString& address, CString& handedOver) override {
    return former_.FindWorkInProgressAddress(address, handedOver);
  }
  void RemoveImageEditingNotes(const CString& address) override { former_.RemoveImageEditingNotes(address); }
  void ForgetPageImages(const CString& address) override { former_.ForgetPageImages(address); }
  CString CompanionFile(const CString& localPath) override { return former_.CompanionFile(localPath); }
  void ForgetCachedAddress(const CString& address) override { former_.ForgetCachedAddress(address); }

 private:
  PageWorkflowServices& former_;
};

class RoleSiteSettings : public SiteWorkflowSettings {
 public:
  explicit RoleSiteSettings(SiteWorkflowSettings& former) : former_(former) {}
  // Without settings the depth is 0.
  int RollbackCount(const CSiteInfo& site) override {
    const CZAdminSettings* settings = Settings(site);
    return settings ? settings->revision_history_levels : 0;
  }
  CString GuardPageName(const CSiteInfo& site) override {
    const CZAdminSettings* settings = Settings(site);
    // Written into every folder by name: a path would lead elsewhere.
    if (!settings || !IsLeafFileName(settings->guard_index_filename)) return CString();
    return settings->guard_index_filename;
  }
  CString WorkInProgressFolder(const CSiteInfo& site) override { return former_.WorkInProgressFolder(site); }
  void WriteGuardPage(CSiteInfo& site, const CString& channelFolder, const CString& name) override {
    former_.WriteGuardPage(site, channelFolder, name);
  }
  bool HandedOverForReview(const CSiteInfo& site, const CString& address) override {
    return former_.HandedOverForReview(site, address);
  }
  // An empty list covers two cases: no role settings, and a role that is shown all templates.
  // Otherwise the names come back in lower case; the loop works on copies, so the role's own list
  // keeps its spelling.
  std::vector<CString> RoleTemplateNames(const CSiteInfo& site) override {
    const CZGroupSettings* role = GetGroupSettingsForSite(const_cast<CSiteInfo*>(&site));
    std::vector<CString> names;
    if (!role || role->group_show_all_templates) return names;
    for (CString name : role->group_templates_list) names.push_back(name.MakeLower());
    return names;
  }

 private:
  static const CZAdminSettings* Settings(const CSiteInfo& site) {
    return GetAdminSettingsOfSite(const_cast<CSiteInfo*>(&site));
  }
  SiteWorkflowSettings& former_;
};

class RoleNewPageServices : public ForwardingNewPageServices {
 public:
  using ForwardingNewPageServices::ForwardingNewPageServices;
  // The lookup returns a reference, so there is a rule for whatever extension is asked, and the
  // former service is not consulted. The root-relative choice travels in out.second as 1 or 0.
  bool RuleForExtension(const CSiteInfo& site, const CString& extension, DependentFileRule& out) override {
    const DepFileRule& rule = FindRuleForExtension(extension, GetGroupSettingsForSite(const_cast<CSiteInfo*>(&site)));
    out.folder = rule.GetEscapedFolder();
    out.kind = rule.placement;
    out.serverCase = false;
    out.second = rule.writeRootRelativeURLs ? 1 : 0;
    return true;
  }
};

// The order of the members matters. Each wrapper is built around the service current at that
// moment, and must exist before the ScopedClient that takes its address. Destruction runs
// backwards, so each ScopedClient goes before the wrapper it points to.
struct Installed {
  SettingsFileLoader loader;
  AdminSettingsLoader* formerLoader = nullptr;
  RoleWorkflowServices workflow{GetPageWorkflowServices()};
  ScopedClient<PageWorkflowServices> workflowInstall{&workflow};
  std::unique_ptr<RoleSiteSettings> siteSettings;
  SiteWorkflowSettings* formerSiteSettings = nullptr;
  RoleNewPageServices newPages{GetNewPageServices()};
  ScopedClient<NewPageServices> newPagesInstall{&newPages};
  void (*formerRoleSheet)(int, CZAdminSettings*, int) = nullptr;
};

std::unique_ptr<Installed> installed;

}  // namespace

// Without the guard a second run would wrap the wrappers and record this module's own objects as
// the former ones.
void InstallSiteAdministration() {
  if (installed) return;
  installed = std::make_unique<Installed>();
  installed->formerLoader = GetAdminSettingsLoader();
  SetAdminSettingsLoader(&installed->loader);
  // Built around the settings service in force now, before the next line replaces it.
  installed->siteSettings = std::make_unique<RoleSiteSettings>(GetSiteWorkflowSettings());
  installed->formerSiteSettings = SetSiteWorkflowSettings(installed->siteSettings.get());
  RegisterAdministrationPages();
  // The exchange saves the slot's former function as it sets the new one. The lambda captures
  // nothing, so it converts to the plain function pointer the slot holds.
  installed->formerRoleSheet = std::exchange(GetAdminNeighbours().runRoleSettingsSheet,
                                             [](int siteIndex, CZAdminSettings* settings, int roleIndex) {
                                               RunRoleSettingsSheet(siteIndex, settings, roleIndex);
                                             });
}

// The registered pages stay registered; a later install finds the list filled and adds nothing.
void RemoveSiteAdministration() {
  if (!installed) return;
  GetAdminNeighbours().runRoleSettingsSheet = installed->formerRoleSheet;
  SetSiteWorkflowSettings(installed->formerSiteSettings);
  SetAdminSettingsLoader(installed->formerLoader);
  // Comes last: until the lines above have run, the outside still holds pointers to the loader and
  // the site settings in this object.
  installed.reset();
}
