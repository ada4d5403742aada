// Giving people access to a site the publishing server manages: the users
// and groups the server knows are searched, collected into the chosen users
// (a group brings its members, groups inside it included), those already in
// the site are marked, and the role they get is picked. OK can mail them the
// site's connection key.
#pragma once

#include <memory>
#include <vector>

#include "SiteFTP/definitions/site_neighbours.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/users/user_tree_list.h"
#include "shell/dialogs/base/resizable_dlg.h"

class CSiteInfo;

// A user or a group of the server; the e-mail address identifies it.
struct ChosenUser {
  bool isUser = false;
  CString name;
  CString email;
};

class CAddUserDialog : public ResizableDlg {
 public:
  static constexpr UINT kTemplate = 118;
  static constexpr int kFindButton = 11280;
  static constexpr int kSearchBox = 11281;
  static constexpr int kAddButton = 11282;
  static constexpr int kRemoveButton = 11283;
  static constexpr int kRoleBox = 1151;
  static constexpr int kMailBox = 1152;
  static constexpr int kFoundPlaceholder = 11287;
  static constexpr int kChosenPlaceholder = 10727;
  static constexpr UINT kFoundList = 100;
  static constexpr UINT kChosenList = 101;
  static constexpr int kHelpButton = 57670;
  // The kind marks of the rows.
  static constexpr int kUserMark = 0;
  static constexpr int kGroupMark = 1;
  static constexpr int kMemberMark = 2;

  // With no list the dialog keeps its own.
  CAddUserDialog(CSiteInfo& site, const CZAdminSettings& settings, std::vector<ChosenUser>* chosen);

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void SearchUsers(const CString& text);
  void OnFind();
  void OnAdd();
  void OnRemove();
  void OnSearchTextChange();
  void UpdateAddButton();
  void UpdateRemoveButton();
  void FillChosenList();
  void FillRoleBox();

  const CString& GetRoleName() const { return roleName_; }
  void SetRoleName(const CString& name) { roleName_ = name; }
  const std::vector<ChosenUser>& Chosen() const { return *chosen_; }
  UserTreeList& FoundList() { return found_; }
  UserTreeList& ChosenList() { return chosenList_; }
  // The kind mark of a row of either list.
  int RowMark(const UserTreeList& list, int row) const;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool FindSiteUser(const CString& email, CString& role) const;
  bool IsChosen(const CString& email) const;
  void AddToChoice(const ChosenUser& entry, std::vector<CString>& groupsVisited);
  void AddGroupMembers(const ChosenUser& group, std::vector<CString>& groupsVisited);
  void MakeUserList(UserTreeList& list, int placeholder, UINT id, const CString& title);
  void MailConnectionKeys();

  CSiteInfo& site_;
  const CZAdminSettings& settings_;
  CString roleName_;
  PublishingServerRecord* server_ = nullptr;
  std::vector<ChosenUser> foundUsers_;
  std::vector<ChosenUser> ownChosen_;
  std::vector<ChosenUser>* chosen_;
  std::vector<PublishingServerUser> siteUsers_;
  int memberCount_ = 0;
  UserTreeList found_;
  UserTreeList chosenList_;
  // The rows' kind marks, by row.
  std::vector<int> foundMarks_;
  std::vector<int> chosenMarks_;
};

// True on OK: the role name is the one chosen and the list holds the
// chosen users.
bool RunAddUserDialog(CSiteInfo& site, const CZAdminSettings& settings, CString& roleName,
                      std::vector<ChosenUser>& chosen);
