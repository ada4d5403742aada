/*
 * Shows a movie player in a view and steers it from the browser. Navigate hands an address to the
 * view, which stops the current movie and starts the new one. The view owns the player, and its
 * OnDestroy cuts the browser's pointer to it.
 */
#include "media/player/tl_browser_vyrel.h"

#include <new>

#include "media/player/player_wnd.h"

void TLBrowserVyrel::Navigate(const CString& url, int) {
  if (vyrelView_) vyrelView_->LoadMovie(url);
}

void TLBrowserVyrel::SetView(CView* view) {
  TLBrowser::SetView(view);
  // Another kind of view, or null, gives null here, and Navigate then does nothing.
  vyrelView_ = dynamic_cast<TLBrowserViewVyrel*>(view);
}

IMPLEMENT_DYNCREATE(TLBrowserViewVyrel, CView)

BEGIN_MESSAGE_MAP(TLBrowserViewVyrel, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TLBrowserViewVyrel::~TLBrowserViewVyrel() {
  delete player_;
  player_ = nullptr;
}

BOOL TLBrowserViewVyrel::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                UINT id, CCreateContext* context) {
  if (!CView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  player_ = new (std::nothrow) CPlayerWnd;
  if (player_) player_->Create(this);
  return TRUE;
}

void TLBrowserViewVyrel::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (player_ && player_->m_hWnd)
    player_->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void TLBrowserViewVyrel::OnDestroy() {
  if (player_) {
    // The window goes before its object; the null below keeps the destructor from deleting twice.
    if (player_->m_hWnd) player_->DestroyWindow();
    delete player_;
    player_ = nullptr;
  }
  if (browser_) browser_->ForgetView();
  CView::OnDestroy();
}

void TLBrowserViewVyrel::LoadMovie(const CString& url) {
  if (!player_) return;
  player_->Stop();
  if (url.IsEmpty()) return;
  player_->LoadMovieFromURL(url);
  player_->Play();
}
