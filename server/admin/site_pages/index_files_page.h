// The web server page's list of index file names, in the order the server
// tries them; the settings take the list only when it was changed.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/tips/auto_tooltip_ctrl.h"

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
  static constexpr int kUpPicture = 6114;
  static constexpr int kDownPicture = 6111;

  // The index is ignored; the page works on the settings alone.
  AdminPage_Indices(int siteIndex, CZAdminSettings* settings);

  BOOL InitPage() override;
  int GetPageId() override { return kTemplate; }
  void OnApply() override;
  void OnUp();
  void OnDown();
  bool Modified() const { return modified_; }
  CButtonBitmapMasked& UpButton() { return upButton_; }
  CButtonBitmapMasked& DownButton() { return downButton_; }
  CAutoToolTipCtrl& ToolTips() { return toolTips_; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Attaches button to the control with that id and gives it font, picture and tip. Call it after
  // toolTips_ has been created, or the tip is left out.
  void SetUpMoveButton(CButtonBitmapMasked& button, int id, int picture, const char16_t* tip);

  // Not deleted here; must outlive the page.
  CZAdminSettings* settings_;
  // Bound to its window by DoDataExchange; holds the edited order until OnApply.
  CListBox list_;
  CButtonBitmapMasked upButton_;
  CButtonBitmapMasked downButton_;
  CAutoToolTipCtrl toolTips_;
  // Set by each successful move, add, edit or removal. OnApply does not clear it, so a later apply
  // writes the list again.
  bool modified_ = false;
};
