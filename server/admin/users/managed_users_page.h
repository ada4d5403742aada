// The users page of a site whose users the publishing server keeps: the
// users are read from the server, and every change (users added, removed or
// given another role) is sent to it in one batch at the end of the command
// that made it.
#pragma once

#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "server/admin/users/users_page_base.h"

class AdminPage_UsersManaged : public AdminPageParent_Users {
 public:
  static constexpr UINT kTemplate = 29060;

  // A user of the site as the server lists it.
  struct SiteUser {
    bool isUser = false;
    CString name;
    CString email;
    CString role;
  };

  AdminPage_UsersManaged(int siteIndex, CZAdminSettings* settings);

  int GetPageId() override { return kTemplate; }

  void OnChangeRole();
  bool ChangeRole();
  void SelectUsersOfRole(int roleIndex, bool deselectOthers);
  void SelectUsersOfSelectedRoles();
  const SiteUser* GetSiteUser(int index) const;
  void DropSiteUser(const CString& email);

 protected:
  bool LoadUsers() override;
  void AddUsers() override;
  void SendConnectionKeys() override;
  bool ConfirmUserRemoval() override;
  void RemoveUser(int userIndex) override;
  bool CanRemoveUser(int userIndex) override;
  void EndRemoval() override;
  bool ConfirmRoleRemoval(int roleIndex) override;
  int GetUserRoleIndex(int userIndex) override;
  void BuildRoleEntries() override;
  bool CommitUserChanges() override;
  void UpdateControls() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Newest first: a batch lists its changes in the reverse order they were
  // made.
  void QueueChange(const SiteUser& user, int action, const CString& role);

  std::vector<SiteUser> siteUsers_;
  std::vector<PublishingServerUserChange> pendingChanges_;
  std::vector<SiteUser> removedUsers_;
  PublishingServerSiteRecord* serverSite_ = nullptr;
};
