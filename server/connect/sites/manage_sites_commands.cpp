// The site list dialog's commands: edit, new, import, enable or disable,
// remove (with the drafts sent to the trash) and administer.
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_url.h"
#include "server/admin/dialog/administer_site.h"
#include "server/admin/validation/site_validation.h"
#include "server/connect/sites/manage_sites_dialog.h"
#include "server/connect/sites/site_folder_recycling.h"
#include "server/connect/sites/site_list_servers.h"
#include "server/connect/wizard/site_wizard_dialog.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr int kSiteNoValidRole = 11;
constexpr int kSiteUserInfoNotStored = 17;
constexpr int kSiteServerOffline = 14;
constexpr int kSitePublishingServicesDown = 18;
constexpr int kTemplatesCancelled = 2;

void ScheduleWorkspaceRefresh() {
  if (GetSiteListNeighbours().scheduleRefresh) GetSiteListNeighbours().scheduleRefresh();
}

// OnEdit passes the row's index, OnImport -1 for a key tied to no listed site.
void ImportConnectionKey(int siteIndex) {
  if (GetSiteListNeighbours().importConnectionKey) GetSiteListNeighbours().importConnectionKey(siteIndex);
}

CString DisableReason(const CSiteInfo& site) {
  CString format;
  GetLocalizedString(format, u"action bar/site disbled/Disable Site Info");
  CString reason;
  reason.Format(format.GetString(), site.m_SiteName.GetString());
  return reason;
}

CString AdministratorEmail(CSiteInfo& site) {
  const SiteSharedSettings* settings = site.GetAdminSettings();
  return settings ? settings->GetAdministratorEmail() : CString();
}

// The per-user "Sites" folder: beside the user's data folder.
CString UserSitesFolder() {
  CString folder;
  CorvelApp* app = GetCorvelApp();
  if (!app || !app->GetUserDataFolder(folder)) return CString();
  folder.TrimRight(u'\\');
  const int cut = folder.ReverseFind(u'\\');
  if (cut < 0) return CString();
  return folder.Left(cut + 1) + u"Sites";
}

int IndexOfSite(const CSiteInfo* site) {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == site) return i;
  return -1;
}

}  // namespace

// Sends the selected row to the editor for its kind: a connection key import for a controlled
// site, the wizard for an ordinary one, and for a managed site just a message with the
// administrator's address.
void ManageCZSiteDialog::OnEdit() {
  StopTimer();
  CSiteInfo* site = nullptr;
  int index = -1;
  const SiteRowKind kind = ClassifyRow(tree_.GetSelection(), &site, &index, nullptr);
  if (kind == SiteRowKind::NoRow) return;
  if (kind == SiteRowKind::ServerRow) {
    LocalizedMessageBox(u"SetupCZSite/cannot edit server", MB_OK);
    return;
  }
  if (site->GetConnectionState() == kSiteLockedByStartUpPassword) return;
  if (kind == SiteRowKind::ControlledSite) {
    if (site->HasUnpublishedDrafts()) {
      LocalizedMessageBoxFormat(u"SetupCZSite/edit unpublished drafts error", MB_ICONHAND, site->m_SiteName);
      return;
    }
    ImportConnectionKey(index);
  } else if (kind == SiteRowKind::ManagedSite) {
    LocalizedMessageBoxFormat(u"SetupCZSite/cannot edit site", MB_OK, AdministratorEmail(*site));
  } else {
    OpenEditConnectionWizard(index);
  }
  RefillList();
  StartTimer();
}

// Index -1 opens the wizard without a listed site. The online state is asked again afterwards, as
// it may have changed while the wizard was open.
void ManageCZSiteDialog::OnNew() {
  if (!IsWorkingOnline()) return;
  OpenEditConnectionWizard(-1);
  if (IsWorkingOnline()) RefillList();
}

void ManageCZSiteDialog::OnExport() {
  CSiteInfo* site = nullptr;
  int index = -1;
  const SiteRowKind kind = ClassifyRow(tree_.GetSelection(), &site, &index, nullptr);
  if (kind != SiteRowKind::OrdinarySite && kind != SiteRowKind::ControlledSite) return;
  StopTimer();
  OpenExportWizard(index, CString());
  RefillList();
  StartTimer();
}

void ManageCZSiteDialog::OnImport() {
  ImportConnectionKey(-1);
  RefillList();
}

void ManageCZSiteDialog::DisableSite(CSiteInfo& site) {
  site.SetConnectionState(kSiteSwitchedOff, DisableReason(site));
  LocalizedMessageBoxFormat(u"action bar/site disabled/Disable Site Info/warn user", MB_OK, site.m_SiteName);
  ScheduleWorkspaceRefresh();
}

// Brings a site that is not enabled back by validation, then synchronizes its templates and checks
// its inbox. A failed validation falls through to the messages at the end.
void ManageCZSiteDialog::EnableSite(CSiteInfo* site, int index, SiteRowKind kind) {
  if (kind == SiteRowKind::ManagedSite) {
    SiteListServers* servers = GetSiteListServers();
    SiteListServer* server = servers ? servers->FindServerById(site->m_AdminServerId) : nullptr;
    // A disabled server is switched on before the search, and if that fails the site is left
    // alone.
    if (server && !server->IsEnabled() && !server->SetEnabled(true, 0)) return;
    CSiteInfo* local = server ? server->FindLocalSite(site->m_AdminServerSiteId) : nullptr;
    if (!local) {
      RefillList();
      LocalizedMessageBox(u"SetupCZSite/site not on server", MB_ICONHAND);
      return;
    }
    // The server's local site may be another object than the row's, so site and index move
    // together; otherwise ValidateSite would check one site and the template step would use
    // another.
    site = local;
    index = IndexOfSite(local);
  } else if (site->GetConnectionState() == kSiteUserInfoNotStored) {
    LocalizedMessageBox(u"site/quillorist/must re-edit to add user", MB_OK);
    return;
  }
  site->DisconnectChannel();
  if (ValidateSite(index, true, true, true)) {
    try {
      CZSiteManager::GetInstance().SynchronizeTemplates(site);
    } catch (const CZSiteManagerException& failure) {
      // A cancelled template step skips the inbox check; any other failure is shown if it has a
      // text, and the check still runs. The site has passed validation in both cases.
      if (failure.code == kTemplatesCancelled) {
        RefillList();
        return;
      }
      if (!failure.message.IsEmpty()) AfxMessageBox(failure.message.GetString());
    }
    if (GetSiteListNeighbours().checkInbox) GetSiteListNeighbours().checkInbox(*site);
    return;
  }
  CString reason;
  const int state = site->GetConnectionState(&reason);
  // A site still switched off after the failed validation gets no message. The managed-site text
  // is tested before the general reason, which would otherwise be shown in its place.
  if (state == kSiteSwitchedOff) return;
  if (state == kSiteNoValidRole && kind == SiteRowKind::ManagedSite) {
    LocalizedMessageBox(u"SetupCZSite/cantenableconnection/no role on managed site", MB_OK);
  } else if (!reason.IsEmpty()) {
    AfxMessageBox(reason.GetString());
  }
}

void ManageCZSiteDialog::OnEnableDisable() {
  CSiteInfo* site = nullptr;
  int index = -1;
  SiteListServer* server = nullptr;
  const SiteRowKind kind = ClassifyRow(tree_.GetSelection(), &site, &index, &server);
  if (kind == SiteRowKind::ServerRow) {
    if (!server) return;
    if (server->IsEnabled()) {
      // The last server disabled in this dialog is remembered and gets 5 instead of 0 on its way
      // back: after A and then B are disabled, B is enabled with 5 and A with 0.
      lastServerDisabledHere_ = server;
      server->SetEnabled(false, 7);
    } else {
      server->SetEnabled(true, lastServerDisabledHere_ == server ? 5 : 0);
    }
  } else if (IsSiteKind(kind)) {
    if (site->GetConnectionState() == kSiteEnabled)
      DisableSite(*site);
    else
      EnableSite(site, index, kind);
  }
  RefillList();
}

// Takes the local directory and the assets folder from the site's own fields, so it must run
// before RemoveSite destroys the site. An empty path is skipped.
void ManageCZSiteDialog::DeleteLocalFolders(const CSiteInfo& site) {
  if (!site.m_LocalDirectory.IsEmpty()) {
    CString folder = site.m_LocalDirectory;
    folder.TrimRight(u'\\');
    DeleteFileOrFolder(folder);
  }
  CString assets(pl::FileURLToPath(GetSiteLocalAssetsFolderURL(site.m_RootURL).GetString()).c_str());
  if (!assets.IsEmpty()) {
    assets.TrimRight(u'\\');
    DeleteFileOrFolder(assets);
  }
}

void ManageCZSiteDialog::RemoveSite(int index) {
  CSites& sites = CSites::Get();
  // RemoveAt hands over ownership, which keeps the site alive while its cache is found, its folder
  // deleted and the site detached. Resetting the pointer earlier would give GetForSite a null
  // site.
  std::unique_ptr<CSiteInfo> site = sites.RemoveAt(index);
  if (SiteMgr* cache = SiteMgr::GetForSite(site.get(), false)) {
    CString cacheFolder;
    if (cache->GetCacheFolder(cacheFolder)) DeleteFileOrFolder(cacheFolder);
    cache->DetachSite();
    cache->Release();
  }
  site.reset();
  ScheduleWorkspaceRefresh();
  sites.SaveToRegistry(0, false);
  RefillList();
  // The per-user folder goes only once no site is left in the list, as the others may keep data
  // there.
  if (sites.GetCount() == 0) {
    const CString userSites = UserSitesFolder();
    if (!userSites.IsEmpty()) DeleteFileOrFolder(userSites);
  }
}

void ManageCZSiteDialog::OnRemove() {
  CSiteInfo* site = nullptr;
  int index = -1;
  SiteListServer* server = nullptr;
  const SiteRowKind kind = ClassifyRow(tree_.GetSelection(), &site, &index, &server);
  if (kind == SiteRowKind::NoRow) return;
  if (kind == SiteRowKind::ServerRow) {
    if (server) RemoveServer(*server);
    return;
  }
  SiteListServers* servers = GetSiteListServers();
  // A managed site whose server is still listed cannot be removed alone; the server's own row has
  // to be removed. One whose server is gone is handled like any other site.
  if (kind == SiteRowKind::ManagedSite && servers && servers->FindServerById(site->m_AdminServerId)) return;
  if (!site->HasUnpublishedDrafts()) {
    if (LocalizedMessageBoxFormat(u"SetupCZSite/remove site warning", MB_YESNO | MB_ICONEXCLAMATION,
                                  site->m_SiteName) != IDYES)
      return;
    DeleteLocalFolders(*site);
    RemoveSite(index);
    return;
  }
  // Read before ValidateSite, which may change the state; a site that was switched off is switched
  // off again below even though it proved reachable.
  const bool wasSwitchedOff = site->GetConnectionState() == kSiteSwitchedOff;
  if (ValidateSite(index, true, true, true)) {
    // Drafts of a reachable site are published or discarded first.
    LocalizedMessageBoxFormat(u"SetupCZSite/delete unpublished drafts warning", MB_ICONHAND, site->m_SiteName);
    if (wasSwitchedOff) site->SetConnectionState(kSiteSwitchedOff, DisableReason(*site));
    return;
  }
  if (LocalizedMessageBoxFormat(u"SetupCZSite/delete drafts warning Win", MB_YESNO | MB_ICONHAND, site->m_SiteName) !=
      IDYES)
    return;
  ClearPageListCache();
  const bool recycled = RecycleSiteFolder(*site);
  sitesChanged = true;
  if (!recycled && LocalizedMessageBox(u"SetupCZSite/unable to move to trash Win", MB_YESNO | MB_ICONHAND) != IDYES)
    return;
  ScheduleWorkspaceRefresh();
  if (!recycled) DeleteLocalFolders(*site);
  RemoveSite(index);
}

// True means go on: the folder was recycled, or it was not and the user accepts that. RemoveServer
// stops on false.
bool ManageCZSiteDialog::RecycleDraftsOfSite(CSiteInfo& site) {
  ClearPageListCache();
  sitesChanged = true;
  if (RecycleSiteFolder(site)) return true;
  CString question;
  GetLocalizedString(question, u"SetupCZSite/delete drafts warning Win");
  return AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONHAND) == IDYES;
}

// Works in three passes: look for drafts that forbid the removal, ask the user, then recycle the
// drafts and drop the server. No site is recycled before the questions are answered.
void ManageCZSiteDialog::RemoveServer(SiteListServer& server) {
  CSites& sites = CSites::Get();
  const CString serverId = server.GetId();
  auto holdsDrafts = [&](CSiteInfo* site) {
    return site && !site->m_IsTemporary && site->UsesPublishingServer() && site->m_AdminServerId == serverId &&
           site->HasUnpublishedDrafts();
  };
  CSiteInfo* lastWithDrafts = nullptr;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!holdsDrafts(site)) continue;
    lastWithDrafts = site;
    const int state = site->GetConnectionState();
    // One such site stops the removal at once. With drafts in a site of state 11 and then one of
    // state 14, the first is merely remembered and the second ends the call.
    if (state == kSiteEnabled || state == kSiteSwitchedOff || state == kSiteServerOffline) {
      LocalizedMessageBoxFormat(u"SetupCZSite/delete unpublished drafts warning", MB_ICONHAND, site->m_SiteName);
      return;
    }
  }
  if (LocalizedMessageBoxFormat(u"SetupCZSite/remove server warning", MB_YESNO | MB_ICONEXCLAMATION,
                                StripServiceSuffix(server.GetAddress())) != IDYES)
    return;
  if (lastWithDrafts && LocalizedMessageBoxFormat(u"SetupCZSite/delete drafts from QHS warning Win",
                                                  MB_YESNO | MB_ICONEXCLAMATION, lastWithDrafts->m_SiteName) != IDYES)
    return;
  for (int i = sites.GetCount() - 1; i >= 0; --i) {
    CSiteInfo* site = sites.GetAt(i);
    if (holdsDrafts(site) && !RecycleDraftsOfSite(*site)) {
      // Stopping here does not undo the sites already recycled; the server stays in the list with
      // its enabled flag cleared.
      server.ClearEnabledFlag();
      return;
    }
  }
  if (SiteListServers* servers = GetSiteListServers()) servers->RemoveServer(&server);
  // Only the addresses are compared, so the server need not exist any more. A stale pointer could
  // match a later server at the same address and enable it with 5.
  if (lastServerDisabledHere_ == &server) lastServerDisabledHere_ = nullptr;
  RefillList();
}

void ManageCZSiteDialog::OnAdminister() {
  StopTimer();
  CSiteInfo* site = nullptr;
  int index = -1;
  if (!IsSiteKind(ClassifyRow(tree_.GetSelection(), &site, &index, nullptr))) return;
  WaitCursor wait;
  if (IsWorkingOnline() && site->GetConnectionState() == kSiteEnabled) {
    AdministerSiteByIndex(index);
  } else {
    // Only a switched-off site is switched on first; an enabled one offline
    // stays as it is.
    if (site->GetConnectionState() != kSiteEnabled) OnEnableDisable();
    // OnEnableDisable may have replaced or dropped the site, so it is fetched again by index. No
    // site gives -1, which matches no state tested below.
    site = CSites::Get().GetAt(index);
    const int state = site ? site->GetConnectionState() : -1;
    if (IsWorkingOnline() && state == kSiteEnabled) {
      AdministerSiteByIndex(index);
    } else if (state == kSitePublishingServicesDown) {
      // A site whose publishing services are down can still be administered, even offline, as this
      // branch does not ask for the online state.
      AdministerSiteByIndex(index);
    } else {
      LocalizedMessageBox(u"launchandadmin/cant connect", MB_OK);
    }
  }
  CSites::Get().SaveToRegistry(0, false);
  RefillList();
  StartTimer();
}
