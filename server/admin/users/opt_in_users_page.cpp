/*
 * Shows the site's own user records grouped by role and removes users from the site. LoadUsers
 * copies the records into users_, and BuildRoleEntries sorts that copy under the roles of the
 * settings, storing in the entries the indices that later calls hand back. A removal gathers
 * records in removedUsers_, passes their ids to the site in CommitRemoval and drops them from
 * users_ in EndRemoval. Until then users_ keeps its order, so the indices given to CanRemoveUser
 * and RemoveUser stay right.
 */
#include "server/admin/users/opt_in_users_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/admin_neighbours.h"
#include "server/admin/dialog/administration_dialog.h"
#include "shell/app/messages/app_message_box.h"

namespace {

constexpr UINT kOptInYesNoBox = 52;
constexpr UINT kOptInForegroundBox = 0x10000;

}  // namespace

AdminPage_UsersOptIn::AdminPage_UsersOptIn(int siteIndex, CZAdminSettings* settings)
    : AdminPageParent_Users(kTemplate, siteIndex, settings) {}

bool AdminPage_UsersOptIn::LoadUsers() {
  // Loading again starts from an empty list. Without a site the page still loads, with no users.
  users_.clear();
  if (site_)
    for (const auto& [id, user] : site_->LoadSiteUsers(true)) users_.push_back(user);
  notice_.CreateFromPlaceholder(this, kNoticePlaceholder);
  return true;
}

const SiteUserRecord* AdminPage_UsersOptIn::UserAt(int index) const {
  return index >= 0 && index < static_cast<int>(users_.size()) ? &users_[static_cast<size_t>(index)] : nullptr;
}

void AdminPage_UsersOptIn::BuildRoleEntries() {
  entries_.clear();
  for (size_t i = 0; i < settings_->roles.size(); ++i) {
    RoleEntry entry{settings_->roles[i]->GetName(), static_cast<int>(i), {}};
    for (size_t u = 0; u < users_.size(); ++u) {
      const SiteUserRecord& user = users_[u];
      // A user whose role name equals none of the settings' roles gets no entry here. With roles
      // Admins and Writers, a writer at index 3 of users_ is stored with user index 3 and role
      // index 1.
      if (user.roleName != entry.name) continue;
      entry.users.push_back({user.userName, user.userId, static_cast<int>(u), static_cast<int>(i), false});
    }
    entries_.push_back(std::move(entry));
  }
}

int AdminPage_UsersOptIn::GetUserRoleIndex(int userIndex) {
  const SiteUserRecord* user = UserAt(userIndex);
  return user ? RoleIndexOf(user->roleName, false) : -1;
}

void AdminPage_UsersOptIn::AddUsers() {
  // The wizard offers the roles as the settings file has them, the one
  // chosen here first.
  CommitAdminRoleChanges();
  const int role = CurrentRole();
  // With no current role the name stays empty and the wizard is opened all the same.
  const CString roleName = role >= 0 && role < static_cast<int>(settings_->roles.size())
                               ? settings_->roles[static_cast<size_t>(role)]->GetName()
                               : CString();
  if (const auto open = GetAdminNeighbours().openExportWizard) open(siteIndex_, roleName);
}

bool AdminPage_UsersOptIn::ConfirmUserRemoval() {
  CString text;
  return AppMessageBox(this, GetLocalizedString(text, u"AdminDialog/optin/remove user prompt"), kOptInYesNoBox, 0) ==
         IDYES;
}

bool AdminPage_UsersOptIn::CanRemoveUser(int userIndex) {
  const SiteUserRecord* user = UserAt(userIndex);
  // An index that names no user passes here, and RemoveUser ignores it later.
  if (!user || user->userId != OwnEmail()) return true;
  CString text;
  AfxMessageBox(GetLocalizedString(text, u"AdminDialog/cantremoveself"), kOptInForegroundBox, 0);
  return false;
}

bool AdminPage_UsersOptIn::BeginRemoval() {
  removedUsers_.clear();
  return true;
}

void AdminPage_UsersOptIn::RemoveUser(int userIndex) {
  const SiteUserRecord* user = UserAt(userIndex);
  if (!user) return;
  // A copy, because EndRemoval erases the element in users_ while it still needs the id to search
  // by.
  removedUsers_.push_back(*user);
  if (site_) site_->RemoveSiteUser(user->userId);
}

void AdminPage_UsersOptIn::CommitRemoval() {
  if (!site_) return;
  std::vector<CString> ids;
  for (const SiteUserRecord& user : removedUsers_) ids.push_back(user.userId);
  site_->RemoveOptInUsers(&ids);
}

void AdminPage_UsersOptIn::EndRemoval() {
  for (const SiteUserRecord& user : removedUsers_) DropUser(user.userId);
  removedUsers_.clear();
  CommitUserChanges();
}

void AdminPage_UsersOptIn::DropUser(const CString& email) {
  for (auto it = users_.begin(); it != users_.end(); ++it) {
    if (it->userId == email) {
      // Erasing invalidates the iterator, so the search ends with the first match.
      users_.erase(it);
      return;
    }
  }
}
