// The web server page's list of index file names, in the order the server
// tries them; the settings take the list only when it was changed.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_Indices : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 1115;
  static constexpr int kNameList = 11041;
  static constexpr int kUpButton = 11042;
  static constexpr int kDownButton = 11043;
  static constexpr int kExplanation = 11049;
  static constexpr int kAddButton = 17185;
  static constexpr int kEditButton = 17186;
  static constexpr int kRemoveButton = 17187;

  AdminPage_Indices(int siteIndex, CZAdminSettings* settings);

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  void OnUp();
  void OnDown();
  bool Modified() const { return modified_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CZAdminSettings* settings_;
  CListBox list_;
  bool modified_ = false;
};
