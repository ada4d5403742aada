// The document frame's status text: the message shown as the idle prompt,
// and the prompts the framework asks to show, on the status bar's pane.
#include "shell/app/frames/document/cz_corvel_frame.h"

#include "platform/afx/wnd.h"
#include "platform/base/time/clock.h"
#include "shell/app/frames/download/download_size.h"

void CZCorvelFrame::SetStatusMessage(const CString& text, bool lock) {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  if (!statusMessage_.Set(text, lock, pl::Clock::TickMilliseconds())) return;
  // The message takes pane 0 from its child while it shows.
  if (statusMessage_.Shown())
    statusBar_.HidePaneZeroChild();
  else
    statusBar_.AllowPaneZeroChild();
  SetMessageText(kIdlePromptId);
}

void CZCorvelFrame::ClearStatusMessage() {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  statusMessage_.Clear();
  statusBar_.AllowPaneZeroChild();
  SetMessageText(kIdlePromptId);
}

void CZCorvelFrame::UnlockStatusMessage() {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  statusMessage_.Unlock();
  statusBar_.AllowPaneZeroChild();
  if (m_nIDLastMessage == kIdlePromptId) SetMessageText(kIdlePromptId);
  UpdateDownloadSize();
}

void CZCorvelFrame::OnIdleStatus() {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  if (downloadSizeDue_) {
    downloadSizeDue_ = false;
    UpdateDownloadSize();
  }
  if (m_nIDLastMessage == kIdlePromptId && statusMessage_.OnIdle(pl::Clock::TickMilliseconds()))
    SetMessageText(kIdlePromptId);
  UpdateStatusPanes();
}

void CZCorvelFrame::SetStatusLinkText(const CString& text) {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  linkStatusBusy_ = true;
  linkStatusTick_ = pl::Clock::TickMilliseconds();
  if (statusBar_.GetPaneText(1) != text) statusBar_.SetPaneText(1, text);
}

void CZCorvelFrame::ClearStatusLinkText() {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  linkStatusBusy_ = false;
  UpdateStatusPanes();
}

void CZCorvelFrame::SetDownloadSizeText(const CString& text) {
  CorvelFrame::SetDownloadSizeText(text);
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  statusBar_.ShowDownloadSize(text);
}

void CZCorvelFrame::UpdateStatusPanes() {
  if (IsHidden() || !::IsWindow(statusBar_.m_hWnd)) return;
  // Pane 1 has no content of its own here: a link text no longer busy goes.
  if (!linkStatusBusy_ && !statusBar_.GetPaneText(1).IsEmpty()) statusBar_.SetPaneText(1, u"");
  statusBar_.UpdatePanes();
}

// Prompts and the idle message go to the pane the status bar shows.
LRESULT CZCorvelFrame::OnSetMessageStringMessage(WPARAM wParam, LPARAM lParam) {
  // A closing frame's bar is going: its prompts are nobody's to see.
  if (IsClosing()) return 0;
  m_nIDLastMessage = static_cast<UINT>(wParam);
  if (!::IsWindow(statusBar_.m_hWnd)) return 0;
  CString text;
  if (lParam != 0) {
    text = reinterpret_cast<LPCTSTR>(lParam);
  } else if (wParam != 0) {
    GetMessageString(static_cast<UINT>(wParam), text);
  }
  statusBar_.SetMessageText(text);
  return 0;
}

LRESULT CZCorvelFrame::OnIdleUpdateMessage(WPARAM, LPARAM) {
  OnIdleStatus();
  // The unsaved-changes mark follows the page.
  OnUpdateFrameTitle(TRUE);
  return 0;
}

namespace {

// Commands numbered by position in a list share their list's prompt.
struct PromptRange {
  UINT first;
  UINT last;
};
constexpr PromptRange kSharedPromptRanges[] = {{23000, 23499}, {30300, 30399}, {22000, 22999}, {30200, 30219}};

}  // namespace

void CZCorvelFrame::GetMessageString(UINT nID, CString& rMessage) const {
  if (nID == kIdlePromptId) {
    rMessage = statusMessage_.Text();
    return;
  }
  for (const PromptRange& range : kSharedPromptRanges) {
    if (nID >= range.first && nID <= range.last) {
      nID = range.first;
      break;
    }
  }
  CorvelFrame::GetMessageString(nID, rMessage);
}

void CZCorvelFrame::ShowToolbars(bool show) {
  if (scriptToolbars_ && !IsHidden()) scriptToolbars_->ShowFloatingToolbars(show);
}

void CZCorvelFrame::SetStatusHint(const CString& text) {
  CorvelFrame::SetStatusHint(text);
  if (::IsWindow(statusBar_.m_hWnd)) statusBar_.SetMessageText(text);
}
