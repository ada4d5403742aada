#include "shell/app/prefs/dialog/prefs_site_ftp_page.h"

#include "platform/dlg/ddx.h"
#include "shell/app/prefs/dialog/prefs_dialog_values.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/dialogs/sheets/title_strip.h"

namespace {

constexpr int kHighestPort = 65535;

}  // namespace

PrefsSiteFTP::PrefsSiteFTP(PrefsDialogValues* values)
    : CListPage(kPrefsSiteFTPTemplate),
      firewallHost(values->Text(kFirewallHostValue)),
      firewallPort(values->Number(kFirewallPortValue)),
      values_(values) {}

BOOL PrefsSiteFTP::InitPage() {
  CListPage::InitPage();
  ReplaceWithTitleStrip(this, kPrefsPageTitle);
  return TRUE;
}

// The values reach the dialog before the range check, so a refused port
// is in its copy until Cancel discards it.
void PrefsSiteFTP::DoDataExchange(CDataExchange* pDX) {
  CListPage::DoDataExchange(pDX);
  DDX_Text(pDX, kFirewallHostEdit, firewallHost);
  DDX_Text(pDX, kFirewallPortEdit, firewallPort);
  if (pDX->m_bSaveAndValidate) {
    values_->SetText(kFirewallHostValue, firewallHost);
    values_->SetNumber(kFirewallPortValue, firewallPort);
  }
  DDV_MinMaxInt(pDX, firewallPort, 0, kHighestPort);
}
