// The browsers by type, and their views.
#include <new>

#include "media/browser/tl_browser.h"
#include "media/browser/tl_browser_ie_win.h"
#include "media/browser/tl_browser_placeholder.h"
#include "media/browser/tl_browser_view_ie_win.h"
#include "media/player/tl_browser_vyrel.h"

// An unknown type, like a failed allocation, leaves the pointer null, and that null is the answer.
// The second parameter is unnamed and has no effect.
TLBrowser* CreateTLBrowser(int type, int, BOOL restricted) {
  TLBrowser* browser = nullptr;
  if (type == kPlaceholderBrowser)
    browser = new (std::nothrow) TLBrowserPlaceholder;
  else if (type == kPageBrowser)
    browser = new (std::nothrow) TLBrowserIEWin;
  else if (type == kVyrelBrowser)
    browser = new (std::nothrow) TLBrowserVyrel;
  if (browser) browser->SetRestricted(restricted);
  return browser;
}

// The type has to be the one the browser was made with. Each cast yields null on a browser of
// another class, and the view would then be built around a null browser.
BOOL TLBrowser::CreateView(int type, DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context) {
  CView* view = nullptr;
  if (type == kPlaceholderBrowser)
    view = new (std::nothrow) TLBrowserViewPlaceholder;
  else if (type == kPageBrowser)
    view = new (std::nothrow) TLBrowserViewIEWin(dynamic_cast<TLBrowserIEWin*>(this));
  else if (type == kVyrelBrowser)
    view = new (std::nothrow) TLBrowserViewVyrel(dynamic_cast<TLBrowserVyrel*>(this));
  if (!view) return FALSE;
  // The window names no class or title; a view whose window fails deletes
  // itself.
  if (!view->Create(nullptr, nullptr, style, rect, parent, id, context)) return FALSE;
  // Reached only once the window exists, so a view that failed to open is never attached to the
  // browser.
  SetView(view);
  return TRUE;
}

TLBrowser* CreateTLBrowserWithView(int type, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                                   CCreateContext* context, int ignored, BOOL restricted) {
  TLBrowser* browser = CreateTLBrowser(type, ignored, restricted);
  // The result is not passed on: when the view fails, the caller still gets the browser, without a
  // view from this call.
  if (browser) browser->CreateView(type, style, rect, parent, id, context);
  return browser;
}
