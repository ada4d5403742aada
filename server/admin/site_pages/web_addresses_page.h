// The web server page's list of the further addresses the site is reached
// under; the settings take the list only when it was changed.
#pragma once

#include <memory>

#include "platform/dlg/afx_controls.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class CStaticHyperlink;

class AdminPage_WebAddresses : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 1118;
  static constexpr int kAddressList = 17195;
  static constexpr int kSiteAddressLink = 11048;
  static constexpr int kAddButton = 17183;
  static constexpr int kEditButton = 17184;
  static constexpr int kRemoveButton = 17190;

  AdminPage_WebAddresses(int siteIndex, CZAdminSettings* settings);
  ~AdminPage_WebAddresses() override;

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  bool Modified() const { return modified_; }
  CStaticHyperlink* SiteAddressLink() const { return siteAddressLink_.get(); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  int siteIndex_;
  CZAdminSettings* settings_;
  CListBox list_;
  bool modified_ = false;
  std::unique_ptr<CStaticHyperlink> siteAddressLink_;
};
