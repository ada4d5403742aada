// The compatibility page: whether older program versions may read the
// site's settings. The choice moves the sibling compatibility file on the
// server at once (into a backup, or back from it); the read version itself
// is written with the settings.
#pragma once

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_Compatibility : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 29069;
  static constexpr int kOlderVersionsRadio = 1167;
  static constexpr int kThisVersionOnlyRadio = 1168;
  static constexpr int kOlderReadVersion = 4;

  AdminPage_Compatibility(int siteIndex, CZAdminSettings* settings);

  BOOL CanActivate() override;
  int GetPageId() override { return kTemplate; }
  void SetCompatibility(bool thisVersionOnly);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int siteIndex_;
  CZAdminSettings* settings_;
};
