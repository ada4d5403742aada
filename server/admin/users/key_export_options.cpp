/*
 * Asks how a connection key is handed out: mailing is checked at the start, OK stores the checked
 * option, and RunKeyExportOptions passes it on only if the dialog ended with OK.
 */
#include "server/admin/users/key_export_options.h"

#include "SiteFTP/definitions/site_info.h"
#include "foundation/strings/string_tables.h"

ConnectionKeyManagerExportOptions::ConnectionKeyManagerExportOptions(const CSiteInfo& site)
    : CorvelDialog(kTemplate, ActiveWindowOr(nullptr)), site_(site) {}

BOOL ConnectionKeyManagerExportOptions::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  CheckDlgButton(kMailOption, BST_CHECKED);
  const PublishingServerRecord* server = site_.GetPublishingServer();
  CString text;
  FormatLocalizedString(text, u"siteexport/qhs/url", server ? server->DisplayAddress() : CString());
  notice_.SetText(text);
  notice_.CreateFromPlaceholder(this, kNoticePlaceholder);
  return TRUE;
}

// With neither button checked option_ keeps its 0, which callers can't tell from a cancelled
// dialog.
void ConnectionKeyManagerExportOptions::OnOK() {
  if (IsDlgButtonChecked(kMailOption) == BST_CHECKED) {
    option_ = kMailOption;
  } else if (IsDlgButtonChecked(kSaveOption) == BST_CHECKED) {
    option_ = kSaveOption;
  }
  CorvelDialog::OnOK();
}

int RunKeyExportOptions(const CSiteInfo& site) {
  ConnectionKeyManagerExportOptions dialog(site);
  return dialog.DoModal() == IDOK ? dialog.Option() : 0;
}
