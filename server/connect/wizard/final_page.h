// The last page: what the wizard is about to do, and a summary of the
// address, the connection, the user and the role, and how an exported key
// leaves the computer.
#pragma once

#include "server/connect/wizard/site_wizard_page.h"

class CZSiteWizPageFinal : public CZSiteWizardPage {
 public:
  static constexpr int kHeader = 17106;
  // Label and value of each summary row, in their order.
  struct Row {
    int label;
    int value;
  };
  static constexpr Row kAddressRow{17109, 17110};
  static constexpr Row kConnectionRow{17111, 17112};
  static constexpr Row kRoleRow{17113, 17114};
  static constexpr Row kExportRow{17115, 17116};
  static constexpr Row kAdministrationRow{17199, 17200};
  static constexpr Row kUserRow{17107, 17108};
  static constexpr Row kHostKeyRow{17201, 11221};

  explicit CZSiteWizPageFinal(SiteWizardHost& host);
  BOOL CanActivate() override;

 private:
  CString HeaderText();
  // The address line, shortened to the width of its value.
  CString AddressText(const CString& address);
  CString RoleText();
  void LayOut(const bool shown[7]);

  CString headerTemplate_;
};
