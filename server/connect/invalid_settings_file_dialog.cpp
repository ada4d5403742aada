/*
 * Fills the report's heading with the site's address and its list with the file's addresses, and
 * remembers on OK whether the user ticked removal.
 */
#include "server/connect/invalid_settings_file_dialog.h"

#include <utility>

#include "foundation/strings/string_tables.h"
#include "platform/dlg/control_styles.h"

InvalidHubfileDialog::InvalidHubfileDialog(const CString& address, std::vector<CString> addresses, CWnd* parent,
                                           UINT templateId)
    : CDialog(templateId, parent), siteAddress(address), fileAddresses(std::move(addresses)) {}

BOOL InvalidHubfileDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CString heading;
  SetDlgItemText(kHeadingId,
                 FormatLocalizedString(heading, u"sitesetup/wizard/repair/report invalid hubfile", siteAddress));
  const HWND list = ::GetDlgItem(m_hWnd, kAddressListId);
  for (size_t i = 0; i < fileAddresses.size(); ++i)
    ::SendMessageW(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(fileAddresses[i].GetString()));
  return TRUE;
}

void InvalidHubfileDialog::OnOK() {
  // The tick is read before the base OnOK closes the dialog, so a caller can ask for it
  // afterwards; cancelling leaves it false.
  removeChosen = IsDlgButtonChecked(kRemoveId) == BST_CHECKED;
  CDialog::OnOK();
}
