// The administration page: the administrator's e-mail address and password
// (the password of a site on a publishing server is the server's), and the
// removal of the site's whole administration.
#pragma once

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/controls/alert_box.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_Administration : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 1116;
  static constexpr int kEmailEdit = 17127;
  static constexpr int kChangePasswordButton = 17038;
  static constexpr int kPasswordLabel = 1052;
  static constexpr int kRemoveButton = 17191;
  static constexpr int kAlertPlaceholder = 17209;

  AdminPage_Administration(CWnd* parent, int siteIndex, CZAdminSettings* settings);

  BOOL InitPage() override;
  BOOL CanActivate() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;

  void OnChangePassword();
  // True when the administration was removed (the dialog then closes as
  // cancelled, writing nothing).
  bool OnRemoveAdministration();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CWnd* dialog_;
  int siteIndex_;
  CZAdminSettings* settings_;
  AlertBox alert_{AlertBox::kWarningKind};
};
