// A page of the role settings sheet: it edits one role inside the sheet's
// working copy of the site's settings. Pages load their controls when they
// are created and again when another page changed what they show.
#pragma once

#include "server/admin/controls/admin_list_page.h"
#include "server/admin/records/admin_settings.h"
#include "shell/controls/buttons/button_bitmap_masked.h"

class CSiteInfo;

// Process-wide marks of pages another page changed: each reloads itself the
// next time it is shown.
struct RolePageMarks {
  bool reloadNewImages = false;
  bool reloadDependentFiles = false;
};
RolePageMarks& GetRolePageMarks();

class CZAdminListPage : public AdminListPage {
 public:
  CZAdminListPage(UINT templateId, CZAdminSettings* settings, int roleIndex, int siteIndex);

  BOOL InitPage() override;
  int GetPageId() override { return static_cast<int>(templateId_); }
  // Base: the first call runs the page's dialog initialisation.
  virtual void LoadPage();
  CZGroupSettings* Role() const { return role; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The page was shown or hidden.
  virtual void OnShowPage(bool) {}

  CSiteInfo* Site() const;
  // The site's web address without its final "/".
  CString SiteAddressBase() const;
  bool Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }
  void Check(int id, bool on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }
  void Show(int id, bool on) { ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE); }
  CString ItemText(int id) const;
  // The template's button becomes a picture button (red is transparent);
  // an empty caption keeps the button's own text.
  void SetUpPictureButton(CButtonBitmapMasked& button, int id, int image, int hotImage, const CString& caption,
                          const RECT& margins);

  CZAdminSettings* settings;
  int roleIndex;
  CZGroupSettings* role = nullptr;
  bool initialized = false;
  int siteIndex;

 private:
  UINT templateId_;
};
