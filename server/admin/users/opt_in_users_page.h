// The users page of a site whose users join with connection keys: the
// users are the site's own user records; removing a user deletes its record
// at once, and new users are invited through the connection wizard's export
// of the site's key.
#pragma once

#include <vector>

#include "SiteFTP/definitions/site_records.h"
#include "server/admin/controls/alert_box.h"
#include "server/admin/users/users_page_base.h"

class AdminPage_UsersOptIn : public AdminPageParent_Users {
 public:
  static constexpr UINT kTemplate = 29061;
  static constexpr int kNoticePlaceholder = 17209;

  AdminPage_UsersOptIn(int siteIndex, CZAdminSettings* settings);

  int GetPageId() override { return kTemplate; }
  void DropUser(const CString& email);

 protected:
  bool LoadUsers() override;
  void AddUsers() override;
  void SendConnectionKeys() override { AddUsers(); }
  bool ConfirmUserRemoval() override;
  bool BeginRemoval() override;
  void RemoveUser(int userIndex) override;
  void CommitRemoval() override;
  void EndRemoval() override;
  bool CanRemoveUser(int userIndex) override;
  int GetUserRoleIndex(int userIndex) override;
  void BuildRoleEntries() override;
  bool CommitUserChanges() override { return true; }

 private:
  const SiteUserRecord* UserAt(int index) const;

  std::vector<SiteUserRecord> users_;
  std::vector<SiteUserRecord> removedUsers_;
  AlertBox notice_{AlertBox::kWarningKind};
};
