// The document frame and its embedded browser: the browser's notifications
// and the frame's browse mode; and which of the frame's views is active,
// the head row's, the code view or the page's own.
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/view.h"
#include "platform/win/windows/window.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/status/workspace_state.h"

int FrameBrowserEvents::ListenToMessage(FrameBrowser* sender, long code) {
  return frame_.OnBrowserNotification(sender, code);
}

void CZCorvelFrame::SetBrowser(FrameBrowser* browser) {
  if (browser == browser_) return;
  browserEvents_.StopListeningToAll();
  if (throbber_) throbber_->StopListeningToAll();
  browser_ = browser;
  if (throbber_) throbber_->frameBrowser = browser;
  // The toolbars attached to the frame before it had this browser: the
  // browse bar follows the pages it reaches.
  if (scriptToolbars_) scriptToolbars_->ListenToBrowser(browser);
  if (browser == nullptr) return;
  browserEvents_.ListenTo(&browser->Notifications());
  if (throbber_ && ::IsWindow(throbber_->m_hWnd)) throbber_->ListenTo(&browser->Notifications());
}

bool CZCorvelFrame::InBrowseMode() const {
  if (GetViewMode() == kBrowseViewMode) return true;
  const FrameWorkspace* workspace = FindWorkspaceManager(m_hWnd);
  return workspace != nullptr ? workspace->CurrentState() != kWorkspaceEdit : IsNoEditing();
}

int CZCorvelFrame::OnBrowserNotification(FrameBrowser* browser, long code) {
  switch (code) {
    case kBrowserBusyChanged:
      // Pages are edited here, not browsed to.
      if (browser != nullptr && browser->IsBusy() && !InBrowseMode()) browser->Stop();
      break;
    case kBrowserTitleChanged:
      if (InBrowseMode()) OnUpdateFrameTitle(TRUE);
      break;
    case kBrowserRefreshView: {
      CView* view = GetDocumentView();
      if (auto* frameset = dynamic_cast<CorvelFramesetView*>(view))
        frameset->RefreshFrameViews();
      else if (CorvelView* editing = CorvelView::CastToCorvelView(view))
        editing->InvalidateAll();
      break;
    }
    default: break;
  }
  return 0;
}

bool CZCorvelFrame::ShowsHeadView() const {
  CView* active = GetActiveView();
  return active != nullptr && dynamic_cast<CorvelHeaderView*>(active) != nullptr;
}

void CZCorvelFrame::ActivateDocumentView(bool giveFocus) {
  codeViewActive_ = false;
  CView* view = GetDocumentView();
  if (view == nullptr) return;
  SetActiveView(view);
  if (giveFocus && ::IsWindow(view->m_hWnd)) view->SetFocus();
}

void CZCorvelFrame::ActivateDocumentViewUnlessBrowsing() {
  if (GetViewMode() != kBrowseViewMode) ActivateDocumentView(true);
}
