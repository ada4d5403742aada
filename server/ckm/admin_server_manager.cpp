/*
 * Owns the server entries for the run and moves them between the preferences and memory. Load
 * reads each entry, logs in where allowed and then synchronizes the whole list, while Save
 * replaces everything stored. New entries join the list only after their sites have loaded, and an
 * entry being removed first withdraws its site definitions. Pointers returned by the lookups
 * belong to the list and end when the entry is removed or the list is read again.
 */
#include "server/ckm/admin_server_manager.h"

#include <ctime>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/working_online.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/reg/registry.h"
#include "server/ckm/server_address.h"
#include "shell/dialogs/progress/progress.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr char16_t kServersGroup[] = u"AdminServers";
constexpr char16_t kSummary[] = u"AdminServers\\-Summary";
constexpr char16_t kCount[] = u"Number of Servers";

// The servers' own calls find nothing to show and no certificate but a
// trusted one.
class QuietSession : public CKMSession {
 public:
  // Refuses every login, so a call made with this session cannot prompt the user; the override
  // below drops the errors in the same way.
  bool EnsureLogin(CKMClient&, LoginReason) override { return false; }
  void ShowServerException(const CAdminServerException&, const CString&) override {}
};

}  // namespace

AdminServerManager& GetAdminServerManager() {
  // Built on the first call and kept until the program ends, so every caller shares one list.
  static AdminServerManager manager;
  return manager;
}

AdminServerManager::~AdminServerManager() = default;

void AdminServerManager::Load() {
  servers_.clear();
  const bool disabledAtStart =
      pl::AppProfile().GetProfileInt(u"General Preferences", u"Disable Sites On Startup", 0) != 0;
  const int count = static_cast<int>(pl::AppProfile().GetProfileInt(kSummary, kCount, 0));
  for (int i = 0; i < count; ++i) {
    servers_.push_back(std::make_unique<AdminServer>());
    AdminServer& server = *servers_.back();
    server.Load(i);
    // The tests run left to right: offline, or with sites disabled at start, LoadSites is not
    // called and no request is sent. An entry stored as disabled is not loaded either. One whose
    // login or listing fails is switched off in memory.
    if (!IsWorkingOnline() || disabledAtStart || (server.IsEnabled() && !server.LoadSites(kLoginEstablish)))
      server.SetEnabled(false);
  }
  SynchronizeAll();
}

void AdminServerManager::SynchronizeAll() {
  if (servers_.empty()) return;
  CString title;
  GetLocalizedString(title, u"sitemanager/synchronizing all ckms title");
  QVProgress progress(0, GetCount(), title, title, 3);
  bool changed = false;
  for (const auto& server : servers_) {
    if (progress.IsCancelled()) break;
    bool cancelled = false;
    if (server->SitesLoaded()) {
      // SyncSites stands on the left of the || so that it runs for every loaded server; with
      // changed first, the first change would skip all the later ones.
      changed = server->SyncSites(cancelled) || changed;
    } else {
      // Without a loaded listing there is nothing to compare with, and a sync would take every
      // definition of this server for unlisted.
      server->DisableSiteDefinitions();
    }
    if (cancelled) break;
    progress.Step(true);
  }
  // Reached after a cancel too, so the changes made for earlier servers are still saved.
  if (changed) CSites::Get().SaveToRegistry(0, false);
}

void AdminServerManager::Save() const {
  if (HKEY profile = pl::AppProfile().GetAppRegistryKey()) {
    // The old group goes first because sections are numbered by position: going from three entries
    // to two would otherwise leave -Server2 behind.
    pl::RegDeleteKeyTree(profile, kServersGroup);
    RegCloseKey(profile);
  }
  pl::AppProfile().WriteProfileInt(kSummary, kCount, GetCount());
  for (int i = 0; i < GetCount(); ++i) servers_[static_cast<size_t>(i)]->Save(i);
}

AdminServer* AdminServerManager::FindServerById(const CString& id) const {
  for (const auto& server : servers_)
    if (server->GetId() == id) return server.get();
  return nullptr;
}

AdminServer* AdminServerManager::FindServerByHost(const CString& address, bool resolve) const {
  for (const auto& server : servers_)
    if (server->GetHost() == address) return server.get();
  QVVerIR::URI resolved;
  if (!resolve || !ResolveServerAddress(address, resolved)) return nullptr;
  for (const auto& server : servers_)
    if (server->GetResolvedAddress().ToString() == resolved.ToString()) return server.get();
  return nullptr;
}

CString AdminServerManager::MakeUniqueServerId() const {
  // Starts from the current time in seconds and counts up past ids in use: if 1000 is taken, the
  // result is 1001.
  for (long long seconds = static_cast<long long>(std::time(nullptr));; ++seconds) {
    const CString id(pl::FromUtf8(std::to_string(seconds)));
    if (!FindServerById(id)) return id;
  }
}

bool AdminServerManager::IsServerAddress(const CString& address) const {
  WaitCursor wait;
  // A temporary entry outside the list, so asking an address changes nothing stored.
  AdminServer probe;
  probe.Connect(address);
  return !probe.GetVersion().IsEmpty();
}

CString AdminServerManager::GetServerVersion(const CString& address) {
  QuietSession session;
  CKMClient client(address, address, session);
  return client.ProbeVersion() == kCkmOk ? client.GetServerVersion() : CString();
}

AdminServer* AdminServerManager::AddServer(const CString& address, bool administer, bool save) {
  auto server = std::make_unique<AdminServer>();
  server->SetId(MakeUniqueServerId());
  server->Connect(address);
  // The entry is still local here, so a refused login or a failed listing destroys it and leaves
  // the list and the preferences untouched. The sites are loaded but not yet bound to definitions.
  if (!server->LoadSites(administer ? kLoginAdminister : kLoginEstablish)) return nullptr;
  servers_.push_back(std::move(server));
  if (save) Save();
  return servers_.back().get();
}

AdminServer* AdminServerManager::FindOrAddServer(const CString& address, bool& added, bool administer) {
  added = false;
  AdminServer* server = FindServerByHost(address, true);
  if (!server) {
    server = AddServer(address, administer, true);
    if (!server) return nullptr;
    added = true;
  }
  // A new entry is already enabled and returns here without a sync. A known one that was switched
  // off is logged in and synchronized first; if that fails the result is null, though the entry
  // stays listed.
  if (server->IsEnabled()) return server;
  return server->SetEnabledAndSync(true, kLoginEstablish) ? server : nullptr;
}

void AdminServerManager::RemoveServer(AdminServer* server, bool save) {
  // Has to come before the sync: with no sites left, SyncSites removes this server's definitions,
  // or keeps as orphans those with unpublished drafts. The entry is destroyed by the erase below,
  // so the caller's pointer is dead afterwards.
  server->ForgetAllSites();
  bool cancelled = false;
  if (server->SyncSites(cancelled)) CSites::Get().SaveToRegistry(0, false);
  for (auto it = servers_.begin(); it != servers_.end(); ++it) {
    if (it->get() != server) continue;
    servers_.erase(it);
    break;
  }
  if (save) Save();
}
