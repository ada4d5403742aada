#include "script/menus/toolbars/js_toolbar_wnd.h"

#include "script/menus/toolbars/js_toolbar_item_wnd.h"
#include "script/menus/toolbars/js_toolbar_manager.h"
#include "script/menus/toolbars/toolbar_window_services.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"

ToolbarBrowserScope::ToolbarBrowserScope(TLBrowser* browser) : previous_(SetJSCurrentBrowser(browser)) {}

ToolbarBrowserScope::~ToolbarBrowserScope() { SetJSCurrentBrowser(previous_); }

JSToolbarWnd::JSToolbarWnd(JSToolbarManager& manager, const JSToolbar& toolbar, TLBrowser* browser)
    : manager_(manager), toolbar_(toolbar), browser_(browser) {}

JSToolbarWnd::~JSToolbarWnd() {
  // The controls go before the window that holds them.
  items_.clear();
  if (m_hWnd) DestroyWindow();
}

CorvelDoc* JSToolbarWnd::Document() const { return manager_.ParseDocument(); }

bool JSToolbarWnd::ShowErrors() const { return manager_.ShowErrors(); }

void JSToolbarWnd::CreateItemWindows(bool showLabels) {
  const bool transparent = toolbar_.gradientBackground;
  for (size_t i = 0; i < toolbar_.items.size(); ++i) {
    const UINT id = kFirstToolbarItemId + static_cast<UINT>(i);
    if (JSToolbarItemWnd* window = CreateToolbarItemWnd(toolbar_.items[i].Get(), this, id, transparent, showLabels)) {
      items_.emplace_back(window);
    }
  }
}

void JSToolbarWnd::UpdateAllItems() {
  ToolbarBrowserScope browser(browser_);
  // Items of one command file ask it the same questions in one batch.
  const bool caching = IsEvaluationCaching();
  SetEvaluationCaching(true);
  for (const auto& item : items_) item->Update(Document(), ShowErrors());
  SetEvaluationCaching(caching);
}

void JSToolbarWnd::UpdatePendingItems() { UpdateAllItems(); }

void JSToolbarWnd::FocusDocument() { toolbar_windows::FocusDocument(this); }

JSToolbarItemWnd* JSToolbarWnd::FindItemWnd(const CString& itemId) const {
  for (const auto& item : items_) {
    if (item->Item().id == itemId) return item.get();
  }
  return nullptr;
}

BOOL JSToolbarWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kToolbarFieldEnter && lParam == 0) {
    FocusDocument();
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}
