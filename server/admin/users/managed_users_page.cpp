/*
 * Shows and edits the users of a site held by a publishing server. LoadUsers copies them into
 * siteUsers_, and the role entries and tree rows refer to that copy by index, so an index is good
 * only until the list is reloaded or shortened. Edits change the copy and queue a change in
 * pendingChanges_; CommitUserChanges then sends the whole queue in one call. Removal takes two
 * steps, RemoveUser for each user and EndRemoval once at the end.
 */
#include "server/admin/users/managed_users_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/users/add_user_dialog.h"
#include "server/admin/users/key_export_options.h"
#include "server/admin/users/role_dialogs.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr UINT kManagedYesNoBox = 52;

}  // namespace

AdminPage_UsersManaged::AdminPage_UsersManaged(int siteIndex, CZAdminSettings* settings)
    : AdminPageParent_Users(kTemplate, siteIndex, settings) {}

// Returns true even when the server can't deliver the list; the page then has no users. Changes
// still queued are dropped, so commit before reloading.
bool AdminPage_UsersManaged::LoadUsers() {
  siteUsers_.clear();
  site_ = CSites::Get().GetAt(siteIndex_);
  serverSite_ = site_ ? site_->GetPublishingServerSite() : nullptr;
  pendingChanges_.clear();
  // Without the server's entry or its record of the site there is no one
  // to ask: the page shows the roles alone.
  if (!serverSite_) return true;
  std::vector<PublishingServerUser> users;
  if (!serverSite_->GetUsers(users)) {
    LocalizedMessageBox(u"AdminDialog/QHS Down/Userlist out of sync", 0);
    return true;
  }
  for (const PublishingServerUser& user : users)
    siteUsers_.push_back({user.firstFlag, user.userName, user.userId, user.roleName});
  return true;
}

// Makes one entry for each role, in settings order, so empty roles show too. A user whose role
// matches none of them gets no row. Each user's position in siteUsers_ is stored for later
// lookups.
void AdminPage_UsersManaged::BuildRoleEntries() {
  entries_.clear();
  for (size_t i = 0; i < settings_->roles.size(); ++i) {
    RoleEntry entry{settings_->roles[i]->GetName(), static_cast<int>(i), {}};
    for (size_t u = 0; u < siteUsers_.size(); ++u) {
      const SiteUser& user = siteUsers_[u];
      // Role names are matched as the settings match them: letter case aside.
      if (user.role.CompareNoCase(entry.name) != 0) continue;
      entry.users.push_back({user.name, user.email, static_cast<int>(u), static_cast<int>(i), !user.isUser});
    }
    entries_.push_back(std::move(entry));
  }
}

int AdminPage_UsersManaged::GetUserRoleIndex(int userIndex) {
  const SiteUser* user = GetSiteUser(userIndex);
  return user ? RoleIndexOf(user->role, true) : -1;
}

void AdminPage_UsersManaged::UpdateControls() {
  AdminPageParent_Users::UpdateControls();
  ::EnableWindow(::GetDlgItem(m_hWnd, kChangeRoleButton), Tree().GetSelectedCount() > 0);
}

// Role rows are left as they are. An index outside the roles matches no one, so -1 with
// deselectOthers clears the selection of all user rows.
void AdminPage_UsersManaged::SelectUsersOfRole(int roleIndex, bool deselectOthers) {
  const bool valid = roleIndex >= 0 && roleIndex < static_cast<int>(settings_->roles.size());
  const CString name = valid ? settings_->roles[static_cast<size_t>(roleIndex)]->GetName() : CString();
  for (int row = 0; row < Tree().GetCount(); ++row) {
    bool isUser = false;
    int index = -1;
    if (!GetItemInfo(row, isUser, index) || !isUser) continue;
    const SiteUser* user = GetSiteUser(index);
    if (user && valid && user->role.CompareNoCase(name) == 0) {
      Tree().SelectItem(row, TRUE);
    } else if (deselectOthers) {
      Tree().SelectItem(row, FALSE);
    }
  }
}

// Extends the selection from roles to their users, keeping users already selected, so the actions
// that follow need to look at user rows only.
void AdminPage_UsersManaged::SelectUsersOfSelectedRoles() {
  for (int row : Tree().SelectedRows()) {
    bool isUser = false;
    int index = -1;
    if (GetItemInfo(row, isUser, index) && !isUser) SelectUsersOfRole(index, false);
  }
}

// Gives null for an index out of range. The pointer goes into the vector, so adding, dropping or
// reloading users can invalidate it.
const AdminPage_UsersManaged::SiteUser* AdminPage_UsersManaged::GetSiteUser(int index) const {
  return index >= 0 && index < static_cast<int>(siteUsers_.size()) ? &siteUsers_[static_cast<size_t>(index)] : nullptr;
}

// Erasing moves later users down by one: without user 2, the former user 3 is user 2. It must not
// run while indexes are still in use.
void AdminPage_UsersManaged::DropSiteUser(const CString& email) {
  for (auto it = siteUsers_.begin(); it != siteUsers_.end(); ++it) {
    if (it->email == email) {
      siteUsers_.erase(it);
      return;
    }
  }
}

// The newest change goes first: queuing Bob and then Dan sends Dan, Bob.
void AdminPage_UsersManaged::QueueChange(const SiteUser& user, int action, const CString& role) {
  pendingChanges_.insert(pendingChanges_.begin(), {user.isUser, action, user.email, role});
}

void AdminPage_UsersManaged::OnChangeRole() {
  ChangeRole();
  Rebuild();
}

// Nothing is changed until all selected users are checked and a role is picked, so returning false
// leaves users and queue untouched. The caller's own account in the selection stops the change for
// everyone.
bool AdminPage_UsersManaged::ChangeRole() {
  SelectUsersOfSelectedRoles();
  const CString own = OwnEmail();
  std::vector<int> chosen;
  CString common;
  bool differ = false;
  for (int row : Tree().SelectedRows()) {
    bool isUser = false;
    int index = -1;
    const SiteUser* user = GetItemInfo(row, isUser, index) && isUser ? GetSiteUser(index) : nullptr;
    if (!user) continue;
    if (user->email == own) {
      CString text;
      AppMessageBox(this, GetLocalizedString(text, u"AdminDialog/managed/cant edit self"), 0, 0);
      return false;
    }
    if (chosen.empty()) {
      common = user->role;
    } else if (user->role != common) {
      differ = true;
    }
    chosen.push_back(index);
  }
  if (chosen.empty()) return false;
  CString role;
  if (!RunChangeUsersRoleDialog(settings_->roles, differ ? CString() : common, false, role)) return false;
  // The stored indexes hold through this loop because it only edits users in place; the commit,
  // which may reload them, comes after it.
  for (int index : chosen) {
    SiteUser& user = siteUsers_[static_cast<size_t>(index)];
    user.role = role;
    QueueChange(user, PublishingServerUserChange::kSetRole, role);
  }
  CommitUserChanges();
  return true;
}

void AdminPage_UsersManaged::AddUsers() {
  // The busy state is cleared on the last line, so a return added in between has to clear it too.
  SetAppBusy(true);
  CString role;
  std::vector<ChosenUser> added;
  if (site_ && RunAddUserDialog(*site_, *settings_, role, added)) {
    for (const ChosenUser& user : added) {
      const SiteUser entry{user.isUser, user.name, user.email, role};
      QueueChange(entry, PublishingServerUserChange::kAdd, role);
      siteUsers_.push_back(entry);
      SetCurrentUser(static_cast<int>(siteUsers_.size()) - 1);
    }
  }
  CommitUserChanges();
  // The list is read again whatever the outcome, so it shows what the server holds and not the
  // entries added above.
  LoadUsers();
  SetAppBusy(false);
}

void AdminPage_UsersManaged::SendConnectionKeys() {
  SelectUsersOfSelectedRoles();
  if (!site_) return;
  const int option = RunKeyExportOptions(*site_);
  if (option == ConnectionKeyManagerExportOptions::kSaveOption) {
    if (const auto save = GetAdminNeighbours().saveServerKey) save(this, *site_);
  } else if (option == ConnectionKeyManagerExportOptions::kMailOption) {
    std::vector<KeyMailRecipient> recipients;
    bool isUser = false;
    int index = -1;
    // Walks the selection until no item is left; role rows are skipped, as their users were
    // selected above.
    for (int n = 0; GetSelectedItem(n, isUser, index); ++n) {
      const SiteUser* user = isUser ? GetSiteUser(index) : nullptr;
      if (user) recipients.push_back({user->isUser, user->email});
    }
    if (const auto mail = GetAdminNeighbours().mailServerKey) mail(this, *site_, recipients);
  }
}

bool AdminPage_UsersManaged::ConfirmUserRemoval() {
  CString text;
  FormatLocalizedString(text, u"AdminDialog/managed/remove user prompt");
  return AppMessageBox(this, text, kManagedYesNoBox, 0) == IDYES;
}

bool AdminPage_UsersManaged::CanRemoveUser(int userIndex) {
  const SiteUser* user = GetSiteUser(userIndex);
  // An unknown index is allowed here, since RemoveUser ignores it.
  if (!user || user->email != OwnEmail()) return true;
  CString text;
  AfxMessageBox(GetLocalizedString(text, u"AdminDialog/cantremoveself"), MB_ICONINFORMATION, 0);
  return false;
}

void AdminPage_UsersManaged::RemoveUser(int userIndex) {
  const SiteUser* user = GetSiteUser(userIndex);
  if (!user) return;
  QueueChange(*user, PublishingServerUserChange::kRemove, user->role);
  // Only a copy is noted. The user stays in siteUsers_ so that the indexes of others still to be
  // removed remain right.
  removedUsers_.push_back(*user);
}

void AdminPage_UsersManaged::EndRemoval() {
  // Users are found by address, as each drop shifts the indexes behind it.
  for (const SiteUser& user : removedUsers_) DropSiteUser(user.email);
  removedUsers_.clear();
  CommitUserChanges();
}

// The first role can't be removed. A role with users needs them moved to another role first, and
// refusing or failing that keeps the role.
bool AdminPage_UsersManaged::ConfirmRoleRemoval(int roleIndex) {
  if (roleIndex == 0) {
    LocalizedMessageBox(u"AdminDialog/cannot celete default group", MB_ICONERROR);
    return false;
  }
  if (roleIndex < 0 || roleIndex >= static_cast<int>(settings_->roles.size())) return false;
  bool moved = false;
  const RoleEntry* entry = EntryOfRole(roleIndex);
  if (entry && !entry->users.empty()) {
    CString text;
    if (AfxMessageBox(GetLocalizedString(text, u"AdminDialog/delete nonempty role"), MB_OKCANCEL, 0) != IDOK)
      return false;
    // ChangeRole works on the selection, so the role's users are selected for it and all users are
    // deselected afterwards.
    SelectUsersOfRole(roleIndex, true);
    if (!ChangeRole()) return false;
    SelectUsersOfRole(-1, true);
    moved = true;
  }
  // After a move the user has already agreed to the removal, so this question is for empty roles.
  if (!moved) {
    CString text;
    FormatLocalizedString(text, u"AdminDialog/delete group prompt",
                          settings_->roles[static_cast<size_t>(roleIndex)]->GetName());
    if (AppMessageBox(this, text, kManagedYesNoBox, 0) != IDYES) return false;
  }
  return true;
}

// The queue is emptied whatever the result, so failed changes are not sent again with the next
// ones. No server record counts as a failed update. At the user limit the list is reloaded, which
// takes back the local edits.
bool AdminPage_UsersManaged::CommitUserChanges() {
  if (pendingChanges_.empty()) return true;
  const int result =
      serverSite_ ? serverSite_->UpdateUsers(pendingChanges_) : PublishingServerSiteRecord::kUpdateFailed;
  if (result == PublishingServerSiteRecord::kUpdateDone) {
    pendingChanges_.clear();
    return true;
  }
  if (result == PublishingServerSiteRecord::kUpdateUserLimit) {
    LoadUsers();
  } else if (result == PublishingServerSiteRecord::kUpdateFailed) {
    LocalizedMessageBox(u"AdminDialog/QHS Down/Userlist out of sync", 0);
  }
  pendingChanges_.clear();
  return false;
}

BOOL AdminPage_UsersManaged::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kChangeRoleButton && HIWORD(wParam) == BN_CLICKED) {
    OnChangeRole();
    return TRUE;
  }
  return AdminPageParent_Users::OnCommand(wParam, lParam);
}
