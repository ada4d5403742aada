// The web server page's guard page name, typed or found by experiment on
// the server.
#pragma once

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_GuardPage : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 29073;
  static constexpr int kNameEdit = 11205;
  static constexpr int kDetectButton = 11206;

  AdminPage_GuardPage(int siteIndex, CZAdminSettings* settings);

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  void OnDetect();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int siteIndex_;
  CZAdminSettings* settings_;
};
