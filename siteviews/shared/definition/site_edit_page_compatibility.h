// The site definition's editor-compatibility page: a box that, once the
// page is shown again, reveals a web-address field whose value becomes the
// web address of the site root.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kCompatibilityPageTemplate = 909;
constexpr int kCompatibilityBox = 10308;
constexpr int kCompatibilityAddressEdit = 10733;

class SiteEditPageQuillorist : public SiteEditPage {
 public:
  explicit SiteEditPageQuillorist(SiteEditSheet& sheet);

  // The page always starts cleared: it does not show the site's address.
  void LoadFromSite() override {}
  bool SaveToSite() override;
  virtual void ShowAddressFields(bool show);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  void RefreshControls() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CTransparentCheckbox enableBox_;
  CEdit addressEdit_;

  int enabled_ = FALSE;
  CString address_;
};

// Trimmed, and with a final "/" when it is a full address ("scheme://"
// and something after it); false, leaving text trimmed, otherwise.
bool NormalizeSiteAddress(CString& text);
