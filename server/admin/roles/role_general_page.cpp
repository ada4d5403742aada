/*
 * Shows a role's home page and description, lets the user pick the home page from the server, and
 * records whether the role may publish. A picked page goes only into the edit field, and OnApply
 * later carries it to the role along with any typed text.
 */
#include "server/admin/roles/role_general_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "foundation/strings/string_tables.h"
#include "server/admin/roles/role_sheet_neighbours.h"

QuilloryGroupGeneralPage::QuilloryGroupGeneralPage(CZAdminSettings* settings, int roleIndex, int siteIndex)
    : CZAdminListPage(kTemplate, settings, roleIndex, siteIndex) {}

BOOL QuilloryGroupGeneralPage::InitPage() {
  LoadPage();
  CString caption;
  SetUpPictureButton(chooseButton_, kChooseButton, kChooseImage, 0,
                     GetLocalizedString(caption, u"workspace/choose button"), RECT{3, 0, 0, 0});
  // Ticked once here and not in LoadPage; from then on OnCanPublish copies each click to the role.
  if (role) Check(kCanPublishCheck, role->group_can_publish);
  return TRUE;
}

void QuilloryGroupGeneralPage::LoadPage() {
  CZAdminListPage::LoadPage();
  if (!role) return;
  SetDlgItemText(kHomePageEdit, role->GetHomePage(false));
  SetDlgItemText(kDescriptionEdit, role->group_description);
}

void QuilloryGroupGeneralPage::OnCanPublish() {
  if (role) role->group_can_publish = Checked(kCanPublishCheck);
}

void QuilloryGroupGeneralPage::OnApply() {
  if (!role) return;
  role->SetHomePage(ItemText(kHomePageEdit));
  role->group_description = ItemText(kDescriptionEdit);
}

void QuilloryGroupGeneralPage::OnChooseHomePage() {
  CString start = ItemText(kHomePageEdit);
  CSiteInfo* site = Site();
  // Browsing starts at the page in the field if its URL belongs to a known site, otherwise at this
  // site's root, or at an empty path when there is no site.
  if (!CZSiteManager::GetInstance().GetSiteForURL(start)) start = site ? site->m_RootURL : CString();
  const auto choose = GetRoleSheetNeighbours().chooseRemoteFile;
  CString chosen;
  if (choose && choose(this, site, start, chosen)) SetDlgItemText(kHomePageEdit, chosen);
}

BOOL QuilloryGroupGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kChooseButton: OnChooseHomePage(); return TRUE;
      case kCanPublishCheck: OnCanPublish(); return TRUE;
      default: break;
    }
  }
  return CZAdminListPage::OnCommand(wParam, lParam);
}
