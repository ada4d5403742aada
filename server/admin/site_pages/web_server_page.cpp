/*
 * Builds a tabbed page whose content is three child pages, created up front and shown one at a
 * time. InitPage makes the pages and their tabs in step, so a tab's index is also its page's
 * position in subPages_, and the rest of the class leans on that. A tab change arrives through
 * OnNotify and goes to ShowSubPage, while OnApply reaches the child pages whether they are shown
 * or not.
 */
#include "server/admin/site_pages/web_server_page.h"

#include "foundation/drawing/ui_font_table.h"
#include "server/admin/site_pages/guard_name_page.h"
#include "server/admin/site_pages/index_files_page.h"
#include "server/admin/site_pages/web_addresses_page.h"

namespace {

RECT ChildRect(HWND parent, int id) {
  RECT rect{};
  HWND child = ::GetDlgItem(parent, id);
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

AdminPage_WebServer::AdminPage_WebServer(int siteIndex, CZAdminSettings* settings)
    : AdminListPage(kTemplate), siteIndex_(siteIndex), settings_(settings) {}

AdminPage_WebServer::~AdminPage_WebServer() {
  // The page owns its sub-pages; they are plain pointers, so they are freed here.
  for (AdminListPage* page : subPages_) delete page;
}

BOOL AdminPage_WebServer::InitPage() {
  const BOOL result = AdminListPage::InitPage();
  subPages_ = {new AdminPage_WebAddresses(siteIndex_, settings_), new AdminPage_Indices(siteIndex_, settings_),
               new AdminPage_GuardPage(siteIndex_, settings_)};
  // The template's tab control is only a placeholder for the real one.
  const RECT tabRect = ChildRect(m_hWnd, kTabs);
  ::DestroyWindow(::GetDlgItem(m_hWnd, kTabs));
  // The new control takes over the placeholder's id, which OnNotify compares with. The rectangle
  // had to be read before the placeholder was destroyed.
  tabs_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, tabRect, this, kTabs);
  if (CFont* font = UIFontTable::Instance().GetFont(0, 0))
    tabs_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
  const RECT area = ChildRect(m_hWnd, kSubPageArea);
  for (size_t i = 0; i < subPages_.size(); ++i) {
    subPages_[i]->CreatePage(this, area);
    CString caption;
    subPages_[i]->ScanDialogTemplate(caption);
    tabs_.InsertItem(static_cast<int>(i), caption);
  }
  ShowSubPage(0);
  layout_.Layout(this);
  return result;
}

AdminListPage* AdminPage_WebServer::SubPage(int tab) const {
  return tab >= 0 && tab < static_cast<int>(subPages_.size()) ? subPages_[tab] : nullptr;
}

int AdminPage_WebServer::GetHelpId() {
  AdminListPage* shown = tabs_.m_hWnd ? SubPage(tabs_.GetCurSel()) : nullptr;
  return shown ? shown->GetPageId() : -1;
}

void AdminPage_WebServer::ShowSubPage(int tab) {
  // Setting the selection from code sends no TCN_SELCHANGE, so this does not come back through
  // OnNotify.
  if (tabs_.m_hWnd && tabs_.GetCurSel() != tab) tabs_.SetCurSel(tab);
  for (size_t i = 0; i < subPages_.size(); ++i) {
    if (subPages_[i]->m_hWnd) subPages_[i]->ShowWindow(static_cast<int>(i) == tab ? SW_SHOW : SW_HIDE);
  }
}

void AdminPage_WebServer::OnApply() {
  for (AdminListPage* page : subPages_) {
    if (!page->m_hWnd) continue;
    page->OnApply();
    // One refusing page marks the whole page invalid, yet the pages after it are still applied.
    if (page->invalid) invalid = TRUE;
  }
}

BOOL AdminPage_WebServer::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && static_cast<int>(header->idFrom) == kTabs && header->code == TCN_SELCHANGE) {
    ShowSubPage(tabs_.GetCurSel());
    return TRUE;
  }
  return AdminListPage::OnNotify(wParam, lParam, pResult);
}
