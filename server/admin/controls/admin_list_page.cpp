/*
 * Puts the title bar on the page when it is initialised and passes size messages to the layout
 * engine. The messages reach the virtual handlers first and the base class afterwards.
 */
#include "server/admin/controls/admin_list_page.h"

#include "platform/win/paint/move_size.h"

AdminListPage::AdminListPage(UINT templateId) : CListPage(templateId) {}

BOOL AdminListPage::InitPage() {
  const BOOL result = CListPage::InitPage();
  // The bar replaces its placeholder before the layout runs, so the layout finds the control that
  // stays.
  title_.CreateFromPlaceholder(this, kTitlePlaceholderId);
  layout_.Layout(this);
  return result;
}

void AdminListPage::OnResizePage(int width, int height) { layout_.OnSize(width, height, 0); }

void AdminListPage::OnSizingPage(int edge, RECT* rect) { layout_.OnSizing(edge, rect); }

LRESULT AdminListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) OnResizePage(LOWORD(lParam), HIWORD(lParam));
  if (message == WM_SIZING) OnSizingPage(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
  return CListPage::WindowProc(message, wParam, lParam);
}
