/*
 * Shows one of three stacked status panes over the framework's flattened ones. Workspace messages
 * enter through ListenToMessage, which derives a pane state from the page's draft and hands it to
 * SetPaneState; Restore and Collapse change the state directly. These routes end in ShowOnly,
 * which sets currentPane, and UpdateHeight, which fits the bar to it. SetPaneState does nothing
 * until CreateBar has made the panes, so an earlier attachment is remembered in stateOnePending_.
 */
#include "shell/app/frames/status/cz_status_bar.h"

#include "platform/base/system/show_window.h"
#include "platform/commctrl/status_bar_control.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "shell/app/frames/status/status_texts.h"

CZStatusBar::CZStatusBar(CFrameWnd* frame) : CorvelStatusBar(frame), frame_(frame) {}

// Ends the listening so that no workspace message reaches a bar that is being destroyed.
CZStatusBar::~CZStatusBar() { StopListeningToAll(); }

BOOL CZStatusBar::CreateBar() {
  // The base makes the bar's window first, as the panes are created inside it.
  if (!CorvelStatusBar::CreateBar()) return FALSE;
  paneMinimized = std::make_unique<CZStatusPaneMinimized>(this);
  paneDraft = std::make_unique<CZStatusPaneDraft>(this);
  paneTracking = std::make_unique<CZStatusPaneTracking>(this);
  for (CZStatusPaneBase* pane :
       {static_cast<CZStatusPaneBase*>(paneMinimized.get()), static_cast<CZStatusPaneBase*>(paneDraft.get()),
        static_cast<CZStatusPaneBase*>(paneTracking.get())}) {
    // Without its template a pane is not made; the bar then shows no pane
    // rather than keep the page's window from opening.
    if (!pane->CreatePane(this)) break;
  }
  // Attached before the panes existed: the one-line pane shows now.
  if (stateOnePending_) {
    stateOnePending_ = false;
    SetPaneState(kPaneMinimized);
  }
  return TRUE;
}

// Also runs from within the base's CreateBar, before the panes exist; for a child frame
// AttachToWorkspace then has to postpone the one-line pane.
void CZStatusBar::ResetPanes() {
  for (int pane : {3, 1, 2, 0, 4}) SetPaneInfo(pane, 0, SBPS_NOBORDERS, 0);
  // A top-level frame keeps what its panes show and has no workspace.
  if (frame_ == nullptr || (frame_->GetStyle() & WS_CHILD) == 0) return;
  DestroyPaneZeroChild();
  SetPaneText(1, u"");
  SetPaneText(2, u"");
  DestroyPaneFourChild();
  AttachToWorkspace();
}

// One pane that failed to initialise makes this false, and SetPaneState then ignores every
// request.
bool CZStatusBar::PanesExist() const {
  return paneMinimized && paneDraft && paneTracking && paneMinimized->initialised && paneDraft->initialised &&
         paneTracking->initialised;
}

// May be called repeatedly: while no workspace is found, attached stays 0 and the next call looks
// again; once it is 1, further calls return early and do not listen twice.
void CZStatusBar::AttachToWorkspace() {
  CorvelApp* app = GetCorvelApp();
  CFrameWnd* active = app ? app->GetActiveFrame() : nullptr;
  if (attached || !active) return;
  // While a frame is being made another one is still the active frame: the
  // bar follows its own frame's workspace, from the first reset after that
  // workspace exists.
  CWnd* followed = frame_ != nullptr ? static_cast<CWnd*>(frame_) : active;
  if (FrameWorkspace* manager = FindWorkspaceManager(followed->m_hWnd)) {
    attached = 1;
    ListenTo(&manager->StateChanges());
  }
  if (paneState == kPaneMinimized) return;
  if (PanesExist()) {
    SetPaneState(kPaneMinimized);
  } else {
    stateOnePending_ = true;
  }
}

int CZStatusBar::ListenToMessage(FrameWorkspace*, const StateChangeMsg* message) {
  if (!message) return 0;
  workspaceState = message->state;
  currentURL = message->pageAddress;
  // A draft counts only outside the browse state, so browsing a page that has one still gives the
  // one-line pane.
  const bool hasDraft =
      GetDraftMetadataSource().FindForFile(currentURL) != nullptr && workspaceState != kWorkspaceBrowse;
  int state = kPaneMinimized;
  if (hasDraft) {
    // Editing or having been sent the draft picks the draft pane, otherwise the tracking pane. For
    // example, a draft in the in-box state not sent to this user, with expanded at 0, gives
    // kPaneTrackingCollapsed.
    const bool mine = message->draftSentToMe || workspaceState == kWorkspaceEdit;
    if (expanded) {
      state = mine ? kPaneDraft : kPaneTracking;
    } else {
      state = mine ? kPaneDraftCollapsed : kPaneTrackingCollapsed;
    }
  }
  SetPaneState(state);
  // Needed even when the state is unchanged: SetPaneState returns early then, yet the message may
  // name another page.
  if (currentPane) currentPane->UpdateFromDraft(currentURL);
  return 0;
}

void CZStatusBar::ShowOnly(CZStatusPaneBase* pane) {
  // Set before PlacePanes, which returns at once without a current pane.
  currentPane = pane;
  for (CZStatusPaneBase* each :
       {static_cast<CZStatusPaneBase*>(paneMinimized.get()), static_cast<CZStatusPaneBase*>(paneDraft.get()),
        static_cast<CZStatusPaneBase*>(paneTracking.get())}) {
    // SW_SHOWNA shows the pane without activating it.
    if (each && ::IsWindow(each->m_hWnd)) each->ShowWindow(each == pane ? SW_SHOWNA : SW_HIDE);
  }
  RECT client;
  GetClientRect(&client);
  PlacePanes(client.right, client.bottom);
}

void CZStatusBar::PlacePanes(int width, int height) {
  if (!currentPane) return;
  // Every pane, shown or not, stands on the bar's bottom at its own height.
  for (CZStatusPaneBase* each :
       {static_cast<CZStatusPaneBase*>(paneMinimized.get()), static_cast<CZStatusPaneBase*>(paneDraft.get()),
        static_cast<CZStatusPaneBase*>(paneTracking.get())}) {
    if (!each || !::IsWindow(each->m_hWnd)) continue;
    // In a bar 40 high, a pane of height 20 becomes 25 high and starts at 15, so it ends on the
    // bar's bottom.
    const int paneHeight = each->GetPaneHeight() + 5;
    each->SetWindowPos(nullptr, 0, height - paneHeight, width, paneHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Call after currentPane has changed: the minimum height and the layout, through CalcFixedLayout,
// both come from it. The panes are placed last because the layout may have given the bar a new
// client area.
void CZStatusBar::UpdateHeight() {
  if (currentPane && ::IsWindow(m_hWnd)) SendMessage(SB_SETMINHEIGHT, currentPane->GetPaneHeight() + 5);
  if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->RecalcLayout();
  RECT client;
  GetClientRect(&client);
  PlacePanes(client.right, client.bottom);
}

void CZStatusBar::SetPaneState(int state) {
  if (state == paneState || !PanesExist()) return;
  if (state == kPaneDraft || state == kPaneTracking) {
    ShowOnly(state == kPaneDraft ? static_cast<CZStatusPaneBase*>(paneDraft.get()) : paneTracking.get());
    expanded = 1;
  } else {
    ShowOnly(paneMinimized.get());
    // The plain one-line state leaves expanded alone, so passing through a page without a draft
    // does not forget that the details were collapsed.
    if (state == kPaneMinimized) {
      paneMinimized->ShowRestore(false);
    } else {
      expanded = 0;
      paneMinimized->ShowRestore(true);
    }
  }
  paneState = state;
  UpdateHeight();
}

void CZStatusBar::Restore() {
  if (paneState != kPaneDraftCollapsed && paneState != kPaneTrackingCollapsed) return;
  const bool draft = paneState == kPaneDraftCollapsed;
  ShowOnly(draft ? static_cast<CZStatusPaneBase*>(paneDraft.get()) : paneTracking.get());
  paneState = draft ? kPaneDraft : kPaneTracking;
  expanded = 1;
  UpdateHeight();
}

// A state other than kPaneDraft is taken as tracking.
void CZStatusBar::Collapse(int fromState) {
  const int collapsed = fromState == kPaneDraft ? kPaneDraftCollapsed : kPaneTrackingCollapsed;
  if (paneState == collapsed) return;
  ShowOnly(paneMinimized.get());
  expanded = 0;
  paneMinimized->ShowRestore(true);
  paneState = collapsed;
  UpdateHeight();
}

void CZStatusBar::OnBrowserStatusText(const CString& text) {
  if (!frame_ || !::IsWindow(m_hWnd)) return;
  const CString shown = StatusLinkText(text, GetDraftMetadataSource().AllMessages());
  if (currentPane) currentPane->SetLinkText(shown);
}

void CZStatusBar::ClearPaneZeroUnderText() {
  if (!::IsWindow(m_hWnd) || GetCount() == 0) return;
  CString own;
  GetWindowText(own);
  // Pane zero is blanked only while the bar's window has text of its own; otherwise its contents
  // stay.
  if (!own.IsEmpty()) SetPaneText(0, u"");
}

void CZStatusBar::SetMessageText(const CString& text) {
  ClearPaneZeroUnderText();
  if (currentPane) currentPane->SetLinkText(text);
}

LRESULT CZStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Cleared before the base paints, so the old message is not drawn beneath the pane.
  if (message == WM_PAINT) ClearPaneZeroUnderText();
  return CorvelStatusBar::WindowProc(message, wParam, lParam);
}

CSize CZStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The base's width is kept; only the height is replaced.
  CSize size = CorvelStatusBar::CalcFixedLayout(bStretch, bHorz);
  // The bar is as tall as the pane it shows, and 5 more.
  if (currentPane) size.cy = currentPane->GetPaneHeight() + 5;
  return size;
}

void CZStatusBar::OnSize(UINT type, int cx, int cy) {
  CorvelStatusBar::OnSize(type, cx, cy);
  PlacePanes(cx, cy);
}
