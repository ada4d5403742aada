/*
 * Lets the user search the publishing server, collect users in a second list and close with a role
 * for them. A search fills found_; OnAdd carries its selected rows into chosen_, replacing a group
 * by its members, and FillChosenList draws chosenList_ from that. Rows carry an index into
 * foundUsers_ or chosen_ as their data, while the marks vectors hold one entry per row. chosen_
 * may be the caller's own vector, which then changes as the user works and not at OK.
 */
#include "server/admin/users/add_user_dialog.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/afx_controls.h"
#include "platform/win/input/window_input.h"
#include "server/admin/admin_neighbours.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/progress/wait_cursor.h"

namespace {

constexpr DWORD kAddUserHelpBase = 0x20000;
constexpr int kAddUserUserPicture = 1110;
constexpr int kAddUserGroupPicture = 1109;
constexpr int kAddUserMemberPicture = 132;
// Row data of rows that only show a note; being negative, it fails the index checks in OnAdd and
// UpdateAddButton.
constexpr LPARAM kAddUserNoEntry = -1;

CString AddUserText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

int AddUserPicture(int mark) {
  if (mark == CAddUserDialog::kGroupMark) return kAddUserGroupPicture;
  return mark == CAddUserDialog::kMemberMark ? kAddUserMemberPicture : kAddUserUserPicture;
}

}  // namespace

// Without a vector from the caller the choice is kept in ownChosen_, so the methods can use
// chosen_ without a null check.
CAddUserDialog::CAddUserDialog(CSiteInfo& site, const CZAdminSettings& settings, std::vector<ChosenUser>* chosen)
    : ResizableDlg(kTemplate, nullptr, true),
      site_(site),
      settings_(settings),
      chosen_(chosen ? chosen : &ownChosen_) {}

void CAddUserDialog::MakeUserList(UserTreeList& list, int placeholder, UINT id, const CString& title) {
  if (!list.CreateAt(this, placeholder, id)) return;
  list.SetColumns({400}, {title});
}

BOOL CAddUserDialog::OnInitDialog() {
  ResizableDlg::OnInitDialog();
  MakeUserList(found_, kFoundPlaceholder, kFoundList, AddUserText(u"siteadmin/addusers/foundusers"));
  CString chosenTitle;
  FormatLocalizedString(chosenTitle, u"siteadmin/addusers/selectedusers", site_.m_GroupName);
  MakeUserList(chosenList_, kChosenPlaceholder, kChosenList, chosenTitle);
  UpdateAddButton();
  UpdateRemoveButton();
  server_ = site_.GetPublishingServer();
  siteUsers_.clear();
  // Fetched before the search and the chosen list are filled, since both mark site users by
  // looking them up here.
  if (PublishingServerSiteRecord* record = site_.GetPublishingServerSite()) record->GetUsers(siteUsers_);
  SearchUsers(CString());
  FillChosenList();
  FillRoleBox();
  if (CWnd* search = GetDlgItem(kSearchBox)) search->SetFocus();
  layout_.Layout(this);
  ::EnableWindow(::GetDlgItem(m_hWnd, kFindButton), FALSE);
  // FALSE keeps the focus just set on the search box; TRUE would let the dialog manager set its
  // own.
  return FALSE;
}

void CAddUserDialog::SearchUsers(const CString& text) {
  WaitCursor wait;
  found_.ClearRows();
  foundMarks_.clear();
  foundUsers_.clear();
  std::vector<PublishingServerUser> found;
  bool incomplete = false;
  const bool answered = server_ && server_->SearchUsers(text, found, incomplete);
  // Adds the row and its mark together, as RowMark looks the mark up by row number.
  const auto addRow = [this](const CString& rowText, LPARAM data, int mark, bool enabled) {
    found_.SetRowEnabled(found_.AddRow(rowText, 0, data, AddUserPicture(mark)), enabled);
    foundMarks_.push_back(mark);
  };
  for (const PublishingServerUser& user : found) {
    foundUsers_.push_back({user.firstFlag, user.userName, user.userId});
    const LPARAM index = static_cast<LPARAM>(foundUsers_.size() - 1);
    CString role;
    // A user already on the site is shown with the role, such as Ann (Writers), but disabled, so
    // OnAdd passes the row over.
    if (user.firstFlag && FindSiteUser(user.userId, role)) {
      addRow(user.userName + u" (" + role + u")", index, kMemberMark, false);
    } else {
      addRow(user.userName, index, user.firstFlag ? kUserMark : kGroupMark, true);
    }
  }
  if (answered && incomplete)
    addRow(AddUserText(u"siteadmin/addusers/toomanyusers"), kAddUserNoEntry, kUserMark, false);
  // Tests the entries and not the rows, because the note on a cut-short result is a row too. Three
  // users and that note make four rows, of which three have an index into foundUsers_.
  if (!foundUsers_.empty()) {
    found_.SelectItem(0, TRUE);
  } else {
    addRow(AddUserText(u"sitesetup/wizard/selectusers/emptyfind"), kAddUserNoEntry, kUserMark, false);
  }
}

bool CAddUserDialog::FindSiteUser(const CString& email, CString& role) const {
  for (const PublishingServerUser& user : siteUsers_) {
    if (user.userId == email) {
      role = user.roleName;
      return true;
    }
  }
  return false;
}

bool CAddUserDialog::IsChosen(const CString& email) const {
  return std::any_of(chosen_->begin(), chosen_->end(), [&](const ChosenUser& user) { return user.email == email; });
}

void CAddUserDialog::AddToChoice(const ChosenUser& entry, std::vector<CString>& groupsVisited) {
  // Groups are resolved into users, so this adds no group to chosen_, and an email already chosen
  // is not added twice.
  if (!entry.isUser) {
    AddGroupMembers(entry, groupsVisited);
  } else if (!IsChosen(entry.email)) {
    chosen_->push_back(entry);
  }
}

void CAddUserDialog::AddGroupMembers(const ChosenUser& group, std::vector<CString>& groupsVisited) {
  // Groups may hold each other: each is expanded once.
  if (std::find(groupsVisited.begin(), groupsVisited.end(), group.name) != groupsVisited.end()) return;
  // Noted before the members are asked for: with Staff holding Editors and Editors holding Staff,
  // the second visit to Staff returns at once.
  groupsVisited.push_back(group.name);
  PublishingServerSiteRecord* record = server_ ? site_.GetPublishingServerSite() : nullptr;
  std::vector<PublishingServerUser> members;
  if (!record || !record->GetUsersInGroup(group.name, members)) return;
  for (const PublishingServerUser& member : members)
    AddToChoice({member.firstFlag, member.userName, member.userId}, groupsVisited);
}

void CAddUserDialog::OnAdd() {
  WaitCursor wait;
  // Shared by the selected rows, so a group that is selected and also held by another selected
  // group is expanded once per press.
  std::vector<CString> groupsVisited;
  for (int row : found_.SelectedRows()) {
    const LPARAM index = found_.RowData(row);
    if (index < 0 || index >= static_cast<LPARAM>(foundUsers_.size())) continue;
    if (found_.IsRowEnabled(row)) AddToChoice(foundUsers_[static_cast<size_t>(index)], groupsVisited);
  }
  FillChosenList();
  UpdateAddButton();
}

void CAddUserDialog::OnRemove() {
  const std::vector<int> rows = chosenList_.SelectedRows();
  // Goes from the last row back, because the row data are positions in chosen_: for rows 1 and 3,
  // erasing 1 first would move the entry at 3 to 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const LPARAM index = chosenList_.RowData(*row);
    if (index >= 0 && index < static_cast<LPARAM>(chosen_->size())) chosen_->erase(chosen_->begin() + index);
  }
  FillChosenList();
  UpdateRemoveButton();
}

void CAddUserDialog::FillChosenList() {
  // Counted anew on each fill; OnOK uses it to decide whether to ask about users already on the
  // site.
  memberCount_ = 0;
  chosenList_.ClearRows();
  chosenMarks_.clear();
  for (size_t i = 0; i < chosen_->size(); ++i) {
    const ChosenUser& user = (*chosen_)[i];
    CString role;
    const bool member = FindSiteUser(user.email, role);
    const int mark = member ? kMemberMark : kUserMark;
    if (member) ++memberCount_;
    chosenList_.AddRow(member ? user.name + u" (" + role + u")" : user.name, 0, static_cast<LPARAM>(i),
                       AddUserPicture(mark));
    chosenMarks_.push_back(mark);
  }
}

void CAddUserDialog::FillRoleBox() {
  CComboBox box;
  box.Attach(::GetDlgItem(m_hWnd, kRoleBox));
  box.ResetContent();
  box.AddString(AddUserText(u"sitesetup/wizard/group/default group name"));
  int selected = 0;
  for (size_t i = 0; i < settings_.roles.size(); ++i) {
    box.AddString(settings_.roles[i]->GetName());
    // The prompt takes position 0, so role i sits at i + 1: a match at roles[2] selects 3. The
    // first match wins, and no match leaves the prompt selected. This needs a box that keeps the
    // order of adding.
    if (selected == 0 && settings_.roles[i]->GetName() == roleName_) selected = static_cast<int>(i) + 1;
  }
  box.SetCurSel(selected);
  // The control is only borrowed; once detached, it stays with the dialog when box goes out of
  // scope.
  box.Detach();
}

void CAddUserDialog::OnFind() {
  CString text;
  GetDlgItemText(kSearchBox, text);
  SearchUsers(text);
  UpdateAddButton();
  ::EnableWindow(::GetDlgItem(m_hWnd, kFindButton), FALSE);
}

void CAddUserDialog::OnSearchTextChange() { ::EnableWindow(::GetDlgItem(m_hWnd, kFindButton), TRUE); }

void CAddUserDialog::UpdateAddButton() {
  bool enable = false;
  for (int row : found_.SelectedRows()) {
    const LPARAM index = found_.RowData(row);
    // The same tests as in OnAdd, so the button is on when at least one selected row would be
    // taken.
    if (found_.IsRowEnabled(row) && index >= 0 && index < static_cast<LPARAM>(foundUsers_.size())) enable = true;
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, kAddButton), enable);
}

void CAddUserDialog::UpdateRemoveButton() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kRemoveButton), chosenList_.m_hWnd && chosenList_.GetSelectedCount() > 0);
}

int CAddUserDialog::RowMark(const UserTreeList& list, int row) const {
  const std::vector<int>& marks = &list == &found_ ? foundMarks_ : chosenMarks_;
  return row >= 0 && row < static_cast<int>(marks.size()) ? marks[static_cast<size_t>(row)] : -1;
}

void CAddUserDialog::OnOK() {
  if (chosen_->empty()) {
    LocalizedMessageBox(u"sitesetup/wizard/error/empty/userlist", MB_OK);
    return;
  }
  if (memberCount_ > 0) {
    // Any answer but yes returns to the open dialog with the choice as it was; yes drops those
    // users and goes on.
    if (LocalizedMessageBox(u"sitesetup/wizard/warning/users already added", MB_YESNO) != IDYES) return;
    CString role;
    std::erase_if(*chosen_, [&](const ChosenUser& user) { return FindSiteUser(user.email, role); });
  }
  GetDlgItemText(kRoleBox, roleName_);
  // The prompt's text still in the box means that no role was picked.
  if (roleName_ == AddUserText(u"sitesetup/wizard/group/default group name")) {
    LocalizedMessageBox(u"sitesetup/wizard/error/group/invalid group", MB_OK);
    if (CWnd* box = GetDlgItem(kRoleBox)) box->SetFocus();
    return;
  }
  // Comes after the checks that return to the dialog, so the mail goes to the final choice only.
  if (IsDlgButtonChecked(kMailBox) == BST_CHECKED) MailConnectionKeys();
  ResizableDlg::OnOK();
}

void CAddUserDialog::MailConnectionKeys() {
  const auto mail = GetAdminNeighbours().mailServerKey;
  if (!mail) return;
  std::vector<KeyMailRecipient> recipients;
  for (const ChosenUser& user : *chosen_) recipients.push_back({user.isUser, user.email});
  mail(this, site_, recipients);
}

BOOL CAddUserDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == static_cast<int>(kFoundList)) {
    if (code == kTreeKitSelectionChanged) UpdateAddButton();
    if (code == kTreeKitDoubleClick) OnAdd();
    return TRUE;
  }
  if (id == static_cast<int>(kChosenList)) {
    if (code == kTreeKitSelectionChanged) UpdateRemoveButton();
    return TRUE;
  }
  if (id == kSearchBox && code == EN_CHANGE) {
    OnSearchTextChange();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kFindButton: OnFind(); return TRUE;
      case kAddButton: OnAdd(); return TRUE;
      case kRemoveButton: OnRemove(); return TRUE;
      case kHelpButton: ShowDialogHelp(kTemplate + kAddUserHelpBase, kHelpContextCommand); return TRUE;
      default: break;
    }
  }
  return ResizableDlg::OnCommand(wParam, lParam);
}

BOOL CAddUserDialog::PreTranslateMessage(MSG* pMsg) {
  // Enter on a found row adds the selected rows, as a double click does;
  // the dialog would take it for OK before the list saw it.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && found_.m_hWnd && pMsg->hwnd == found_.m_hWnd) {
    OnAdd();
    return TRUE;
  }
  return ResizableDlg::PreTranslateMessage(pMsg);
}

bool RunAddUserDialog(CSiteInfo& site, const CZAdminSettings& settings, CString& roleName,
                      std::vector<ChosenUser>& chosen) {
  CAddUserDialog dialog(site, settings, &chosen);
  // Has to precede DoModal, because FillRoleBox looks for the name while the dialog opens.
  dialog.SetRoleName(roleName);
  if (dialog.DoModal() != IDOK) return false;
  // Written back on OK alone; chosen has been edited in place either way.
  roleName = dialog.GetRoleName();
  return true;
}
