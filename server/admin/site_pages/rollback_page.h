// The rollback page: how many earlier versions of each published page the
// server keeps.
#pragma once

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"

// Edits one number of the settings, which it changes only in OnApply; until then the controls
// alone hold the user's choice.
class AdminPage_Rollback : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 1119;
  static constexpr int kKeepCheck = 17053;
  static constexpr int kCountEdit = 17214;
  static constexpr int kCountSpin = 17213;
  static constexpr int kWarningText = 1143;
  static constexpr int kCountLabel = 1157;
  static constexpr int kCopiesLabel = 1158;
  static constexpr int kDefaultCount = 3;
  // The largest count that fits the field's limit of two digits.
  static constexpr int kMaximumCount = 99;

  explicit AdminPage_Rollback(CZAdminSettings* settings);

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  void OnEnableRollbacks();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Not owned; it must outlive the page, which reads and writes through it.
  CZAdminSettings* settings_;
};
