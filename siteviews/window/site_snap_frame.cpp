/*
 * Makes the site window's host while the frame is being created, then passes activation on to the
 * site window and its log. Both handlers run the default handling first and return its result, and
 * stop there while the host or its site window does not exist.
 */
#include "siteviews/window/site_snap_frame.h"

#include "SiteFTP/transfer/log/ftp_log.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/afx/msg_map.h"
#include "platform/win/input/activation.h"
#include "siteviews/window/site_floater.h"

IMPLEMENT_DYNCREATE(CSiteSnapFrame, SnapFrameWnd)

BEGIN_MESSAGE_MAP(CSiteSnapFrame, SnapFrameWnd)
ON_MESSAGE(WM_ACTIVATE, OnActivate)
ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
END_MESSAGE_MAP()

CSiteSnapFrame::CSiteSnapFrame() = default;

CSiteSnapFrame::~CSiteSnapFrame() = default;

BOOL CSiteSnapFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  RECT client{};
  GetClientRect(&client);
  host_ = std::make_unique<SiteFloater>();
  if (!host_->CreateHost(this, client)) {
    host_.reset();
    return FALSE;
  }
  // The frame's layout gives the host the whole client area.
  ::SetWindowLongPtrW(host_->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
  return TRUE;
}

LRESULT CSiteSnapFrame::OnActivate(WPARAM state, LPARAM other) {
  const LRESULT result = Default();
  if (!host_ || !host_->SiteWindow().m_hWnd) return result;
  CSiteFrame& site = host_->SiteWindow();
  CFTPLog* log = site.Log();
  if (!log || !log->m_hWnd) return result;
  const HWND otherWindow = reinterpret_cast<HWND>(other);
  if (LOWORD(state) == WA_INACTIVE) {
    if (dynamic_cast<CorvelFrame*>(CWnd::FromHandlePermanent(otherWindow))) {
      // Noted before the hide: read afterwards, the visibility would give 0 each time and the log
      // would not come back.
      site.SetLogFlag(log->IsWindowVisible() ? 1 : 0);
      log->ShowWindow(SW_HIDE);
    }
  } else if (otherWindow != log->m_hWnd && site.GetLogFlag()) {
    // Shown without being activated, so that the activation stays with the frame that has just
    // received it.
    log->ShowWindow(SW_SHOWNA);
  }
  return result;
}

LRESULT CSiteSnapFrame::OnActivateApp(WPARAM active, LPARAM thread) {
  const LRESULT result = Default();
  if (host_ && host_->SiteWindow().m_hWnd) host_->SiteWindow().SendMessage(WM_ACTIVATEAPP, active, thread);
  return result;
}
