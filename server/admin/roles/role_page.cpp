/*
 * Common ground of the role settings pages: it binds a page to one role in the settings, runs the
 * dialog initialisation once, and offers helpers for the site address, control text and picture
 * buttons. The constructor finds the role, LoadPage does the one-time set-up, and WindowProc
 * reports showing and hiding to OnShowPage before the base class handles the message.
 */
#include "server/admin/roles/role_page.h"

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/sys_colors.h"

RolePageMarks& GetRolePageMarks() {
  static RolePageMarks marks;
  return marks;
}

CZAdminListPage::CZAdminListPage(UINT templateId, CZAdminSettings* settings, int roleIndex, int siteIndex)
    : AdminListPage(templateId),
      settings(settings),
      roleIndex(roleIndex),
      siteIndex(siteIndex),
      templateId_(templateId) {
  // Null settings or an index out of range leave role null, so derived pages must test it before
  // use. The pointer is borrowed: the entry in settings->roles must outlive the page's use of it.
  if (settings && roleIndex >= 0 && roleIndex < static_cast<int>(settings->roles.size()))
    role = settings->roles[static_cast<size_t>(roleIndex)].get();
}

BOOL CZAdminListPage::InitPage() {
  LoadPage();
  return TRUE;
}

void CZAdminListPage::LoadPage() {
  if (initialized) return;
  // Set before the base call, so a LoadPage nested inside the initialisation returns at once.
  initialized = true;
  AdminListPage::InitPage();
}

LRESULT CZAdminListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) OnShowPage(wParam != 0);
  return AdminListPage::WindowProc(message, wParam, lParam);
}

CSiteInfo* CZAdminListPage::Site() const { return CSites::Get().GetAt(siteIndex); }

CString CZAdminListPage::SiteAddressBase() const {
  const CSiteInfo* site = Site();
  CString address = site ? site->m_RootURL : CString();
  // Drops a single final slash: "shop/a/" gives "shop/a", while "shop/a//" keeps one.
  if (!address.IsEmpty() && address[address.GetLength() - 1] == u'/') address.Delete(address.GetLength() - 1);
  return address;
}

CString CZAdminListPage::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void CZAdminListPage::SetUpPictureButton(CButtonBitmapMasked& button, int id, int image, int hotImage,
                                         const CString& caption, const RECT& margins) {
  const HWND window = ::GetDlgItem(m_hWnd, id);
  // A button that already has a window was set up earlier, so a repeated call changes nothing.
  if (!window || button.m_hWnd) return;
  button.SubclassWindow(window);
  CorvelURLObjectStore* store = GetURLObjectStore();
  CorvelURLObject* normal = store ? store->GetResourceImage(image, RGB(255, 0, 0)) : nullptr;
  CorvelURLObject* hot = store && hotImage ? store->GetResourceImage(hotImage, RGB(255, 0, 0)) : nullptr;
  if (normal) button.SetImages(normal, nullptr, nullptr, hot);
  if (normal) normal->Release();
  if (hot) hot->Release();
  button.SetButtonStyle(5);
  button.SetStateValue(1);
  CString text = caption;
  if (text.IsEmpty()) button.GetWindowText(text);
  button.SetCaption(text, 0);
  button.SetMargins(margins.left, margins.top, margins.right, margins.bottom);
  button.SetBackgroundColor(::GetSysColor(COLOR_BTNFACE));
  button.Invalidate();
}
