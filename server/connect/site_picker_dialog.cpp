/*
 * Fills a list with the sites that qualify for the pick mode and hands the chosen one back in
 * chosenSite. Each row carries its site's pointer as item data, which SelectedSite reads for both
 * the selection handler and OnOK. The initial fill may end the dialog by itself; otherwise picking
 * a row enables OK. The pointers belong to the CSites list, so a site must stay there as long as
 * the dialog or its caller uses it.
 */
#include "server/connect/site_picker_dialog.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"
#include "platform/win/windows/window_text.h"
#include "server/admin/records/admin_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/dialogs/base/dialog_help.h"

BEGIN_MESSAGE_MAP(SitePickerDialog, CorvelDialog)
ON_CONTROL(CBN_SELCHANGE, kSiteListId, OnSelectionChange)
ON_COMMAND(kHelpId, OnHelp)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

SitePickerDialog::SitePickerDialog(int mode, CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), pickMode(mode) {}

// The index must be the site's own position in CSites: publishing needs the group right from the
// site's settings and at least one editable folder from the role looked up by that index.
bool SitePickerDialog::Qualifies(CSiteInfo& site, int index) const {
  const auto* settings = dynamic_cast<const CZAdminSettings*>(site.GetAdminSettings());
  if (pickMode == kReviewMode) return settings && settings->loaded_from_file;
  if (pickMode != kPublishMode || !settings) return false;
  bool found = false;
  const CZGroupSettings* role = settings->FindGroup(site.m_GroupName, found);
  if (!role || !found || !role->group_can_publish) return false;
  const CZGroupSettings* sitesRole = GetSiteGroupSettings(index);
  return sitesRole && !sitesRole->GetEditableFolders(true).empty();
}

BOOL SitePickerDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  const HWND list = ::GetDlgItem(m_hWnd, kSiteListId);
  CString text;
  ::SetWindowTextW(list, GetLocalizedString(text, u"sitepicker/default site string"));
  CSites& sites = CSites::Get();
  if (sites.GetCount() == 0) return TRUE;
  for (int i = 0; i < sites.GetCount(); ++i) {
    CSiteInfo* site = sites.GetAt(i);
    if (!site || site->m_IsTemporary || !Qualifies(*site, i)) continue;
    // The data goes to the index CB_ADDSTRING returns, so it meets its row whether or not the box
    // sorts.
    const auto item = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site->m_SiteName.GetString()));
    ::SendMessageW(list, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(site));
  }
  const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (count == 1) {
    ::SendMessageW(list, CB_SETCURSEL, 0, 0);
    const auto* site = reinterpret_cast<const CSiteInfo*>(::SendMessageW(list, CB_GETITEMDATA, 0, 0));
    // OnOK reads the box, so the row is selected first. A lone site in another state waits with OK
    // left enabled, since no selection change need follow.
    if (!site || site->GetConnectionState() == kSiteEnabled) OnOK();
  } else if (count == 0) {
    OnCancel();
  } else {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  }
  return TRUE;
}

CSiteInfo* SitePickerDialog::SelectedSite(bool& valid) const {
  const HWND list = ::GetDlgItem(m_hWnd, kSiteListId);
  const auto selected = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
  valid = selected != CB_ERR;
  return valid ? reinterpret_cast<CSiteInfo*>(::SendMessageW(list, CB_GETITEMDATA, selected, 0)) : nullptr;
}

void SitePickerDialog::OnSelectionChange() {
  bool valid = false;
  SelectedSite(valid);
  if (valid) ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
}

void SitePickerDialog::OnOK() {
  bool valid = false;
  CSiteInfo* site = SelectedSite(valid);
  if (valid) chosenSite = site;
  CorvelDialog::OnOK();
}

void SitePickerDialog::OnHelp() { ShowDialogHelp(kPageHelpBase + kTemplate, kHelpContextCommand); }
