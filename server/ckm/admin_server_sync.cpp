// Keeping the user's site definitions in step with the sites the server
// lists.
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/resolved_host_names.h"
#include "SiteManager/site_manager.h"
#include "foundation/neighbours/empty_slot.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/system/message_box.h"
#include "server/admin/validation/site_states.h"
#include "server/ckm/admin_server.h"
#include "server/ckm/admin_server_manager.h"
#include "server/ckm/admin_server_neighbours.h"
#include "server/ckm/site_folder_removal.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// The relation value from FindSitesForURL that CheckServerSiteConflicts acts on; other relations
// are passed over.
constexpr int kSameAddress = 2;

const CSiteInfo* SiteInConnectionWizard() {
  if (auto find = GetAdminServerNeighbours().siteInConnectionWizard) return find();
  // With no slot installed the gap is noted and null returned, which exempts no definition from
  // the conflict check.
  NoteEmptySlot("AdminServerNeighbours.siteInConnectionWizard");
  return nullptr;
}

void SaveSiteList() { CSites::Get().SaveToRegistry(0, false); }

// Enables a site only from the one state named, so a site disabled for a different reason is left
// alone.
void Enable(CSiteInfo& site, int fromState) {
  if (site.GetConnectionState() == fromState) site.SetConnectionState(kSiteEnabled, CString());
}

bool ServerAccess(int kind) { return kind == kAccessFTP || kind == kAccessSFTP || kind == kAccessWebDAV; }

}  // namespace

// Replaces the site records with the server's current listing. A disabled entry returns true with
// no records and without contacting the server, so true alone does not mean a listing was read;
// SitesLoaded tells that.
bool AdminServer::LoadSites(LoginReason reason) {
  ClearSites();
  if (!enabled_) return true;
  // An existing session is reused without asking, except for kLoginReenabled, which asks for the
  // login again.
  if ((!client_->HasSession() || reason == kLoginReenabled) && !session_.EnsureLogin(*client_, reason)) return false;
  const std::unique_ptr<AutoDisposePtrArray<ASSite>> keys = client_->GetAllConnectionKeys();
  if (!keys) return false;
  for (int i = 0; i < keys->GetSize(); ++i) {
    const ASSite& site = *keys->GetAt(i);
    AddServerSite(site.siteId, site.connectionKeyXml, site.url);
  }
  sitesLoaded_ = true;
  return true;
}

// Works in three passes: check every site for conflicts, bind each to a definition, then remove
// what was not bound. Suppose definitions A and B name this server and it lists only A: both lose
// their remote address, binding fills A's again, and B, still empty, is removed. No definition is
// bound before all the checks have passed.
bool AdminServer::SyncSites(bool& cancelled) {
  cancelled = false;
  const CSiteInfo* wizardSite = SiteInConnectionWizard();
  CString title;
  GetLocalizedString(title, u"sitemanager/synchronizing a ckm title");
  // Each site takes two steps, one for the check and one for the binding, so two sites make a bar
  // of four.
  QVProgress progress(0, 2 * GetSiteCount(), title, title, 3);
  bool changed = false;
  // The server's sites mostly share a host: its name is looked up once.
  ResolvedHostNames names;
  for (const auto& site : sites_) {
    if (progress.IsCancelled()) {
      cancelled = true;
      break;
    }
    // A conflict has already switched the entry off. Returning true with cancelled left false
    // makes the callers save the site list.
    if (!CheckServerSiteConflicts(*site, wizardSite, names, changed)) return true;
    progress.Step(true);
  }
  CSites& list = CSites::Get();
  if (!cancelled) {
    // What stays without a remote address below is what the server no
    // longer lists.
    for (int i = 0; i < list.GetCount(); ++i) {
      CSiteInfo* definition = list.GetAt(i);
      if (!NamesThisServer(*definition)) continue;
      definition->m_RemoteAccess.m_Host.Empty();
      definition->m_RemoteAccess.m_RemoteDirectory.Empty();
    }
  }
  for (const auto& site : sites_) {
    if (cancelled || progress.IsCancelled()) {
      cancelled = true;
      break;
    }
    changed = BindServerSite(*site) || changed;
    progress.Step(true);
  }
  // Leaving before the removal matters: after a cancel, sites not yet bound still have empty
  // addresses and would be mistaken for unlisted ones.
  if (cancelled) return false;
  RemoveUnlistedSites(changed);
  return changed;
}

// Returns false once the entry has been taken offline, and true when binding may go on. The
// caller's changed flag is set only when a local site is adopted.
bool AdminServer::CheckServerSiteConflicts(AdminServerSite& site, const CSiteInfo* wizardSite, ResolvedHostNames& names,
                                           bool& changed) {
  CZSiteManager& manager = CZSiteManager::GetInstance();
  if (manager.ReportDraftConflicts(site.url, u"sitesetup/import/qhs/error/overlapping/draft conflict")) {
    // The entry is switched off before the list is saved, so the stored Enabled value is already
    // 0.
    GoOffline();
    GetAdminServerManager().Save();
    return false;
  }
  std::vector<SiteRelation> found;
  manager.FindSitesForURL(site.url, found, true, true, &names);
  for (const SiteRelation& at : found) {
    CSiteInfo& definition = *at.site;
    // Passes over sites that merely relate to the address in another way, the one being edited in
    // the wizard, and those already bound to this server.
    if (at.relation != kSameAddress || &definition == wizardSite || NamesThisServer(definition)) continue;
    // A server id counts only while its entry is in the list. A site left over from a removed
    // server may be adopted like a plain one.
    const bool listed = definition.UsesPublishingServer() &&
                        GetAdminServerManager().FindServerById(definition.m_AdminServerId) != nullptr;
    if (listed) {
      LocalizedMessageBoxFormat(u"AdminServer/server site conflict", MB_ICONERROR, host_, site.url,
                                definition.GetRootURL());
      GoOffline();
      GetAdminServerManager().Save();
      return false;
    }
    const int waitingState = definition.UsesPublishingServer() ? kSiteServerOrphaned : kSiteNeedsServer;
    LocalizedMessageBoxFormat(u"AdminServer/take local site", MB_ICONINFORMATION, site.url);
    // With both ids set, BindServerSite finds this definition through FindSiteDefinition and does
    // not make a second one for the same site.
    definition.m_AdminServerId = id_;
    definition.m_AdminServerSiteId = site.siteId;
    changed = true;
    Enable(definition, waitingState);
  }
  return true;
}

// Always returns true, so a sync that binds at least one site reports a change even when the
// definition was already up to date.
bool AdminServer::BindServerSite(AdminServerSite& site) {
  CSiteInfo* definition = FindSiteDefinition(site);
  if (!definition) {
    CSites& list = CSites::Get();
    definition = list.GetAt(list.NewSite(nullptr, true, false));
    definition->m_LocalDirectory.Empty();
    definition->MakeDefaultLocalDirectory();
  }
  // Runs for new and known definitions alike, putting back the remote address that SyncSites
  // emptied before binding.
  definition->ApplyServerConnection(id_, site.siteId, site.connectionKeyXml);
  // A connection made now logs in with the entry's login; its outcome
  // shows when the site is used.
  if (ServerAccess(definition->m_RemoteAccess.m_AccessType)) definition->EnsureConnection();
  const int waitingStates[] = {kSiteServerOffline, kSiteStateUnknownFailure, kSiteServerDown};
  // Lifts the offline and down states set by the entry, and an unknown failure, since the server
  // has just listed the site. Any other state stays.
  for (int state : waitingStates) Enable(*definition, state);
  return true;
}

void AdminServer::RemoveUnlistedSites(bool& changed) {
  CSites& list = CSites::Get();
  // Runs from the end because RemoveSite shortens the list; going forward would skip the
  // definition that moves into the freed place.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    CSiteInfo* definition = list.GetAt(i);
    if (!NamesThisServer(*definition) || !definition->m_RemoteAccess.m_Host.IsEmpty() ||
        !definition->m_RemoteAccess.m_RemoteDirectory.IsEmpty())
      continue;
    // A site with unpublished drafts keeps its definition and folders and is only marked orphaned,
    // so local work is not lost with the server's listing.
    if (definition->HasUnpublishedDrafts()) {
      LocalizedMessageBoxFormat(u"AdminServer/connection cant be removed", MB_ICONINFORMATION, definition->m_SiteName);
      CString reason;
      FormatLocalizedString(reason, u"action bar/site disabled/Orphaned Site Info", definition->m_SiteName);
      definition->SetConnectionState(kSiteServerOrphaned, reason);
      continue;
    }
    // The folders are found through the definition, so they go before it leaves the list.
    RemoveSiteFolders(*definition);
    list.RemoveSite(definition);
    changed = true;
  }
}

bool AdminServer::SetEnabledAndSync(bool enable, LoginReason reason) {
  // Set before LoadSites, which returns early without logging in while the entry is disabled.
  enabled_ = enable;
  if (enable) {
    if (!LoadSites(reason)) {
      enabled_ = false;
      return false;
    }
    bool cancelled = false;
    if (SyncSites(cancelled)) SaveSiteList();
    // SyncSites can switch the entry off again on a conflict, so enabled_ is read anew; templates
    // are fetched only if it is still on.
    if (enabled_) {
      SynchronizeTemplates();
    } else {
      SetSitesState(false);
    }
  } else {
    SetSitesState(false);
    SaveSiteList();
  }
  GetAdminServerManager().Save();
  return true;
}

// Reads the listing again and synchronizes, without the template run that SetEnabledAndSync makes.
// A disabled entry returns true with nothing done.
bool AdminServer::Refresh() {
  if (!enabled_) return true;
  if (!LoadSites(kLoginEstablish)) {
    enabled_ = false;
    return false;
  }
  bool cancelled = false;
  if (SyncSites(cancelled)) SaveSiteList();
  if (!enabled_) SetSitesState(false);
  GetAdminServerManager().Save();
  return true;
}
