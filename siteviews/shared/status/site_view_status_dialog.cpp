/*
 * Runs a modeless dialog whose Cancel click becomes a flag. The click is handled only while
 * messages are pumped, so the working caller must keep calling PumpAndCheckCancel. Status text,
 * control visibility and raising are skipped without a window, so they need Create first.
 */
#include "siteviews/shared/status/site_view_status_dialog.h"

#include "platform/dlg/ddx.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/utilities/message_pump.h"
#include "siteviews/shared/status/center_over.h"

bool SiteViewStatusDialog::Create(CWnd* parent) {
  // Set first, since OnInitDialog runs inside CDialog::Create and centers over this window.
  m_pParentWnd = parent;
  return CDialog::Create(kSiteScanTemplate, parent) != FALSE;
}

BOOL SiteViewStatusDialog::OnInitDialog() {
  CenterOver(this, m_pParentWnd);
  CorvelDialog::OnInitDialog();
  // A window created again after a cancel starts without the old request.
  cancelled_ = FALSE;
  return TRUE;
}

void SiteViewStatusDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDCANCEL, cancelButton_);
  DDX_Control(exchange, kSiteScanStatusId, statusText_);
  DDX_Control(exchange, kSiteScanSecondTextId, secondText_);
}

void SiteViewStatusDialog::SetTitle(const CString& title) { CorvelDialog::SetTitle(title); }

void SiteViewStatusDialog::SetStatusText(const CString& text) {
  if (statusText_.m_hWnd) statusText_.SetWindowText(text);
}

void SiteViewStatusDialog::ShowCancelControls(bool show) {
  for (CWnd* control : {&cancelButton_, &secondText_})
    if (control->m_hWnd) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SiteViewStatusDialog::BringToTop() {
  if (!m_hWnd) return;
  ShowWindow(SW_SHOW);
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool SiteViewStatusDialog::PumpAndCheckCancel() {
  PumpWaitingMessages(FALSE, 0);
  return cancelled_ != FALSE;
}

void SiteViewStatusDialog::Close() {
  if (m_hWnd) DestroyWindow();
}
