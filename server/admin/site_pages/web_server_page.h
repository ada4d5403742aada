// The web server page: the further web addresses, the index file names and
// the guard page, each a sub-page on its own tab.
#pragma once

#include "platform/afx/common_ctrls.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_WebServer : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 29072;
  static constexpr int kTabs = 29075;
  static constexpr int kSubPageArea = 29076;

  AdminPage_WebServer(int siteIndex, CZAdminSettings* settings);
  ~AdminPage_WebServer() override;

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  // The sub-page of the selected tab's; -1 without a selected tab.
  int GetHelpId() override;
  void OnApply() override;
  void ShowSubPage(int tab);
  AdminListPage* SubPage(int tab) const;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  int siteIndex_;
  CZAdminSettings* settings_;
  CTabCtrl tabs_;
  std::vector<AdminListPage*> subPages_;
};
