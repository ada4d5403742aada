/*
 * Edits the caller's list of browsers through a list box whose row numbers are the indexes of that
 * list. Adding, removing and giving a role change the list at once, while the temporary-copy
 * choice stays in its check box until OnApply reads it. Adding and removing end in FillList, which
 * fills the box afresh, selects a row and lets ShowRoles bring the buttons and check boxes into
 * line with it.
 */
#include "shell/app/prefs/dialog/prefs_browsers_page.h"

#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/file_dialog.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

constexpr int kBrowserChooserFilterText = 10035;

}  // namespace

// The page keeps a reference, so copy must not be null and must outlive the page.
PrefsBrowsers::PrefsBrowsers(BrowserList* copy) : CListPage(kPrefsBrowsersTemplate), browsers(*copy) {}

BOOL PrefsBrowsers::InitPage() {
  CListPage::InitPage();
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  CheckDlgButton(kBrowserTemporaryCheck, browsers.useTemporaryFile ? BST_CHECKED : BST_UNCHECKED);
  // With no browsers the row is -1, which LB_SETCURSEL takes as no selection.
  FillList(browsers.Count() > 0 ? 0 : -1);
  return TRUE;
}

void PrefsBrowsers::FillList(int select) {
  SendDlgItemMessage(kBrowserListBox, LB_RESETCONTENT);
  for (int i = 0; i < browsers.Count(); ++i)
    SendDlgItemMessage(kBrowserListBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(browsers.At(i).name.GetString()));
  SendDlgItemMessage(kBrowserListBox, LB_SETCURSEL, static_cast<WPARAM>(select));
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the roles have to be shown from here.
  ShowRoles();
}

int PrefsBrowsers::Selected() {
  const auto row = static_cast<int>(SendDlgItemMessage(kBrowserListBox, LB_GETCURSEL));
  // LB_GETCURSEL answers LB_ERR, which is -1, when no row is selected.
  return row >= 0 && row < browsers.Count() ? row : -1;
}

void PrefsBrowsers::ShowRoles() {
  const int row = Selected();
  // A role that no browser has is set as index -1, so without the row >= 0 test an empty selection
  // could match it and check the box.
  CheckDlgButton(kBrowserPrimaryCheck, row >= 0 && row == browsers.primaryIndex ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBrowserSecondaryCheck, row >= 0 && row == browsers.secondaryIndex ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kBrowserRemoveButton, kBrowserPrimaryCheck, kBrowserSecondaryCheck})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), row >= 0);
}

void PrefsBrowsers::AddBrowserPath(const CString& path) {
  int row = browsers.FindByPath(path);
  if (row < 0) {
    browsers.Append(BrowserNameFromFile(path), path, 0);
    row = browsers.Count() - 1;
  }
  FillList(row);
}

void PrefsBrowsers::OnAdd() {
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                      LookupNumberedString(kBrowserChooserFilterText), this);
  ModalWindowState modal;
  modal.Enter(nullptr);
  SetDefaultModalOwner(this, false);
  const INT_PTR answer = chooser.DoModal();
  ClearDefaultModalOwner(this);
  modal.Leave(true);
  if (answer == IDOK) AddBrowserPath(chooser.GetPathName());
}

void PrefsBrowsers::OnRemove() {
  const int row = Selected();
  if (row < 0) return;
  browsers.Remove(row);
  // The row that moves up into the gap is selected, or the new last one: removing row 2 of 3
  // selects row 1, and removing the only row gives -1, no selection.
  FillList(row < browsers.Count() ? row : browsers.Count() - 1);
}

// A checked box gives the selected browser the role; unchecked, no browser
// has it.
void PrefsBrowsers::OnRole(int role, int checkId) {
  const int row = Selected();
  if (row < 0) return;
  browsers.SetRole(IsDlgButtonChecked(checkId) == BST_CHECKED ? row : -1, role);
  ShowRoles();
}

BOOL PrefsBrowsers::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == kBrowserListBox && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowRoles();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (id) {
      case kBrowserAddButton: OnAdd(); return TRUE;
      case kBrowserRemoveButton: OnRemove(); return TRUE;
      case kBrowserPrimaryCheck: OnRole(kBrowserRolePrimary, id); return TRUE;
      case kBrowserSecondaryCheck: OnRole(kBrowserRoleSecondary, id); return TRUE;
      default: break;
    }
  }
  return CListPage::OnCommand(wParam, lParam);
}

void PrefsBrowsers::OnApply() { browsers.useTemporaryFile = IsDlgButtonChecked(kBrowserTemporaryCheck) == BST_CHECKED; }
