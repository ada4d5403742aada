/*
 * Fills a site's user list from one of two sources and writes it back to one of them. With a
 * publishing server the list is fetched once and held until a reload; otherwise it is rebuilt from
 * the user-data messages on every load, and PublishSiteUsers stores the differences as new
 * messages. UpdateUserRecord runs the whole path: load, enter the site's own user in m_SiteUsers,
 * publish, and note in m_UserEntryDue whether the entry still has to be written.
 */
#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_info.h"

namespace {

// What the store's user-data messages are reached with; all three or
// nothing.
struct MessageAccess {
  SiteMessageManager* manager = nullptr;
  std::unique_ptr<SiteMessagingAccess> io;
  std::vector<SiteUserDataEntry> messages;
};

bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The store, a channel to it and its user-data messages after the inbox
// was checked; false when any is missing.
bool OpenUserMessages(CSiteInfo& site, MessageAccess& access) {
  access.manager = site.GetMessageManager(false);
  SiteWorkspace* workspace = GetActiveSiteWorkspace();
  if (!access.manager || !workspace) return false;
  access.io = CSiteInfo::CreateMessagingIO(&site, false);
  if (!access.io) return false;
  workspace->CheckInbox(site);
  access.messages = access.manager->ListUserDataMessages();
  return true;
}

}  // namespace

// The result refers to m_SiteUsers itself, so a later load changes what the caller holds. On the
// message path reload decides only whether the inbox is checked; the list is cleared either way,
// and entries not yet published are dropped.
const std::map<CString, SiteUserRecord>& CSiteInfo::LoadSiteUsers(bool reload) {
  if (!UsesPublishingServer()) {
    ClearSiteUsers();
    LoadUsersFromMessages(reload);
    return m_SiteUsers;
  }
  if (reload) ClearSiteUsers();
  if (m_SiteUsersLoaded) return m_SiteUsers;
  // Set before the server is asked: a missing record or a failed answer leaves an empty list that
  // is not asked for again until a reload or ClearSiteUsers.
  m_SiteUsersLoaded = true;
  PublishingServerSiteRecord* entry = GetPublishingServerSite();
  std::vector<PublishingServerUser> users;
  if (!entry || !entry->GetUsers(users)) return m_SiteUsers;
  for (const PublishingServerUser& user : users) {
    m_SiteUsers.insert_or_assign(user.userId,
                                 SiteUserRecord(user.userId, user.userName, user.roleName, user.firstFlag ? 0 : 1));
  }
  return m_SiteUsers;
}

void CSiteInfo::LoadUsersFromMessages(bool checkInbox) {
  SiteMessageManager* manager = GetMessageManager(false);
  SiteWorkspace* workspace = GetActiveSiteWorkspace();
  if (!manager || !workspace) return;
  if (checkInbox) workspace->CheckInbox(*this);
  for (const SiteUserDataEntry& message : manager->ListUserDataMessages()) {
    if (message.userId.IsEmpty()) continue;
    // When two messages carry the same id, the later one in the manager's order wins.
    m_SiteUsers.insert_or_assign(message.userId, SiteUserRecord(message.userId, message.userName, message.roleName, 0));
  }
}

bool CSiteInfo::PublishSiteUsers() {
  MessageAccess access;
  if (!OpenUserMessages(*this, access)) return false;
  bool whole = true;
  std::vector<CString> replaced;
  // Ids match without regard to case, but only an exact id, name and role spares the write. The
  // first message with the id is remembered for deletion, while the search goes on for an exact
  // one. The pointer to it stays valid because access.messages is a copy that the writes do not
  // touch.
  for (const auto& [id, user] : m_SiteUsers) {
    const SiteUserDataEntry* older = nullptr;
    bool exact = false;
    for (const SiteUserDataEntry& message : access.messages) {
      if (!SameNoCase(message.userId, user.userId)) continue;
      if (!older) older = &message;
      if (message.userId == user.userId && message.userName == user.userName && message.roleName == user.roleName) {
        exact = true;
        break;
      }
    }
    if (exact) continue;
    SiteUserDataEntry fresh;
    fresh.sender = m_EmailAddress;
    fresh.userName = user.userName;
    fresh.userId = user.userId;
    fresh.roleName = user.roleName;
    // The older message goes only once its replacement is stored.
    const bool written = access.manager->WriteListMessage(fresh, *access.io);
    whole = whole && written;
    if (written && older) replaced.push_back(older->key);
  }
  for (auto key = replaced.rbegin(); key != replaced.rend(); ++key) access.manager->DeleteMessage(*key, *access.io);
  return whole;
}

// A null list means every message and also empties m_SiteUsers; an empty list deletes nothing.
void CSiteInfo::RemoveOptInUsers(const std::vector<CString>* userIds) {
  MessageAccess access;
  if (!OpenUserMessages(*this, access)) return;
  for (const SiteUserDataEntry& message : access.messages) {
    bool listed = !userIds;
    for (size_t i = 0; userIds && !listed && i < userIds->size(); ++i)
      listed = SameNoCase(message.userId, (*userIds)[i]);
    if (listed) access.manager->DeleteMessage(message.key, *access.io);
  }
  if (!userIds) m_SiteUsers.clear();
}

void CSiteInfo::SetSiteUser(const SiteUserRecord& record) { m_SiteUsers.insert_or_assign(record.userId, record); }

bool CSiteInfo::UpdateSiteUser(const SiteUserRecord& record) {
  const auto found = m_SiteUsers.find(record.userId);
  if (found == m_SiteUsers.end()) return false;
  SiteUserRecord& stored = found->second;
  // A record that differs only in its flag counts as unchanged, and the stored flag stays.
  if (stored.userName == record.userName && stored.roleName == record.roleName) return false;
  stored.userName = record.userName;
  stored.roleName = record.roleName;
  stored.flag = record.flag;
  return true;
}

bool CSiteInfo::EnterUserInUserList() {
  // Due until written: a failure that raises leaves it so.
  m_UserEntryDue = true;
  const SiteSharedSettings* settings = GetAdminSettings();
  if (settings && settings->WasLoadedFromFile()) UpdateUserRecord();
  return !m_UserEntryDue;
}

bool CSiteInfo::UpdateUserRecord() {
  // The publishing server keeps its users; a user without an address has
  // no entry to make.
  if (UsesPublishingServer() || m_EmailAddress.IsEmpty()) {
    m_UserEntryDue = false;
    return false;
  }
  LoadSiteUsers(false);
  if (m_FullName.IsEmpty() && !m_UserAlias.IsEmpty()) m_FullName = m_UserAlias;
  const SiteUserRecord me(m_EmailAddress, m_FullName, m_GroupName, 0);
  bool changed = false;
  if (m_SiteUsers.find(me.userId) == m_SiteUsers.end()) {
    SetSiteUser(me);
    changed = true;
  } else {
    changed = UpdateSiteUser(me);
  }
  // Publishing runs even when the list did not change. The return value tells whether the list
  // changed, not whether it was stored: without a workspace a new user still gives true, and the
  // entry stays due.
  m_UserEntryDue = !PublishSiteUsers();
  return changed;
}

CString CSiteInfo::GetSiteUserName(const CString& userId) {
  if (userId.IsEmpty()) return CString();
  const auto& users = LoadSiteUsers(false);
  const auto found = users.find(userId);
  return found == users.end() ? CString() : found->second.userName;
}

// Adds to userIds without emptying it first; roles are compared with regard to case.
void CSiteInfo::GetUsersInRole(const CString& roleName, std::vector<CString>& userIds) {
  for (const auto& [id, user] : LoadSiteUsers(false))
    if (user.roleName == roleName) userIds.push_back(id);
}

void CSiteInfo::ClearSiteUsers() {
  m_SiteUsers.clear();
  m_SiteUsersLoaded = false;
}
