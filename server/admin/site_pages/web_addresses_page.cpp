/*
 * Lets the user edit the site's further addresses in a list box and shows the site's main address
 * as a link. InitPage fills the list from the settings, the buttons change only the list, and
 * OnApply copies it back. The add, edit and remove helpers report whether anything changed, and
 * that sets the flag OnApply depends on.
 */
#include "server/admin/site_pages/web_addresses_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "platform/dlg/ddx.h"
#include "server/admin/site_pages/list_entry_dialogs.h"
#include "server/admin/site_pages/server_address_rules.h"
#include "server/admin/site_pages/web_server_lists.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/link_markup.h"
#include "shell/controls/texts/static_hyperlink.h"

namespace {

constexpr char16_t kDuplicateAddress[] = u"AdvDialog/alias exists";
constexpr char16_t kDuplicateAddressTitle[] = u"AdvDialog/duplicate alias title";

}  // namespace

AdminPage_WebAddresses::AdminPage_WebAddresses(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), siteIndex_(siteIndex), settings_(settings) {}

AdminPage_WebAddresses::~AdminPage_WebAddresses() = default;

void AdminPage_WebAddresses::DoDataExchange(CDataExchange* pDX) {
  AdminListPage::DoDataExchange(pDX);
  DDX_Control(pDX, kAddressList, list_);
}

BOOL AdminPage_WebAddresses::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  FillListEntries(list_, settings_->url_aliases);
  siteAddressLink_ = PlaceLinkText(*this, kSiteAddressLink, kSiteAddressLink);
  const CSiteInfo* site = CSites::Get().GetAt(siteIndex_);
  // The link is set up only when both the control and the site were found; the rest of the page
  // works without it.
  if (siteAddressLink_ && site) {
    siteAddressLink_->SetNotifyWindow(this);
    siteAddressLink_->SetLinkText(LinkMarkup(site->m_RootURL, site->m_RootURL));
  }
  return result;
}

LRESULT AdminPage_WebAddresses::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kHyperlinkClickedMessage) return AdminListPage::WindowProc(message, wParam, lParam);
  // The message carries a pointer to the address text. A null one becomes an empty address, which
  // is not a web address and so opens nothing.
  OpenWebAddressOutside(lParam ? CString(reinterpret_cast<const char16_t*>(lParam)) : CString());
  return 0;
}

void AdminPage_WebAddresses::OnApply() {
  // Once set, the flag stays set, so undoing a change by hand still writes the list.
  if (modified_) settings_->url_aliases = ListEntries(list_);
}

BOOL AdminPage_WebAddresses::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kAddButton) {
    AdminAddURLDialog dialog(this);
    // Starts the dialog with the site's own address, so that the user has only to alter it.
    if (const CSiteInfo* site = CSites::Get().GetAt(siteIndex_)) dialog.value = site->m_RootURL;
    if (AddListEntry(list_, dialog, kDuplicateAddress, kDuplicateAddressTitle)) modified_ = true;
    return TRUE;
  }
  // A double click on an entry does the same as the Edit button.
  if ((code == BN_CLICKED && id == kEditButton) || (code == LBN_DBLCLK && id == kAddressList)) {
    AdminAddURLDialog dialog(this);
    if (EditListEntry(list_, dialog, kDuplicateAddress, kDuplicateAddressTitle)) modified_ = true;
    return TRUE;
  }
  if (code == BN_CLICKED && id == kRemoveButton) {
    if (RemoveListEntry(list_)) modified_ = true;
    return TRUE;
  }
  return AdminListPage::OnCommand(wParam, lParam);
}
