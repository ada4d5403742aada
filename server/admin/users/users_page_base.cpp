/*
 * Runs the shared life of a users page: InitPage loads the users, makes the tree and fills it, and
 * the commands handled here change data and then call Rebuild. Rebuild has the derived page fill
 * entries_, sorts them, writes them out as rows and sets the buttons from the selection. Each
 * row's record packs a role or user index into one number, which GetItemInfo unpacks. The
 * selection is remembered as currentRole_ and currentUser_, indices rather than row numbers, so it
 * can be found again after the rows have moved.
 */
#include "server/admin/users/users_page_base.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/ui_text_format.h"
#include "images/store/url_object_store.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "server/admin/admin_neighbours.h"

namespace {

// The keys the tree kit hands its parent first (WM_VKEYTOITEM).
constexpr UINT kUsersTreeKeyToItem = 0x002E;

// The site's address as the title shows it: no scheme, no "www.", no
// trailing slashes.
CString ShortSiteAddress(CString url) {
  if (url.Left(7).CompareNoCase(u"http://") == 0) url = url.Mid(7);
  // Comes after the scheme is cut, since only the start of the string is compared.
  if (url.Left(4).CompareNoCase(u"www.") == 0) url = url.Mid(4);
  while (!url.IsEmpty() && url[url.GetLength() - 1] == u'/') url = url.Left(url.GetLength() - 1);
  return url;
}

CString UsersPageText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

AdminPageParent_Users::AdminPageParent_Users(UINT templateId, int siteIndex, CZAdminSettings* settings)
    : AdminListPage(templateId), siteIndex_(siteIndex), site_(CSites::Get().GetAt(siteIndex)), settings_(settings) {}

AdminPageParent_Users::~AdminPageParent_Users() {
  if (tree_.m_hWnd) tree_.DestroyWindow();
}

BOOL AdminPageParent_Users::InitPage() {
  if (site_) {
    CString title;
    FormatLocalizedString(title, u"AdminDialog/admin picker window title", site_->m_SiteName,
                          ShortSiteAddress(site_->GetRootURL()));
    SetDlgItemText(kTitlePlaceholderId, title);
  }
  const BOOL result = AdminListPage::InitPage();
  LoadUsers();
  // The button and label still hold their format texts here. They must be read before Rebuild,
  // because UpdateControls overwrites both with the role's name filled in.
  GetDlgItemText(kEditRoleButton, editButtonTemplate_);
  GetDlgItemText(kRoleLabel, roleLabelTemplate_);
  SetUpColumns();
  layout_.Layout(this);
  Rebuild();
  SetUpBitmapButton(addUsersButton_, kAddUsersButton, kUserPicture);
  SetUpBitmapButton(newRoleButton_, kNewRoleButton, kRolePicture);
  return result;
}

void AdminPageParent_Users::SetUpBitmapButton(CButtonBitmapMasked& button, int id, int image) {
  const HWND window = ::GetDlgItem(m_hWnd, id);
  // A button already attached is left alone, so a second call does not subclass it twice.
  if (!window || button.m_hWnd) return;
  button.SubclassWindow(window);
  button.SetButtonStyle(5);
  button.SetStateValue(1);
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (CorvelURLObject* picture = store ? store->GetResourceImage(image, RGB(255, 255, 255)) : nullptr) {
    button.SetImages(picture, nullptr, nullptr, nullptr);
    // Gives back this function's own reference to the picture once the button has been handed it.
    picture->Release();
  }
  CString caption;
  button.GetWindowText(caption);
  button.SetCaption(caption, 0);
  button.SetMargins(3, 0, 0, 0);
  button.SetBackgroundColor(::GetSysColor(COLOR_BTNFACE));
  button.Invalidate();
}

void AdminPageParent_Users::OnApply() { CommitUserChanges(); }

void AdminPageParent_Users::OnCancelPage() {
  if (tree_.m_hWnd) tree_.DestroyWindow();
}

void AdminPageParent_Users::SetUpColumns() {
  // The tree is made on the first call only; later calls just set the columns again. If it cannot
  // be made, Rebuild finds no window and does nothing.
  if (!tree_.m_hWnd && !tree_.CreateAt(this, kTreePlaceholder, kTreeId)) return;
  const CString name = UsersPageText(u"siteadmin/users/fullname");
  if (displayMode_ == UserList) {
    tree_.SetColumns({100, 140, 60}, {name, UsersPageText(u"siteadmin/users/emailaddress"),
                                      UsersPageText(u"siteadmin/users/userrole")});
  } else {
    tree_.SetColumns({500}, {});
  }
}

// The order matters: sorting needs fresh entries, the list shows them in sorted order, and the
// controls read the selection that FillList restored.
void AdminPageParent_Users::Rebuild() {
  if (!tree_.m_hWnd) return;
  tree_.ClearRows();
  BuildRoleEntries();
  SortEntries();
  FillList();
  UpdateControls();
}

void AdminPageParent_Users::SortEntries() {
  // The flat list sorts across roles, so all users are gathered in the first entry. The others are
  // emptied, as moved-from rows would still count as rows.
  if (displayMode_ == UserList && !entries_.empty()) {
    for (size_t i = 1; i < entries_.size(); ++i) {
      std::move(entries_[i].users.begin(), entries_[i].users.end(), std::back_inserter(entries_[0].users));
      entries_[i].users.clear();
    }
  }
  const auto byName = [](const UserRow& a, const UserRow& b) { return a.name.CompareNoCase(b.name) < 0; };
  const auto byEmail = [](const UserRow& a, const UserRow& b) { return a.email.CompareNoCase(b.email) < 0; };
  const auto byRole = [](const UserRow& a, const UserRow& b) {
    // Sorts by the role's index, not its name; users of the same role follow by name.
    if (a.roleIndex != b.roleIndex) return a.roleIndex < b.roleIndex;
    return a.name.CompareNoCase(b.name) < 0;
  };
  for (RoleEntry& entry : entries_) {
    if (sortKey_ == ByEmail) {
      std::stable_sort(entry.users.begin(), entry.users.end(), byEmail);
    } else if (sortKey_ == ByRole) {
      std::stable_sort(entry.users.begin(), entry.users.end(), byRole);
    } else {
      std::stable_sort(entry.users.begin(), entry.users.end(), byName);
    }
  }
  std::stable_sort(entries_.begin(), entries_.end(), [](const RoleEntry& a, const RoleEntry& b) {
    // Role 0 comes first whatever its name; the rest follow by name, ignoring case. In the flat
    // list this may move the entry holding the users, which changes nothing there since role names
    // are not shown.
    if ((a.roleIndex == 0) != (b.roleIndex == 0)) return a.roleIndex == 0;
    return a.name.CompareNoCase(b.name) < 0;
  });
}

void AdminPageParent_Users::FillList() {
  tree_.ClearRows();
  const bool roleRows = displayMode_ == RoleTree;
  const int columns = tree_.ColumnCount();
  for (const RoleEntry& entry : entries_) {
    if (roleRows) {
      // The complement keeps role records negative, even for role 0: role 0 is stored as -1 and
      // role 2 as -3. User records must therefore be 0 or more; a userIndex left at -1 would read
      // back as role 0.
      const int row = tree_.AddRow(entry.name, 0, ~static_cast<LPARAM>(entry.roleIndex), kRolePicture);
      // The role row is selected only when no user is current; otherwise the user's own row is.
      if (entry.roleIndex == currentRole_ && currentUser_ == -1) tree_.SelectItem(row, TRUE);
    }
    for (const UserRow& user : entry.users) {
      CString text = user.name;
      int picture = user.picture ? kGroupPicture : kUserPicture;
      // A user without a name is shown by the part of the email before the @, or the whole email
      // if it has none, with a note added and the unknown-user picture.
      if (text.IsEmpty()) {
        const int at = user.email.Find(u'@');
        text = at >= 0 ? user.email.Left(at) : user.email;
        text += UsersPageText(u"AdminDialog/User is not in UD");
        picture = kUnknownUserPicture;
      }
      const int row = tree_.AddRow(text, roleRows ? 1 : 0, user.userIndex, picture);
      // The role tree has a single column, so the email and role cells are filled in the flat list
      // only.
      if (columns > 1) tree_.SetCell(row, 1, user.email);
      // A user whose role index is outside the settings' roles gets an empty role cell.
      if (columns > 2 && user.roleIndex >= 0 && user.roleIndex < static_cast<int>(settings_->roles.size()))
        tree_.SetCell(row, 2, settings_->roles[static_cast<size_t>(user.roleIndex)]->GetName());
      if (user.roleIndex == currentRole_ && user.userIndex == currentUser_) tree_.SelectItem(row, TRUE);
    }
  }
  tree_.SetWindowText(UsersPageText(u"czWorkflow/workflow recipient dialog/user list title"));
}

void AdminPageParent_Users::UpdateControls() {
  bool isUser = false;
  int index = -1;
  // With several rows selected, the first one in row order decides the current role and user. For
  // a user row the role is that user's.
  if (GetSelectedItem(0, isUser, index)) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kChangeRoleButton), isUser);
    currentUser_ = isUser ? index : -1;
    currentRole_ = isUser ? GetUserRoleIndex(index) : index;
  } else {
    currentRole_ = -1;
    currentUser_ = -1;
  }
  int roles = 0;
  int users = 0;
  // Removal looks at the whole selection, so the button is enabled when at least one role or user
  // is selected.
  CountSelection(roles, users);
  ::EnableWindow(::GetDlgItem(m_hWnd, kRemoveButton), roles + users > 0);
  // The index may be -1 or no longer fit the role list, so it is checked before the role is read.
  const bool hasRole = currentRole_ >= 0 && currentRole_ < static_cast<int>(settings_->roles.size());
  ::EnableWindow(::GetDlgItem(m_hWnd, kEditRoleButton), hasRole && GetAdminNeighbours().runRoleSettingsSheet);
  ::ShowWindow(::GetDlgItem(m_hWnd, kRoleLabel), hasRole ? SW_SHOW : SW_HIDE);
  if (!hasRole) return;
  const CZGroupSettings& role = *settings_->roles[static_cast<size_t>(currentRole_)];
  CString text;
  // Formatted from the kept template each time, not from the control's present text, which already
  // has a role name in it.
  FormatUIText(text, roleLabelTemplate_.GetString(), role.GetName());
  SetDlgItemText(kRoleLabel, text);
  SetDlgItemText(kRoleDescription, role.group_description);
  FormatUIText(text, editButtonTemplate_.GetString(), role.GetName());
  SetDlgItemText(kEditRoleButton, text);
}

bool AdminPageParent_Users::GetItemInfo(int row, bool& isUser, int& index) const {
  if (row < 0 || row >= tree_.GetCount()) return false;
  const LPARAM data = tree_.RowData(row);
  isUser = data >= 0;
  // Undoes the packing in FillList: 5 is user 5, -3 is role 2.
  index = static_cast<int>(isUser ? data : ~data);
  return true;
}

bool AdminPageParent_Users::GetSelectedItem(int n, bool& isUser, int& index) const {
  // The selection is read anew on each call, so n counts within the selection as it is now and
  // must not be kept across a change to it.
  const std::vector<int> rows = tree_.SelectedRows();
  if (n < 0 || n >= static_cast<int>(rows.size())) return false;
  return GetItemInfo(rows[static_cast<size_t>(n)], isUser, index);
}

void AdminPageParent_Users::CountSelection(int& roles, int& users) const {
  roles = 0;
  users = 0;
  bool isUser = false;
  int index = -1;
  // Ends at the first n past the selection; the conditional picks which of the two counters is
  // raised.
  for (int n = 0; GetSelectedItem(n, isUser, index); ++n) ++(isUser ? users : roles);
}

void AdminPageParent_Users::OnColumnClick(int column) {
  // Columns 1 and 2 are email and role; any other column sorts by name. The SortKey values are not
  // column numbers.
  sortKey_ = column == 1 ? ByEmail : column == 2 ? ByRole : ByName;
  Rebuild();
}

void AdminPageParent_Users::ToggleFocusedRow() {
  // Works on the row with the caret, which need not be a selected one; a negative index means
  // there is none.
  const int row = tree_.GetCaretIndex();
  if (row >= 0) tree_.Expand(row, !tree_.IsExpanded(row));
}

void AdminPageParent_Users::OnAddUsers() {
  // Adding users is refused once the site has left the list, since site_ was fetched when the page
  // was constructed.
  if (!SiteStillListed()) return;
  AddUsers();
  Rebuild();
}

void AdminPageParent_Users::OnEditRoleSettings() {
  // The settings sheet is optional: UpdateControls disables the button without it, and this check
  // covers the call itself.
  const auto run = GetAdminNeighbours().runRoleSettingsSheet;
  if (currentRole_ == -1 || !run) return;
  run(siteIndex_, settings_, currentRole_);
  // The sheet was given the same settings, so role names and rows are refreshed whatever it did.
  Rebuild();
}

BOOL AdminPageParent_Users::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Tested before the BN_CLICKED check, because the tree's notifications carry codes of their own.
  // Tree commands end here, including codes not handled.
  if (id == static_cast<int>(kTreeId)) {
    if (code == kTreeKitSelectionChanged) UpdateControls();
    if (code == kTreeKitColumnClick) OnColumnClick(static_cast<int>(tree_.SendMessage(kTreeKitLastClickedColumn)));
    if (code == kTreeKitToggle) ToggleFocusedRow();
    return TRUE;
  }
  if (code != BN_CLICKED) return AdminListPage::OnCommand(wParam, lParam);
  switch (id) {
    case kNewRoleButton: OnNewRole(); return TRUE;
    case kRemoveButton: OnRemove(); return TRUE;
    case kEditRoleButton: OnEditRoleSettings(); return TRUE;
    case kAddUsersButton: OnAddUsers(); return TRUE;
    case kSendKeysButton:
      SendConnectionKeys();
      Rebuild();
      return TRUE;
    default: return AdminListPage::OnCommand(wParam, lParam);
  }
}

LRESULT AdminPageParent_Users::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The + and - keys open and close the role row that has the focus.
  if (message == kUsersTreeKeyToItem && reinterpret_cast<HWND>(lParam) == tree_.m_hWnd) {
    const UINT key = LOWORD(wParam);
    if (key == VK_ADD || key == VK_SUBTRACT) {
      ToggleFocusedRow();
      // In reply to WM_VKEYTOITEM, -2 says the key has been dealt with and the control should do
      // nothing more.
      return -2;
    }
  }
  return AdminListPage::WindowProc(message, wParam, lParam);
}

int AdminPageParent_Users::RoleIndexOf(const CString& name, bool ignoreCase) const {
  for (size_t i = 0; i < settings_->roles.size(); ++i) {
    const CString& roleName = settings_->roles[i]->GetName();
    if (ignoreCase ? roleName.CompareNoCase(name) == 0 : roleName == name) return static_cast<int>(i);
  }
  return -1;
}

AdminPageParent_Users::RoleEntry* AdminPageParent_Users::EntryOfRole(int roleIndex) {
  // Searched by index because SortEntries reorders entries_, so a role's index is not its
  // position. The pointer returned lasts only until entries_ is rebuilt or reordered.
  for (RoleEntry& entry : entries_)
    if (entry.roleIndex == roleIndex) return &entry;
  return nullptr;
}

CString AdminPageParent_Users::OwnEmail() const { return site_ ? site_->m_EmailAddress : CString(); }

// Compares pointers without reading through site_, so it can be asked even after the site object
// is gone. A null site_ gives false.
bool AdminPageParent_Users::SiteStillListed() const {
  CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i)
    if (sites.GetAt(i) == site_) return site_ != nullptr;
  return false;
}
