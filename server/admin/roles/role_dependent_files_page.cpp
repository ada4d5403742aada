/*
 * Shows a role's dependent-file rules in a two-column list, next to a size limit, and lets the
 * administrator add, edit and remove rules. The rows carry raw pointers to rules the role owns, so
 * FillRuleList rebuilds them after a change. Rule edits reach the role as soon as the rule dialog
 * is accepted, while the size limit waits for OnApply. OnCommand and OnNotify route clicks and
 * list events to the handlers, and the selection decides whether Edit and Remove are enabled.
 */
#include "server/admin/roles/role_dependent_files_page.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "server/admin/records/dependent_file_rules.h"
#include "server/admin/roles/dep_file_rule_dialog.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/optional/warning_dialogs.h"

namespace {

constexpr int kRuleTypeColumnWidth = 160;
constexpr int kRuleLocationColumnWidth = 400;

// By-page placement adds a localized suffix to the folder, by-draft shows its text alone, and any
// other placement shows the bare folder.
CString RuleLocationText(const DepFileRule& rule) {
  CString text;
  switch (rule.placement) {
    case kPlaceInFolderByWebPage:
      return rule.GetFolder() + GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/relativetowebpage");
    case kPlaceByDraft: return GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/relativetodraft");
    default: return rule.GetFolder();
  }
}

}  // namespace

QuilloryGroupDependentFilesPage::QuilloryGroupDependentFilesPage(CZAdminSettings* settings, int roleIndex,
                                                                 int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

BOOL QuilloryGroupDependentFilesPage::InitPage() {
  CZAdminListPage::LoadPage();
  for (int i = 0; i < 2; ++i) headings_[i].SubclassDlgItem(kHeadings[i], this);
  list_.SubclassDlgItem(kRuleList, this);
  SetUpColumns();
  if (role) {
    // The box counts in thousands: a stored 30000 appears as 30, and OnApply multiplies it back.
    SetDlgItemInt(kSizeEdit, static_cast<UINT>(role->dep_files_max_size / 1000), FALSE);
    Check(kLimitCheck, role->dep_files_restrict_size);
  }
  OnSizeLimitChanged();
  FillRuleList(0);
  Enable(kRemoveButton, hasSelection);
  Enable(kEditButton, hasSelection);
  return TRUE;
}

void QuilloryGroupDependentFilesPage::LoadPage() {
  CZAdminListPage::LoadPage();
  FillRuleList(0);
  Enable(kRemoveButton, hasSelection);
  Enable(kEditButton, hasSelection);
}

void QuilloryGroupDependentFilesPage::OnShowPage(bool shown) {
  if (!shown || !GetRolePageMarks().reloadDependentFiles) return;
  // Clearing the mark makes one request cause one reload, at the next time the page is shown.
  GetRolePageMarks().reloadDependentFiles = false;
  LoadPage();
}

void QuilloryGroupDependentFilesPage::SetUpColumns() {
  list_.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  CString title;
  list_.InsertColumn(0, GetLocalizedString(title, u"QuilloristAdmin/DependentFileTypeColumn"), LVCFMT_LEFT,
                     kRuleTypeColumnWidth);
  list_.InsertColumn(1, GetLocalizedString(title, u"QuilloristAdmin/DependentFileLocationColumn"), LVCFMT_LEFT,
                     kRuleLocationColumnWidth);
}

void QuilloryGroupDependentFilesPage::FillRuleList(int row) {
  if (!role || !list_.m_hWnd) return;
  list_.DeleteAllItems();
  auto& rules = role->dependent_file_rules;
  const bool hasBuiltIn =
      std::any_of(rules.begin(), rules.end(), [](const auto& rule) { return rule->category != kDepFileCustom; });
  // A role without any built-in rule gets its own copies of the three, placed after its custom
  // rules, so editing them leaves the shared set unchanged. Merely filling the list can therefore
  // change the role.
  if (!hasBuiltIn) {
    const BuiltInDepFileRules& builtIn = GetBuiltInDepFileRules();
    for (const DepFileRule* rule : {&builtIn.images, &builtIn.office, &builtIn.allOther})
      rules.push_back(std::make_unique<DepFileRule>(*rule));
  }
  for (size_t i = 0; i < rules.size(); ++i) {
    const int item = list_.InsertItem(static_cast<int>(i), rules[i]->GetExtensionsText());
    list_.SetItemText(item, 1, RuleLocationText(*rules[i]));
    // The pointer holds as long as the role owns the rule, even when the vector moves its
    // unique_ptrs.
    list_.SetItemData(item, reinterpret_cast<DWORD_PTR>(rules[i].get()));
  }
  list_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list_.SetFocus();
  OnRuleSelectionChanged();
}

void QuilloryGroupDependentFilesPage::OnSizeLimitChanged() {
  const bool on = Checked(kLimitCheck);
  Enable(kSizeEdit, on);
  for (int id : kSizeLabels) Enable(id, on);
}

// Answers -1 both when no row is selected and before the list control is attached.
int QuilloryGroupDependentFilesPage::SelectedRow() const {
  return list_.m_hWnd ? list_.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void QuilloryGroupDependentFilesPage::OnRuleSelectionChanged() {
  hasSelection = SelectedRow() >= 0;
  Enable(kRemoveButton, hasSelection);
  Enable(kEditButton, hasSelection);
}

void QuilloryGroupDependentFilesPage::OnAddRule() {
  if (!role) return;
  auto rule = std::make_unique<DepFileRule>(CString(), CString(), kPlaceInFolderByWebPage, false, kDepFileCustom);
  // The rule is not yet in the role while the dialog runs; on cancel it is destroyed here and the
  // role stays unchanged.
  if (!EditDependentFileRule(rule.get(), role, Site())) return;
  // Rows follow the order of the rules, so inserting at the front makes the new rule row 0, which
  // the refill selects.
  role->dependent_file_rules.insert(role->dependent_file_rules.begin(), std::move(rule));
  FillRuleList(0);
}

void QuilloryGroupDependentFilesPage::OnEditRule() {
  const int row = SelectedRow();
  if (row < 0 || !role) return;
  auto* rule = reinterpret_cast<DepFileRule*>(list_.GetItemData(row));
  // The dialog changes the role's own rule in place; the refill shows its new text and selects the
  // same row again.
  if (rule && EditDependentFileRule(rule, role, Site())) FillRuleList(row);
}

void QuilloryGroupDependentFilesPage::OnRemoveRule() {
  const int row = SelectedRow();
  if (row < 0 || !role) return;
  auto* rule = reinterpret_cast<DepFileRule*>(list_.GetItemData(row));
  if (!rule) return;
  CString text;
  if (rule->category != kDepFileCustom) {
    AppMessageBox(this, GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/nodeletedefaultrulewarning"),
                  MB_OK | MB_ICONSTOP, 0);
    return;
  }
  CString yes, no;
  GetLocalizedString(text, u"QuilloristAdmin/DepFileRule/deleteconfirmation");
  CorvelWarningDialog ask(CString(), text, GetLocalizedString(yes, u"sharedassets/admin/yes str"),
                          GetLocalizedString(no, u"sharedassets/admin/no str"), kWarningTemplate, this);
  if (ask.DoModal() == IDCANCEL) return;
  auto& rules = role->dependent_file_rules;
  // Erasing destroys the rule while its row still holds the pointer, so the item data must not be
  // read before FillRuleList clears the rows.
  rules.erase(std::remove_if(rules.begin(), rules.end(), [rule](const auto& item) { return item.get() == rule; }),
              rules.end());
  FillRuleList(0);
}

void QuilloryGroupDependentFilesPage::OnApply() {
  if (!role) return;
  role->dep_files_restrict_size = Checked(kLimitCheck);
  // With the limit off, the stored size is kept. Otherwise 30 in the box is stored as 30000, and
  // an empty box as 0.
  if (role->dep_files_restrict_size)
    role->dep_files_max_size = std::atoi(pl::ToUtf8(ItemText(kSizeEdit).View()).c_str()) * 1000;
}

BOOL QuilloryGroupDependentFilesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kLimitCheck: OnSizeLimitChanged(); return TRUE;
      case kAddButton: OnAddRule(); return TRUE;
      case kEditButton: OnEditRule(); return TRUE;
      case kRemoveButton: OnRemoveRule(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}

BOOL QuilloryGroupDependentFilesPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kRuleList)) {
    // Selection changes made by mouse, keyboard or code arrive here alike, so the buttons follow
    // each of them.
    if (header->code == LVN_ITEMCHANGED) OnRuleSelectionChanged();
    // A double-click with no row selected does nothing, as OnEditRule returns early. The base
    // class is given the notification too.
    if (header->code == NM_DBLCLK) OnEditRule();
  }
  return CZAdminListPage::OnNotify(wParam, lParam, pResult);
}
