#include "siteviews/shared/definition/site_edit_page.h"

#include "siteviews/shared/definition/site_edit_sheet.h"

SiteEditPage::SiteEditPage(UINT templateId, SiteEditSheet& sheet)
    : CListPage(templateId), sheet_(sheet), definition_(sheet.Definition()), templateId_(templateId) {}

BOOL SiteEditPage::InitPage() {
  showingValues_ = true;
  CListPage::InitPage();
  PrepareControls();
  showingValues_ = false;
  ClearChanged();
  return TRUE;
}

BOOL SiteEditPage::CanActivate() {
  sheet_.SaveAllPages(false);
  LoadFromSite();
  ShowValues();
  return TRUE;
}

void SiteEditPage::ShowValues() {
  showingValues_ = true;
  UpdateData(FALSE);
  RefreshControls();
  showingValues_ = false;
}
