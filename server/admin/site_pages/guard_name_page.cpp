/*
 * Keeps the guard page name in an edit box that InitPage fills from the settings and OnApply
 * writes back. OnDetect only proposes a name by putting it in the box, so the settings stay
 * unchanged until OnApply runs.
 */
#include "server/admin/site_pages/guard_name_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/guard/guard_page.h"
#include "foundation/strings/string_tables.h"

AdminPage_GuardPage::AdminPage_GuardPage(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), siteIndex_(siteIndex), settings_(settings) {}

BOOL AdminPage_GuardPage::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  SetDlgItemText(kNameEdit, settings_->guard_index_filename);
  return result;
}

void AdminPage_GuardPage::OnApply() { GetDlgItemText(kNameEdit, settings_->guard_index_filename); }

void AdminPage_GuardPage::OnDetect() {
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  if (!site) return;
  CString name;
  GetDlgItemText(kNameEdit, name);
  // Keeps the user's own text, because name is handed to AutodetectGuardPage to receive the
  // result.
  const CString typed = name;
  int result = kGuardPageNotFound;
  // Whatever is thrown counts as not found, so the attempt still ends in a message.
  try {
    result = AutodetectGuardPage(site->m_RootURL, name);
  } catch (...) {
    result = kGuardPageNotFound;
  }
  switch (result) {
    case kGuardPageFound:
      LocalizedMessageBox(u"siteadmin/admin/guard page found", MB_OK | MB_ICONINFORMATION);
      SetDlgItemText(kNameEdit, name);
      break;
    // These two outcomes fill in the name without a message.
    case kGuardPageListingsOff:
    case kGuardPageAccepted: SetDlgItemText(kNameEdit, name); break;
    case kGuardPageCancelled:
      // Cancelling is mentioned only when the box was empty; a typed name simply stays.
      if (typed.IsEmpty()) LocalizedMessageBox(u"siteadmin/admin/guard page cancel", MB_OK | MB_ICONINFORMATION);
      break;
    default: LocalizedMessageBox(u"siteadmin/admin/guard page not found", MB_OK | MB_ICONEXCLAMATION); break;
  }
}

BOOL AdminPage_GuardPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kDetectButton && HIWORD(wParam) == BN_CLICKED) {
    OnDetect();
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
