// The site definition's cloaking page: whether the site cloaks at all,
// and whether the file-name patterns it lists are cloaked too. Both
// switches reach the working copy as soon as they are clicked, so that
// the other pages see them before OK.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "siteviews/shared/definition/site_edit_page.h"

constexpr UINT kCloakingPageTemplate = 802;
constexpr int kCloakingEnableBox = 10921;
constexpr int kCloakByPatternBox = 10919;
constexpr int kCloakedPatternsEdit = 10920;
// The two endings whose files the site keeps updating itself (library
// items, templates), and the warning when they are cloaked.
constexpr int kLibraryItemEndingText = 10463;
constexpr int kTemplateEndingText = 10472;
constexpr int kCloakedSiteFilesText = 11057;

class SiteEditPageCloaking : public SiteEditPage {
 public:
  explicit SiteEditPageCloaking(SiteEditSheet& sheet);

  void LoadFromSite() override;
  bool SaveToSite() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void PrepareControls() override;
  void RefreshControls() override;
  // Shows the working copy as it is, without saving the other pages.
  BOOL CanActivate() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool CloaksSiteFiles() const;

  CTransparentCheckbox enableBox_;
  CTransparentCheckbox patternBox_;
  CEdit patternsEdit_;

  int cloakingEnabled_ = TRUE;
  int cloakByPattern_ = FALSE;
  CString patterns_{u".png .vyx"};
};
