// The administration dialog's users page: it holds the page of the site's
// user model (managed by the publishing server, or users joining with
// connection keys) and makes it anew when it is shown after the model
// changed on the publishing-server page.
#pragma once

#include <memory>

#include "server/admin/users/users_page_base.h"

class AdminPage_Users_Dynamic : public AdminListPage {
 public:
  static constexpr UINT kTemplate = 29071;

  AdminPage_Users_Dynamic(int siteIndex, CZAdminSettings* settings);
  ~AdminPage_Users_Dynamic() override;

  int GetPageId() override { return child_ ? child_->GetPageId() : static_cast<int>(kTemplate); }
  void OnApply() override;
  void OnCancelPage() override {}

  void OnShowWindow(bool shown);
  AdminPageParent_Users* Child() const { return child_.get(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DropChild();

  int siteIndex_;
  CZAdminSettings* settings_;
  std::unique_ptr<AdminPageParent_Users> child_;
  bool childIsManaged_ = false;
};
