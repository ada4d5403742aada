// The page of new pages' defaults: their encoding and file extension.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

class AdminPage_DraftDefaults : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 1117;
  static constexpr int kEncodingList = 11251;
  static constexpr int kExtensionEdit = 1032;

  // The index is not used. The settings are held by plain pointer and must outlive the page.
  AdminPage_DraftDefaults(int siteIndex, CZAdminSettings* settings);

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  void OnEncodingChange();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Writes the table's default charset to the settings as well as selecting it in the list.
  void SelectDefaultEncoding();

  CZAdminSettings* settings_;
  // Attached to its window by DoDataExchange and usable only after that.
  CComboBox encodings_;
};
