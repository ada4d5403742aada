/*
 * Hosts one of two child pages over its whole client area, chosen by whether the site uses the
 * publishing server. The choice is made in OnShowWindow, so there is no child before the first
 * show. Hiding keeps the child; a changed user model or this page's destruction drops it.
 */
#include "server/admin/users/users_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "server/admin/users/managed_users_page.h"
#include "server/admin/users/opt_in_users_page.h"

AdminPage_Users_Dynamic::AdminPage_Users_Dynamic(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), siteIndex_(siteIndex), settings_(settings) {}

AdminPage_Users_Dynamic::~AdminPage_Users_Dynamic() { DropChild(); }

void AdminPage_Users_Dynamic::DropChild() {
  // The window goes while the object handling its messages still exists. A repeated call finds
  // child_ null and does nothing.
  if (child_ && child_->m_hWnd) child_->DestroyWindow();
  child_.reset();
}

void AdminPage_Users_Dynamic::OnApply() {
  if (child_ && child_->m_hWnd) child_->OnApply();
}

void AdminPage_Users_Dynamic::OnShowWindow(bool shown) {
  if (!shown) {
    if (child_ && child_->m_hWnd) child_->ShowWindow(SW_HIDE);
    return;
  }
  RECT area{};
  GetClientRect(&area);
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  // An index that yields no site counts as not managed and gets the opt-in page.
  const bool managed = site && site->UsesPublishingServer();
  if (!child_ || managed != childIsManaged_) {
    childIsManaged_ = managed;
    DropChild();
    if (managed) {
      child_ = std::make_unique<AdminPage_UsersManaged>(siteIndex_, settings_);
    } else {
      child_ = std::make_unique<AdminPage_UsersOptIn>(siteIndex_, settings_);
    }
    child_->CreatePage(this, area);
  }
  if (child_->m_hWnd) {
    child_->MoveWindow(area);
    child_->ShowWindow(SW_SHOW);
  }
  layout_.Layout(this);
}

LRESULT AdminPage_Users_Dynamic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) OnShowWindow(wParam != 0);
  if (message == WM_SIZE && child_ && child_->m_hWnd) child_->MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
  // A parent gets WM_DESTROY before its child windows do, so the child is still whole here.
  if (message == WM_DESTROY) DropChild();
  return AdminListPage::WindowProc(message, wParam, lParam);
}
