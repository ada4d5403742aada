/*
 * Creates and removes roles on the users page, working directly on settings_->roles. Creation
 * copies the chosen base role, gives the copy a name that is still free and appends it. Removal
 * runs between BeginRemoval and EndRemoval and takes nothing out until every selected item has
 * passed its check. Roles are addressed by their position in settings_->roles, so Rebuild follows
 * a change to bring the tree in line.
 */
#include <memory>

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/input/window_input.h"
#include "server/admin/users/role_dialogs.h"
#include "server/admin/users/users_page_base.h"
#include "shell/app/messages/app_message_box.h"

namespace {

// A role the site lacks, offered as the base of a new one: the program's
// defaults under the localized name.
std::unique_ptr<CZGroupSettings> OfferedRole(const CSiteInfo* site, const char16_t* nameKey,
                                             const char16_t* descriptionKey, bool canPublish) {
  auto role = std::make_unique<CZGroupSettings>(true);
  CString text;
  role->SetName(GetLocalizedString(text, nameKey));
  if (site) role->SetHomePage(site->GetRootURL());
  role->group_description = GetLocalizedString(text, descriptionKey);
  role->group_can_publish = canPublish;
  return role;
}

}  // namespace

void AdminPageParent_Users::OnNewRole() {
  // With Ctrl held the button switches between the role tree and the flat user list and opens no
  // dialog. The columns have to suit the new mode before Rebuild runs.
  if (::GetKeyState(VK_CONTROL) < 0) {
    displayMode_ = displayMode_ == RoleTree ? UserList : RoleTree;
    SetUpColumns();
    Rebuild();
    return;
  }
  const bool hasCurrent = currentRole_ >= 0 && currentRole_ < static_cast<int>(settings_->roles.size());
  const CString selected = hasCurrent ? settings_->roles[static_cast<size_t>(currentRole_)]->GetName() : CString();
  // choices is a copy, so the offered roles pushed onto it below stay out of the site's settings.
  OwnedItems<CZGroupSettings> choices = settings_->roles;
  bool found = false;
  CString name;
  settings_->FindGroup(GetLocalizedString(name, u"QuilloristAdmin/WriterGroupName"), found);
  if (!found || name.IsEmpty())
    choices.push_back(
        OfferedRole(site_, u"QuilloristAdmin/WriterGroupName", u"QuilloristAdmin/StrInitialWriterDescription", false));
  settings_->FindGroup(GetLocalizedString(name, u"QuilloristAdmin/PublisherGroupName"), found);
  if (!found || name.IsEmpty())
    choices.push_back(OfferedRole(site_, u"QuilloristAdmin/PublisherGroupName",
                                  u"QuilloristAdmin/StrInitialPublisherDescription", true));
  CString typed;
  CString baseName;
  if (!RunNewRoleDialog(choices, selected, typed, baseName)) return;
  auto role = std::make_unique<CZGroupSettings>(false);
  const CZGroupSettings* base = nullptr;
  for (const auto& choice : choices) {
    if (choice->GetName() == baseName) {
      base = choice.get();
      break;
    }
  }
  // The assignment takes over the base's name too, so SetName has to come after it. When no choice
  // matches, the new role keeps its defaults and gets only the site's root as home page.
  if (base) {
    *role = *base;
  } else if (site_) {
    role->SetHomePage(site_->GetRootURL());
  }
  role->SetName(MakeUniqueRoleName(typed));
  // The size before push_back is the index the new role is about to get: with three roles, 3.
  currentRole_ = static_cast<int>(settings_->roles.size());
  currentUser_ = -1;
  settings_->roles.push_back(std::move(role));
  Rebuild();
}

// Drops apostrophes, then counts up from the number at the end of the name until RoleIndexOf finds
// no match. With "Editor 7" taken, the stem is "Editor" and the counter 7, so "Editor 8" is tried
// next. A name without a number starts at 1, so "Writer" leads to "Writer 2".
CString AdminPageParent_Users::MakeUniqueRoleName(const CString& typed) const {
  CString name = typed;
  name.Remove(u'\'');
  int digits = name.GetLength();
  while (digits > 0 && name[digits - 1] >= u'0' && name[digits - 1] <= u'9') --digits;
  CString stem = name.Left(digits);
  stem.TrimRight();
  int counter = digits < name.GetLength() ? 0 : 1;
  // The limit keeps the counter within int: it stops growing at nine digits, 999999999 at most.
  for (int i = digits; i < name.GetLength() && counter < 100000000; ++i) counter = counter * 10 + (name[i] - u'0');
  CString candidate = name;
  while (RoleIndexOf(candidate, true) >= 0) candidate = pl::Format(u"%s %d", stem.GetString(), ++counter);
  return candidate;
}

void AdminPageParent_Users::OnRemove() {
  int roles = 0;
  int users = 0;
  CountSelection(roles, users);
  // Several users may go together, but a role only on its own; the single roleIndex below relies
  // on that.
  if (roles > 1 || (roles > 0 && users > 0)) {
    LocalizedMessageBox(u"AdminDialog/may only delete roles one at a time", 0);
    return;
  }
  if (BeginRemoval()) {
    bool allPassed = true;
    std::vector<std::pair<bool, int>> selected;
    bool isUser = false;
    int index = -1;
    for (int n = 0; GetSelectedItem(n, isUser, index); ++n) selected.emplace_back(isUser, index);
    for (const auto& [user, item] : selected) {
      allPassed = user ? CanRemoveUser(item) : ConfirmRoleRemoval(item);
      if (!allPassed) break;
    }
    // The question about the users is asked once for all of them, after the checks of the single
    // items.
    if (allPassed && !(users > 0 && !ConfirmUserRemoval())) {
      int roleIndex = -1;
      for (const auto& [user, item] : selected) {
        if (user) {
          RemoveUser(item);
        } else {
          roleIndex = item;
        }
      }
      if (roleIndex >= 0) RemoveRole(roleIndex);
      CommitRemoval();
    }
  }
  // Reached on every path past the selection check, also when BeginRemoval fails or an answer is
  // no.
  EndRemoval();
  Rebuild();
}

bool AdminPageParent_Users::ConfirmRoleRemoval(int roleIndex) {
  if (roleIndex == 0) {
    LocalizedMessageBox(u"AdminDialog/cannot celete default group", MB_ICONERROR);
    return false;
  }
  if (roleIndex < 0 || roleIndex >= static_cast<int>(settings_->roles.size())) return false;
  CString text;
  FormatLocalizedString(text, u"AdminDialog/delete group prompt",
                        settings_->roles[static_cast<size_t>(roleIndex)]->GetName());
  return AppMessageBox(this, text, MB_YESNO | MB_ICONEXCLAMATION, 0) == IDYES;
}

void AdminPageParent_Users::RemoveRole(int roleIndex) {
  if (roleIndex < 0 || roleIndex >= static_cast<int>(settings_->roles.size()) || !SiteStillListed()) return;
  const CString name = settings_->roles[static_cast<size_t>(roleIndex)]->GetName();
  // roleIndex only supplies the name; the position to erase comes from this lookup, and a miss
  // leaves the list as it is.
  const int found = RoleIndexOf(name, false);
  if (found >= 0) settings_->roles.erase(settings_->roles.begin() + found);
}
