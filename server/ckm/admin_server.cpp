/*
 * Reads and writes one server entry's preference section, passes user and site calls on to its key
 * manager client, and finds or changes the local definitions that belong to its sites. Connect
 * builds the client on the entry's session and hands it to the site records, which hold it as a
 * plain pointer and add their own site id to most calls. Site definitions are looked up afresh in
 * the shared site list by server id and site id instead of being kept here. Connect has to run
 * before the client can reach a server, because the constructor builds one with an empty address.
 */
#include "server/ckm/admin_server.h"

#include <strings.h>

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"
#include "platform/win/system/message_box.h"
#include "server/ckm/server_address.h"
#include "shell/dialogs/progress/progress.h"

namespace {

// Sections are numbered by position in the list, not by server id: index 0 gives
// AdminServers\-Server0. The manager writes the list under the same group.
CString RecordSection(int index) { return pl::Format(u"AdminServers\\-Server%d", index); }

}  // namespace

// Appends to the caller's vector without emptying it. On a null result it returns false and leaves
// the vector as it was, so false differs from a site with no users.
bool AdminServerSite::GetUsers(std::vector<PublishingServerUser>& users) {
  const std::unique_ptr<AutoDisposePtrArray<ASSiteUser>> found = GetSiteUsers();
  if (!found) return false;
  for (int i = 0; i < found->GetSize(); ++i) {
    const ASSiteUser& user = *found->GetAt(i);
    users.push_back({user.email, user.name, user.role, user.isUser != 0});
  }
  return true;
}

// The group is looked up without the site id, so the answer is not narrowed to this site. The role
// field stays empty.
bool AdminServerSite::GetUsersInGroup(const CString& group, std::vector<PublishingServerUser>& members) {
  const std::unique_ptr<AutoDisposePtrArray<ASUser>> found = client->GetUsersInGroup(group);
  if (!found) return false;
  for (int i = 0; i < found->GetSize(); ++i) {
    const ASUser& user = *found->GetAt(i);
    members.push_back({user.email, user.name, CString(), user.isUser != 0});
  }
  return true;
}

bool AdminServerSite::BatchUpdateUsers(const AutoDisposePtrArray<ASUserChange>& changes) {
  // Reduces the client's result code to done or not done; callers that need the code itself use
  // UpdateUsers.
  return client->BatchUpdateUsers(siteId, changes) == CKMClient::kBatchDone;
}

// Builds one batch in the order given and sends it in a single call. The order matters: adding a
// user and then removing the same one leaves that user out, while the reverse would not. Returns
// the client's code unchanged.
int AdminServerSite::UpdateUsers(const std::vector<PublishingServerUserChange>& changes) {
  AutoDisposePtrArray<ASUserChange> batch;
  for (const PublishingServerUserChange& change : changes) {
    ASSiteUser user;
    user.isUser = change.isUser ? 1 : 0;
    user.email = change.userId;
    auto item = std::make_unique<ASUserChange>(user, change.roleName);
    item->action = change.action;
    batch.Add(std::move(item));
  }
  return client->BatchUpdateUsers(siteId, batch);
}

std::unique_ptr<AutoDisposePtrArray<ASSiteUser>> AdminServerSite::GetSiteUsers() {
  return client->GetSiteUsers(siteId);
}

bool AdminServerSite::AddSiteUser(const CString& email, bool isUser, const CString& role, const CString& extra) {
  return client->AddSiteUser(siteId, email, isUser, role, extra);
}

CString AdminServerSite::GetSiteKey() { return client->GetSiteKey(siteId); }

bool AdminServerSite::UpdateSiteKey(const CString& key) { return client->UpdateSiteKey(siteId, key); }

bool AdminServerSite::RemoveSite() { return client->RemoveSite(siteId); }

bool AdminServerSite::GetSessionRole(CString& role) { return client->GetSessionRole(siteId, role); }

bool AdminServerSite::GetSessionRoleRetrying(CString& role) { return client->GetSessionRoleRetrying(siteId, role); }

// The client is given session_, so session_ has to be declared before client_ in the class:
// members are built in declaration order and destroyed in reverse.
AdminServer::AdminServer() : client_(std::make_unique<CKMClient>(CString(), CString(), session_)) {}

AdminServer::~AdminServer() = default;

bool AdminServer::Connect(const CString& address) {
  host_ = address;
  client_ = std::make_unique<CKMClient>(host_, host_, session_);
  // Replacing client_ destroyed the old client, so each site record is pointed at the new one
  // here; otherwise its next call would go through a dangling pointer.
  for (const auto& site : sites_) site->client = client_.get();
  // The cached address belonged to the previous host. GetResolvedAddress looks the new one up when
  // next asked.
  resolvedAddress_.reset();
  return true;
}

void AdminServer::Load(int index) {
  const CString section = RecordSection(index);
  // A missing section reads as a disabled entry with an empty id and host, so a count larger than
  // the number of stored sections still loads.
  enabled_ = pl::AppProfile().GetProfileInt(section, u"Enabled", 0) != 0;
  id_ = pl::AppProfile().GetProfileString(section, u"Id", u"");
  Connect(pl::AppProfile().GetProfileString(section, u"Host", u""));
}

void AdminServer::Save(int index) const {
  const CString section = RecordSection(index);
  pl::AppProfile().WriteProfileInt(section, u"Enabled", enabled_ ? 1 : 0);
  pl::AppProfile().WriteProfileString(section, u"Id", id_);
  pl::AppProfile().WriteProfileString(section, u"Host", host_);
}

bool AdminServer::RequireAdmin() {
  if (client_->IsAdmin()) return true;
  LocalizedMessageBox(u"AdminServer/not admin", MB_ICONERROR);
  return false;
}

bool AdminServer::GetLogin(CString& user, CString& password) const {
  if (client_->GetUser().IsEmpty()) return false;
  user = client_->GetUser();
  password = client_->GetPassword();
  return true;
}

// Both conditions are needed: the site has to be run by a publishing server at all, and its server
// id has to be this entry's.
bool AdminServer::NamesThisServer(const CSiteInfo& site) const {
  return site.UsesPublishingServer() && site.m_AdminServerId == id_;
}

AdminServerSite* AdminServer::AddServerSite(const CString& siteId, const CString& connectionKeyXml,
                                            const CString& url) {
  // The returned pointer survives later additions, since the vector moves only its unique_ptrs and
  // not the records. It ends when the record is removed or the sites are loaded again.
  sites_.push_back(std::make_unique<AdminServerSite>(siteId, connectionKeyXml, url, client_.get()));
  return sites_.back().get();
}

AdminServerSite* AdminServer::CreateServerSite(const CString& connectionKeyXml, const CString& url) {
  const CString siteId = client_->CreateSite(connectionKeyXml);
  // An empty id from the key manager means no site was created, so no record is added and the
  // caller gets null.
  return siteId.IsEmpty() ? nullptr : AddServerSite(siteId, connectionKeyXml, url);
}

// Returns the first match in list order. The loose comparison ignores letter case, so /Shop/ finds
// /shop/; it works on UTF-8 bytes, and letters outside ASCII are not folded. The exact one
// compares the strings as they are.
AdminServerSite* AdminServer::FindServerSiteByURL(const CString& url, bool exact) const {
  for (const auto& site : sites_) {
    if (exact ? site->url == url
              : strcasecmp(pl::ToUtf8(site->url.View()).c_str(), pl::ToUtf8(url.View()).c_str()) == 0)
      return site.get();
  }
  return nullptr;
}

AdminServerSite* AdminServer::FindServerSiteById(const CString& siteId) const {
  for (const auto& site : sites_)
    if (site->siteId == siteId) return site.get();
  return nullptr;
}

CSiteInfo* AdminServer::FindSiteDefinition(const AdminServerSite& site) const {
  return CSites::Get().FindSiteByAdminServer(id_, site.siteId);
}

// Matches by pointer, not by site id, and returns null for a record that is not in this entry.
std::unique_ptr<AdminServerSite> AdminServer::RemoveServerSite(AdminServerSite* site) {
  for (auto it = sites_.begin(); it != sites_.end(); ++it) {
    if (it->get() != site) continue;
    // Ownership is moved out before the erase, which would otherwise destroy the record. The erase
    // invalidates the iterator, so the method returns at once.
    std::unique_ptr<AdminServerSite> taken = std::move(*it);
    sites_.erase(it);
    return taken;
  }
  return nullptr;
}

void AdminServer::ClearSites() { sites_.clear(); }

void AdminServer::ForgetAllSites() {
  ClearSites();
  // An empty list that counts as loaded makes SyncSites treat every definition of this server as
  // no longer listed; RemoveServer relies on this.
  sitesLoaded_ = true;
}

void AdminServer::SetSitesState(bool down) {
  for (const auto& site : sites_) {
    CSiteInfo* definition = FindSiteDefinition(*site);
    // Only enabled definitions change, so one that is already orphaned or disabled for another
    // reason keeps its state. BindServerSite later lifts both states set here.
    if (definition && definition->GetConnectionState() == kSiteEnabled)
      definition->SetConnectionState(down ? kSiteServerDown : kSiteServerOffline, CString());
  }
}

// Marks the sites offline, while TakeOffline marks them down. Both save the site list but not the
// entry's own Enabled value, which the manager's Save writes.
void AdminServer::GoOffline() {
  enabled_ = false;
  SetSitesState(false);
  CSites::Get().SaveToRegistry(0, false);
}

void AdminServer::TakeOffline() {
  SetSitesState(true);
  enabled_ = false;
  CSites::Get().SaveToRegistry(0, false);
}

bool AdminServer::DisableSiteDefinitions() {
  CSites& list = CSites::Get();
  // Walks the whole site list instead of sites_, because this runs for an entry whose sites were
  // not loaded and whose sites_ is therefore empty. The state is set whatever it was before.
  for (int i = 0; i < list.GetCount(); ++i) {
    CSiteInfo* site = list.GetAt(i);
    if (NamesThisServer(*site)) site->SetConnectionState(kSiteServerDown, CString());
  }
  return true;
}

void AdminServer::SynchronizeTemplates() {
  CString title;
  GetLocalizedString(title, u"sitemanager/synchronizing a ckm title");
  QVProgress progress(0, GetSiteCount(), title, title, 3);
  for (const auto& site : sites_) {
    // A site whose templates cannot be reached keeps its own; a cancel ends
    // the run.
    try {
      if (CSiteInfo* definition = FindSiteDefinition(*site))
        CZSiteManager::GetInstance().SynchronizeTemplates(definition);
    } catch (const CZSiteManagerException& failure) {
      if (failure.code == kSMCancelled) break;
    }
    // Reached also after a failure that was not a cancel and for a site without a definition, so
    // the bar still counts every site handled.
    progress.Step(true);
  }
}

void AdminServer::CheckInboxes() {
  SiteWorkspace* workspace = GetActiveSiteWorkspace();
  // Checked before the progress is set up, so nothing is shown when no workspace is active.
  if (!workspace) return;
  CString title;
  GetLocalizedString(title, u"sitemanager/synchronizing a ckm title");
  QVProgress progress(0, GetSiteCount(), title, title, 3);
  for (const auto& site : sites_) {
    if (CSiteInfo* definition = FindSiteDefinition(*site)) workspace->CheckInbox(*definition);
    progress.Step(true);
  }
}

std::unique_ptr<AutoDisposePtrArray<ASUser>> AdminServer::SearchUsers(const CString& search, bool& incomplete) {
  return client_->GetAllUsers(search, incomplete);
}

bool AdminServer::SearchUsers(const CString& text, std::vector<PublishingServerUser>& found, bool& incomplete) {
  // Set before the call so that the caller does not read an old value if the search fails. Matches
  // are appended, with the role left empty.
  incomplete = false;
  const std::unique_ptr<AutoDisposePtrArray<ASUser>> users = SearchUsers(text, incomplete);
  if (!users) return false;
  for (int i = 0; i < users->GetSize(); ++i) {
    const ASUser& user = *users->GetAt(i);
    found.push_back({user.email, user.name, CString(), user.isUser != 0});
  }
  return true;
}

CString AdminServer::DisplayAddress() const {
  CString address = host_;
  // The conversion edits its argument in place, so it works on a copy and host_ keeps the address
  // the client uses.
  ServiceAddressToConnectLink(address);
  return address;
}

std::unique_ptr<AutoDisposePtrArray<ASUser>> AdminServer::GetUsersInGroup(const CString& role) {
  return client_->GetUsersInGroup(role);
}

const QVVerIR::URI& AdminServer::GetResolvedAddress() {
  // The name is looked up at most once for each address: the result stays until Connect resets it.
  // FindServerByHost can therefore compare against every entry without repeating the lookups.
  if (!resolvedAddress_) {
    QVVerIR::URI resolved;
    ResolveServerAddress(host_, resolved);
    resolvedAddress_ = resolved;
  }
  return *resolvedAddress_;
}
