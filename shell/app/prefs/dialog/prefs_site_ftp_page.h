// The preference page of the FTP firewall: host and port, copied into the
// preferences dialog's values as soon as the page gives them up.
#pragma once

#include "shell/dialogs/sheets/list_page.h"

constexpr UINT kPrefsSiteFTPTemplate = 902;
constexpr int kFirewallHostEdit = 10316;
constexpr int kFirewallPortEdit = 10317;

class PrefsDialogValues;

class PrefsSiteFTP : public CListPage {
 public:
  explicit PrefsSiteFTP(PrefsDialogValues* values);

  BOOL InitPage() override;
  int GetPageId() override { return kPrefsSiteFTPTemplate; }

  CString firewallHost;
  int firewallPort;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  PrefsDialogValues* values_;
};
