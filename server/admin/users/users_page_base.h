// What the two users pages of the administration share: the tree list of
// roles and their users (or one flat list of users), the role commands
// (new role, remove, edit role settings), the removal walk and the rebuild
// after every command. The pages supply the users, their roles and the user
// commands. Role changes go to the settings copy, written at the dialog's OK.
#pragma once

#include <vector>

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/users/user_tree_list.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CSiteInfo;

class AdminPageParent_Users : public AdminListPage {
 public:
  static constexpr int kTreePlaceholder = 11172;
  static constexpr int kNewRoleButton = 11165;
  static constexpr int kRemoveButton = 29074;
  static constexpr int kEditRoleButton = 11164;
  static constexpr int kAddUsersButton = 11278;
  static constexpr int kSendKeysButton = 11279;
  static constexpr int kChangeRoleButton = 11170;
  static constexpr int kRoleLabel = 1054;
  static constexpr int kRoleDescription = 1019;
  static constexpr UINT kTreeId = 100;
  static constexpr int kRolePicture = 29081;
  static constexpr int kGroupPicture = 1109;
  static constexpr int kUserPicture = 1110;
  static constexpr int kUnknownUserPicture = 132;

  enum DisplayMode : int { RoleTree = 0, UserList = 2 };
  enum SortKey : int { ByName = 1, ByEmail = 3, ByRole = 4 };

  struct UserRow {
    CString name;
    CString email;
    int userIndex = -1;
    int roleIndex = -1;
    bool picture = false;
  };
  struct RoleEntry {
    CString name;
    int roleIndex = -1;
    std::vector<UserRow> users;
  };

  AdminPageParent_Users(UINT templateId, int siteIndex, CZAdminSettings* settings);
  ~AdminPageParent_Users() override;

  BOOL InitPage() override;
  void OnApply() override;
  void OnCancelPage() override;

  void SetUpColumns();
  void Rebuild();
  void SortEntries();
  void FillList();
  CString MakeUniqueRoleName(const CString& name) const;
  void RemoveRole(int roleIndex);

  // A role row answers isUser false and the role's index, a user row true
  // and the user's index; false for no row.
  bool GetItemInfo(int row, bool& isUser, int& index) const;
  // The n-th selected row; false past the last.
  bool GetSelectedItem(int n, bool& isUser, int& index) const;
  void CountSelection(int& roles, int& users) const;

  void OnNewRole();
  void OnRemove();
  void OnEditRoleSettings();
  void OnAddUsers();
  void OnColumnClick(int column);
  void ToggleFocusedRow();

  UserTreeList& Tree() { return tree_; }
  DisplayMode GetDisplayMode() const { return displayMode_; }
  int CurrentRole() const { return currentRole_; }
  int CurrentUser() const { return currentUser_; }

 protected:
  virtual bool ConfirmRoleRemoval(int roleIndex);
  virtual bool LoadUsers() = 0;
  virtual void AddUsers() = 0;
  virtual void SendConnectionKeys() = 0;
  virtual bool ConfirmUserRemoval() = 0;
  virtual bool BeginRemoval() { return true; }
  virtual void CommitRemoval() {}
  virtual void EndRemoval() {}
  virtual void RemoveUser(int userIndex) = 0;
  virtual bool CanRemoveUser(int userIndex) = 0;
  virtual int GetUserRoleIndex(int userIndex) = 0;
  virtual void BuildRoleEntries() = 0;
  virtual bool CommitUserChanges() = 0;
  virtual void UpdateControls();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The first role of the settings whose name is the name (letter case
  // counts, or not with ignoreCase); -1 when none.
  int RoleIndexOf(const CString& name, bool ignoreCase) const;
  // The entry of that role; null when none.
  RoleEntry* EntryOfRole(int roleIndex);
  void SetCurrentUser(int userIndex) { currentUser_ = userIndex; }
  // The site's own user's address: the administrator working now.
  CString OwnEmail() const;
  bool SiteStillListed() const;

  int siteIndex_;
  CSiteInfo* site_;
  CZAdminSettings* settings_;
  std::vector<RoleEntry> entries_;

 private:
  void SetUpBitmapButton(CButtonBitmapMasked& button, int id, int image);

  UserTreeList tree_;
  CButtonBitmapMasked newRoleButton_;
  CButtonBitmapMasked addUsersButton_;
  int currentRole_ = 0;
  int currentUser_ = -1;
  DisplayMode displayMode_ = RoleTree;
  SortKey sortKey_ = ByName;
  CString roleLabelTemplate_;
  CString editButtonTemplate_;
};
