// The launch-and-administer mode: a site's connection key, handed over on
// the command line with its password, opens the site's administration;
// whatever happens, the sites it brought and their local copies are gone
// afterwards.
#include <algorithm>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_ops.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/launch/administration_services.h"
#include "shell/dialogs/password/password_dialogs.h"

namespace {

constexpr const char16_t* kAdministrationPath = u"/ckm";

void DeleteSiteAndLocalCopy(CSites& sites, int index) {
  if (CSiteInfo* site = sites.GetAt(index); site && !site->m_LocalDirectory.IsEmpty())
    DeleteFolderTree(site->m_LocalDirectory);
  sites.RemoveAt(index);
}

void AdministerThroughPublishingServer(CSites& sites, int site, const CString& serverAddress,
                                       AdministrationServices& services) {
  const CString address = serverAddress + kAdministrationPath;
  // The server keeps the site: its copy here goes before the server's is used.
  DeleteSiteAndLocalCopy(sites, site);
  if (!services.ConnectPublishingServer(address)) {
    LocalizedMessageBox(u"launchandadmin/pubservices/generic error", MB_ICONSTOP);
    return;
  }
  services.OpenPublishingSession();
  int served = -1;
  if (!CZSiteManager::GetInstance().GetSiteForURL(address, &served) || served < 0) {
    LocalizedMessageBox(u"launchandadmin/pubservices/site not found", MB_ICONSTOP);
    return;
  }
  services.AdministerSite(served, false);
}

void AdministerWithPassword(CSites& sites, int site, const SharedSiteSettings& settings,
                            AdministrationServices& services) {
  CSiteInfo* info = sites.GetAt(site);
  if (!info) return;
  if (info->m_GroupName.IsEmpty()) info->m_GroupName = settings.groupName;
  CString title;
  GetLocalizedString(title, u"QuilloristAdmin/EnterPermissionsPasswordStr");
  if (!CheckAdminPassword(nullptr, settings.adminDigest, settings.adminSalt, title.GetString())) return;
  services.GatherUsersAndGroups(site);
  services.AdministerSite(site, true);
}

}  // namespace

template <>
ClientSlot<AdministrationServices>& InstalledSlot<AdministrationServices>() {
  static ClientSlot<AdministrationServices> slot;
  return slot;
}

AdministrationServices& GetAdministrationServices() {
  static AdministrationServices none;
  return InstalledSlot<AdministrationServices>().Get(none);
}

void CorvelApp::RunLaunchAndAdminister() {
  AdministrationServices& services = GetAdministrationServices();
  CSites& sites = CSites::Get();
  // Only the sites this mode brought are removed with their folders: a site
  // that was listed before is the user's own.
  std::vector<const CSiteInfo*> listedBefore;
  for (int index = 0; index < sites.GetCount(); ++index) listedBefore.push_back(sites.GetAt(index));
  if (!IsWorkingOnline()) {
    LocalizedMessageBox(u"launchandadmin/cant connect", MB_ICONSTOP);
  } else {
    services.StartNetworkServices();
    const int site = ImportConnectionKey(connectionKeyPath, connectionKeyPassword);
    // The key is good for one administration.
    ::DeleteFileW(connectionKeyPath);
    SharedSiteSettings settings;
    if (site >= 0 && services.ReadSharedSettings(site, settings)) {
      if (!settings.publishingServerAddress.IsEmpty()) {
        AdministerThroughPublishingServer(sites, site, settings.publishingServerAddress, services);
      } else {
        AdministerWithPassword(sites, site, settings, services);
      }
    }
  }
  for (int index = sites.GetCount() - 1; index >= 0; --index) {
    if (std::find(listedBefore.begin(), listedBefore.end(), sites.GetAt(index)) == listedBefore.end())
      DeleteSiteAndLocalCopy(sites, index);
  }
  services.ClosePublishingSession();
  services.StopNetworkServices();
  connectionKeyPath.Empty();
  connectionKeyPassword.Empty();
}
