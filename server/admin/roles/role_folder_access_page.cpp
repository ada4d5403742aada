/*
 * Edits which folders a role may change and whether it may delete files and rollbacks, writing
 * choices into the role as they are made. LoadPage ticks the controls from the role and then runs
 * the handlers that read them back, so the ticks must come first. Folders from the browse dialog
 * or from existing rules pass through AddFolder, where CheckFolderConflict decides whether to
 * append, refuse or merge. Before a listed folder is edited or removed, the dependent-file rules
 * inside it are confirmed with the user and reset. List box rows and group_edit_access_list share
 * one order.
 */
#include "server/admin/roles/role_folder_access_page.h"

#include <algorithm>

#include "foundation/strings/string_tables.h"
#include "platform/win/input/window_input.h"
#include "server/admin/records/dep_file_rule.h"
#include "server/admin/roles/role_sheet_neighbours.h"
#include "server/admin/site_pages/list_entry_dialogs.h"
#include "shell/app/messages/app_message_box.h"

QuilloryGroupFolderAccessPage::QuilloryGroupFolderAccessPage(CZAdminSettings* settings, int roleIndex, int siteIndex,
                                                             const CString& siteURL)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex), siteURL_(siteURL) {
  // The stored URL ends in a slash from here on, which RefreshFolderList counts on when it cuts
  // off the last character. The empty test comes first because the index would otherwise be -1.
  if (siteURL_.IsEmpty() || siteURL_[siteURL_.GetLength() - 1] != u'/') siteURL_ += u"/";
}

BOOL QuilloryGroupFolderAccessPage::InitPage() {
  LoadPage();
  headings_[0].SubclassDlgItem(kAccessHeading, this);
  headings_[1].SubclassDlgItem(kDeleteHeading, this);
  return TRUE;
}

void QuilloryGroupFolderAccessPage::LoadPage() {
  CZAdminListPage::LoadPage();
  if (!role) return;
  Check(kAllFoldersRadio, role->group_full_edit_access);
  Check(kListedFoldersRadio, !role->group_full_edit_access);
  Check(kDeleteFilesCheck, role->group_allow_delete_files);
  Check(kDeleteRollbacksCheck, role->group_allow_delete_rollbacks);
  // ApplyAccessMode and OnDeleteOptions copy the controls into the role, so all four ticks above
  // have to be set by now; run earlier, they would overwrite the role with whatever the controls
  // held before. Passing false keeps loading from raising the warning.
  ApplyAccessMode(false);
  OnDeleteOptions();
  RefreshFolderList();
}

void QuilloryGroupFolderAccessPage::OnDeleteOptions() {
  if (!role) return;
  role->group_allow_delete_files = Checked(kDeleteFilesCheck);
  role->group_allow_delete_rollbacks = Checked(kDeleteRollbacksCheck);
  // Unticking file deletion only greys the rollback box; its tick and the stored rollback flag
  // stay as they were.
  Enable(kDeleteRollbacksCheck, role->group_allow_delete_files);
}

void QuilloryGroupFolderAccessPage::OnAccessModeChanged() { ApplyAccessMode(true); }

// Stores the radio choice in the role and enables the list controls to match. With prompt set and
// listed mode chosen, the folders that the role's rules already name are offered for the list
// first. Choosing all folders leaves group_edit_access_list untouched, so the entries come back
// when listed mode is chosen again.
void QuilloryGroupFolderAccessPage::ApplyAccessMode(bool prompt) {
  if (!role) return;
  const bool former = role->group_full_edit_access;
  role->group_full_edit_access = Checked(kAllFoldersRadio);
  if (prompt && Checked(kListedFoldersRadio)) {
    std::vector<CString> folders;
    for (const auto& rule : role->dependent_file_rules) {
      // Rules with another placement do not name a fixed site folder, so they add nothing to the
      // list.
      if (rule->placement != kPlaceInSpecificFolder) continue;
      const CString folder = rule->GetFolder();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    // A parent sorts before its subfolders when the case agrees, as "/docs/" before "/docs/a/", so
    // the parent is added first and AddFolder then drops the subfolder as already covered.
    std::sort(folders.begin(), folders.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    if (!folders.empty()) {
      CString text;
      GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/roleusesdepfilerulewarning");
      if (AppMessageBox(this, text, MB_OKCANCEL | MB_ICONEXCLAMATION, 0) != IDOK) {
        // The role gets its former mode back before LoadPage, which redraws the radios from it.
        // LoadPage calls this method again without the prompt and sets the enabled state, so
        // nothing is left to do here.
        role->group_full_edit_access = former;
        LoadPage();
        return;
      }
      // No messages, because the user has already agreed to the whole set; duplicates and nested
      // folders are settled silently.
      for (const CString& folder : folders) AddFolder(folder, false);
    }
  }
  const bool listed = !role->group_full_edit_access;
  for (int id : {kAddButton, kEditButton, kRemoveButton, kFolderList}) Enable(id, listed);
  RefreshFolderList();
}

void QuilloryGroupFolderAccessPage::RefreshFolderList() {
  ::SendMessageW(List(), LB_RESETCONTENT, 0, 0);
  if (!role || role->group_full_edit_access) return;
  // Listed folders start with their own slash, so the one ending the URL is dropped: "site/" and
  // "/docs/" show as "site/docs/".
  const CString base = siteURL_.Left(siteURL_.GetLength() - 1);
  // Rows must follow the order of the list, since SelectedFolder uses the row number as an index
  // into it.
  for (const CString& folder : role->group_edit_access_list) {
    const CString line = base + folder;
    ::SendMessageW(List(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetString()));
  }
}

// Compares each entry with the new folder over the shorter of the two lengths, so a match means
// that one path begins with the other, and the lengths then tell which. For "/docs/" against
// "/docs/a/", "/docs/b/" and "/img/", the first two match over 6 characters and are longer, so
// toStore becomes "/img/", "/docs/". toStore is written only for kHoldsListed and existing only
// for kInsideListed.
int QuilloryGroupFolderAccessPage::CheckFolderConflict(const CString& folder, const std::vector<CString>& list,
                                                       std::vector<CString>& toStore, CString& existing) {
  std::vector<CString> contained;
  for (const CString& listed : list) {
    const int n = std::min(listed.GetLength(), folder.GetLength());
    if (listed.Left(n).CompareNoCase(folder.Left(n)) != 0) continue;
    if (listed.GetLength() == folder.GetLength()) return kDuplicate;
    if (listed.GetLength() < folder.GetLength()) {
      existing = listed;
      return kInsideListed;
    }
    contained.push_back(listed);
  }
  if (contained.empty()) return kNoConflict;
  toStore.clear();
  for (const CString& listed : list) {
    // The entries in contained are copies from the same list, so an exact comparison finds them
    // although the prefix test ignored case.
    if (std::find(contained.begin(), contained.end(), listed) == contained.end()) toStore.push_back(listed);
  }
  toStore.push_back(folder);
  return kHoldsListed;
}

void QuilloryGroupFolderAccessPage::AddFolder(const CString& folder, bool showMessages) {
  if (!role) return;
  std::vector<CString> toStore;
  CString existing;
  CString title;
  GetLocalizedString(title, u"app/title");
  CString text;
  // With showMessages off, a duplicate or inner folder is skipped and a folder holding listed ones
  // replaces them without asking.
  switch (CheckFolderConflict(folder, role->group_edit_access_list, toStore, existing)) {
    case kNoConflict:
      role->group_edit_access_list.push_back(folder);
      RefreshFolderList();
      break;
    case kDuplicate:
      if (showMessages) {
        FormatLocalizedString(text, u"QuilloristAdmin/StrPathDuplicate", folder);
        AppMessageBox(this, text, MB_OK | MB_ICONSTOP, 0);
      }
      break;
    case kInsideListed:
      if (showMessages) {
        FormatLocalizedString(text, u"QuilloristAdmin/StrPathSubsetError", title, folder, existing);
        AppMessageBox(this, text, MB_OK | MB_ICONSTOP, 0);
      }
      break;
    default:
      if (showMessages) {
        FormatLocalizedString(text, u"QuilloristAdmin/StrPathSuperSetError", folder, title);
        // This break leaves the switch with the list unchanged, but ExpandEditableFolders below
        // still runs, as it does after every outcome.
        if (AppMessageBox(this, text, MB_OKCANCEL | MB_ICONEXCLAMATION, 0) != IDOK) break;
      }
      role->group_edit_access_list = toStore;
      RefreshFolderList();
      break;
  }
  role->ExpandEditableFolders();
}

void QuilloryGroupFolderAccessPage::OnAddFolder() {
  const auto browse = GetRoleSheetNeighbours().browseRemote;
  RemoteBrowseRequest request;
  request.startFolder = u"/";
  request.chooseFolder = true;
  request.role = role;
  RemoteBrowseResult result;
  // The browse hook may be unset, so it is tested before the call; a cancelled dialog or an empty
  // folder adds nothing.
  if (browse && browse(this, Site(), request, result) && !result.folder.IsEmpty()) AddFolder(result.folder, true);
}

// The pointers returned still belong to the role's dependent_file_rules and are good only until
// that list drops the rule.
std::vector<DepFileRule*> QuilloryGroupFolderAccessPage::FindRulesInFolder(const CString& folder) const {
  std::vector<DepFileRule*> found;
  if (!role) return found;
  for (const auto& rule : role->dependent_file_rules) {
    // Rules placed by web page are passed over, so a rule that ResetAffectedRules has given that
    // placement is not reported again.
    if (rule->placement != kPlaceInFolderByWebPage && rule->IsFolderWithin(folder)) found.push_back(rule.get());
  }
  return found;
}

// Appends the extensions of each rule to the warning, separated by commas, and returns the button
// pressed, IDYES or IDNO.
int QuilloryGroupFolderAccessPage::ConfirmRuleConflict(const std::vector<DepFileRule*>& rules) {
  CString text;
  GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/accesspathconflictwarning");
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i > 0) text += u", ";
    text += rules[i]->GetExtensionsText();
  }
  return AppMessageBox(this, text, MB_YESNO | MB_ICONEXCLAMATION, 0);
}

// Moves each rule out of the folder that is about to leave the list. Images and office files go to
// a folder placed by web page, the all-other category follows the draft, and a rule of any other
// category is erased from the role.
void QuilloryGroupFolderAccessPage::ResetAffectedRules(const std::vector<DepFileRule*>& rules) {
  if (!role) return;
  auto& list = role->dependent_file_rules;
  for (DepFileRule* rule : rules) {
    switch (rule->category) {
      case kDepFileImages:
        rule->placement = kPlaceInFolderByWebPage;
        rule->SetFolder(u"images", true);
        break;
      case kDepFileOffice:
        rule->placement = kPlaceInFolderByWebPage;
        rule->SetFolder(u"documents", true);
        break;
      case kDepFileAllOther:
        rule->placement = kPlaceByDraft;
        rule->SetFolder(u".", true);
        break;
      default:
        // Found by address, not content. Erasing here does not disturb the loop, which walks the
        // caller's vector, but that pointer must not be used afterwards; the callers do no more
        // than test the vector for being empty.
        list.erase(std::remove_if(list.begin(), list.end(), [rule](const auto& item) { return item.get() == rule; }),
                   list.end());
        break;
    }
  }
  GetRolePageMarks().reloadDependentFiles = true;
}

int QuilloryGroupFolderAccessPage::SelectedFolder() const {
  const int line = static_cast<int>(::SendMessageW(List(), LB_GETCURSEL, 0, 0));
  // A result other than -1 also means that role is set, so callers use it without a test of their
  // own. LB_GETCURSEL gives -1 when no row is selected.
  if (!role || line < 0 || line >= static_cast<int>(role->group_edit_access_list.size())) return -1;
  return line;
}

void QuilloryGroupFolderAccessPage::OnEditFolder() {
  const int line = SelectedFolder();
  if (line < 0) return;
  const CString former = role->group_edit_access_list[static_cast<size_t>(line)];
  const std::vector<DepFileRule*> rules = FindRulesInFolder(former);
  // Only consent is taken here. The rules are reset further down, once a new folder is known, so
  // cancelling the dialog leaves rules and list as they were.
  if (!rules.empty() && ConfirmRuleConflict(rules) == IDNO) return;
  CString folder;
  // The sign of GetKeyState tells whether the key is down: with Ctrl held the path is typed in,
  // otherwise it is browsed for.
  if (::GetKeyState(VK_CONTROL) < 0) {
    AdminAddURLDialog ask(this);
    ask.value = former;
    if (ask.DoModal() == IDOK) folder = ask.value;
  } else if (const auto browse = GetRoleSheetNeighbours().browseRemote) {
    RemoteBrowseRequest request;
    request.startFolder = former;
    request.chooseFolder = true;
    request.role = role;
    RemoteBrowseResult result;
    if (browse(this, Site(), request, result)) folder = result.folder;
  }
  // Covers a cancelled dialog, an empty answer and an unset browse hook alike.
  if (folder.IsEmpty()) return;
  if (!rules.empty()) ResetAffectedRules(rules);
  role->group_edit_access_list[static_cast<size_t>(line)] = folder;
  RefreshFolderList();
  role->ExpandEditableFolders();
  ::SendMessageW(List(), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

void QuilloryGroupFolderAccessPage::OnRemoveFolder() {
  const int line = SelectedFolder();
  if (line < 0) return;
  const std::vector<DepFileRule*> rules = FindRulesInFolder(role->group_edit_access_list[static_cast<size_t>(line)]);
  if (!rules.empty()) {
    if (ConfirmRuleConflict(rules) != IDYES) return;
    // The rules are reset while the folder is still listed; the line index stays valid because
    // this does not touch the folder list.
    ResetAffectedRules(rules);
  }
  role->group_edit_access_list.erase(role->group_edit_access_list.begin() + line);
  RefreshFolderList();
  role->ExpandEditableFolders();
}

BOOL QuilloryGroupFolderAccessPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kFolderList && code == LBN_DBLCLK) {
    OnEditFolder();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAllFoldersRadio:
      case kListedFoldersRadio: OnAccessModeChanged(); return TRUE;
      case kDeleteFilesCheck:
      case kDeleteRollbacksCheck: OnDeleteOptions(); return TRUE;
      case kAddButton: OnAddFolder(); return TRUE;
      case kEditButton: OnEditFolder(); return TRUE;
      case kRemoveButton: OnRemoveFolder(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
