// The role's home page, its description and whether its users may publish.
#pragma once

#include "server/admin/roles/role_page.h"

// The two text fields reach the role only through OnApply, while the publish flag is stored at
// each click. Code that reads the role before OnApply therefore still sees the earlier home page
// and description.
class QuilloryGroupGeneralPage : public CZAdminListPage {
 public:
  static constexpr UINT kTemplate = 28003;
  static constexpr int kHomePageEdit = 17044;
  static constexpr int kDescriptionEdit = 17045;
  static constexpr int kChooseButton = 17046;
  static constexpr int kCanPublishCheck = 11040;
  static constexpr int kChooseImage = 1094;

  QuilloryGroupGeneralPage(CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  void LoadPage() override;
  void OnApply() override;
  void OnChooseHomePage();
  void OnCanPublish();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CButtonBitmapMasked chooseButton_;
};
