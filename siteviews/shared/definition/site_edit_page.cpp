/*
 * Runs what the definition pages have in common: first set-up, refresh on activation and theming.
 * InitPage prepares the controls once, while ShowValues refills them each time it is called. Both
 * raise showingValues_ meanwhile, so that IsUserChange can tell the page's own notices from the
 * user's.
 */
#include "siteviews/shared/definition/site_edit_page.h"

#include "foundation/drawing/app_colors.h"
#include "foundation/drawing/theme_painter.h"
#include "shell/controls/buttons/transparent_checkbox.h"
#include "shell/dialogs/base/theme_background.h"
#include "siteviews/shared/definition/site_edit_sheet.h"

SiteEditPage::SiteEditPage(UINT templateId, SiteEditSheet& sheet)
    : CListPage(templateId), sheet_(sheet), definition_(sheet.Definition()), templateId_(templateId) {}

SiteEditPage::~SiteEditPage() { CloseThemeBackground(theme); }

void SiteEditPage::ThemeCheckBoxes(std::initializer_list<CTransparentCheckbox*> boxes) {
  const ThemeBinding& binding = GetThemeBinding();
  if (IsXPThemeActive() != 2 || !binding.openThemeData) return;
  // The theme is opened once, kept for later calls and closed by the destructor.
  if (!theme) SetThemeBackground(binding.openThemeData(m_hWnd, u"TAB"), kThemeTabPane);
  for (CTransparentCheckbox* box : boxes) {
    box->parentTheme = theme;
    box->parentThemePart = themePart;
  }
}

BOOL SiteEditPage::InitPage() {
  showingValues_ = true;
  CListPage::InitPage();
  PrepareControls();
  showingValues_ = false;
  ClearChanged();
  return TRUE;
}

BOOL SiteEditPage::CanActivate() {
  // Saving comes first, as LoadFromSite overwrites the page's values and would drop edits not yet
  // saved.
  sheet_.SaveAllPages(false);
  LoadFromSite();
  ShowValues();
  return TRUE;
}

void SiteEditPage::ShowWorkingCopy() {
  LoadFromSite();
  if (m_hWnd) ShowValues();
}

void SiteEditPage::ShowValues() {
  showingValues_ = true;
  UpdateData(FALSE);
  RefreshControls();
  showingValues_ = false;
}
