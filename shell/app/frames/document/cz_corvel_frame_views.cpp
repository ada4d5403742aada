// Where a document frame is made, the views that show its page, and its
// title.
#include "shell/app/frames/document/cz_corvel_frame.h"

#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/view.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_pos.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/frame_placement.h"
#include "shell/app/frames/document/frame_title.h"
#include "shell/app/frames/document/page_display_name.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/font_menu.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/placement_text.h"
#include "shell/app/frames/status/draft_metadata.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/manager/floater_manager.h"

// A frame without a parent keeps the position the base class left in cs. For a child, the inputs
// are gathered from the parent, the last active frame, the stored placement and the default-width
// panel, and PlaceNewFrame turns them into the rectangle written back to cs before the window
// exists.
BOOL CZCorvelFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CorvelFrame::PreCreateWindow(cs)) return FALSE;
  const CorvelApp* app = GetCorvelApp();
  // Settled before the parent test below, so a frame without a parent gets its value too. It is
  // true when no other frame is active yet.
  maximiseOnFirstShow_ = app == nullptr || app->GetActiveFrame() == nullptr;
  if (cs.hwndParent == nullptr) return TRUE;
  FramePlacementInput input;
  ::GetClientRect(cs.hwndParent, &input.area);
  input.captionHeight = ::GetSystemMetrics(SM_CYCAPTION);
  // The cast turns away a null answer and active frames of another class, and the handle test one
  // that has no window. In those cases lastActive stays as FramePlacementInput made it.
  if (auto* last = dynamic_cast<CZCorvelFrame*>(GetActiveCorvelFrame()); last != nullptr && last->m_hWnd) {
    // GetWindowRect answers in screen coordinates, but a child is placed from its parent's client
    // origin, so both corners are mapped. With that origin at 100,80 a frame at 130,120 becomes
    // 30,40.
    RECT rect;
    ::GetWindowRect(last->m_hWnd, &rect);
    ::MapWindowPoints(nullptr, cs.hwndParent, reinterpret_cast<POINT*>(&rect), 2);
    input.lastActive =
        LastFrameState{rect, last->IsWindowVisible() != FALSE, ::IsIconic(last->m_hWnd) != FALSE, last->IsMaximised()};
  }
  WINDOWPLACEMENT stored{};
  // The normal position is the restored rectangle, even if the placement was stored while the
  // window was maximised.
  if (LoadWindowPlacement(stored, kFramePlacementGroup, kFramePlacementValue))
    input.storedPlacement = stored.rcNormalPosition;
  input.defaultWidthText = LoadNumberedText(kDefaultFrameWidthText);
  if (const CFloaterFrame* panel = FindFloaterByID(kDefaultWidthPanelId, false); panel != nullptr && panel->m_hWnd) {
    RECT panelRect;
    panel->GetWindowRect(&panelRect);
    input.panelFourWidth = panelRect.right - panelRect.left;
  }
  const FramePlacement placement = PlaceNewFrame(input);
  // CREATESTRUCT wants a size rather than far edges: left 30 and right 630 give a cx of 600.
  cs.x = placement.rect.left;
  cs.y = placement.rect.top;
  cs.cx = placement.rect.right - placement.rect.left;
  cs.cy = placement.rect.bottom - placement.rect.top;
  // A pending hidden command is left alone, because replacing it would make a frame appear that
  // was meant to open unseen.
  if (CorvelFrameManager::ShowCommand() != kShowHidden)
    CorvelFrameManager::SetShowCommand(placement.maximised ? kShowMaximised : kShowNormal);
  return TRUE;
}

// The candidates are tried in order: the active view, the remembered document's view in this
// frame, the frameset view, then the first pane. The result is null when none fits, so callers
// must test it.
CView* CZCorvelFrame::GetDocumentView() const {
  CView* active = GetActiveView();
  // The browse pane's views show the browsed page, never the edited one.
  if (active != nullptr && InBrowsePane(*active)) active = nullptr;
  if (dynamic_cast<CorvelView*>(active) != nullptr || dynamic_cast<CorvelFramesetView*>(active) != nullptr)
    return active;
  if (CView* remembered = RememberedDocumentView()) return remembered;
  if (CorvelFramesetView* frameset = GetFramesetView()) return frameset;
  return dynamic_cast<CorvelView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
}

bool CZCorvelFrame::InBrowsePane(const CWnd& window) const {
  const CWnd* pane = browser_ != nullptr ? browser_->ViewWindow() : nullptr;
  // IsChild is false for a window compared with itself, hence the separate test for the pane. It
  // does accept deeper descendants.
  return pane != nullptr && (&window == pane || ::IsChild(pane->m_hWnd, window.m_hWnd));
}

// A document can have views in several frames, so those of other frames are skipped. A frameset
// view that shows its frameset answers with the first of its frames' views; one with no frames
// falls through to the editing-view test.
CView* CZCorvelFrame::RememberedDocumentView() const {
  if (rememberedDocument_ == nullptr) return nullptr;
  for (CView* view : rememberedDocument_->GetViews()) {
    if (view->GetParentFrame() != this) continue;
    if (auto* frameset = dynamic_cast<CorvelFramesetView*>(view);
        frameset != nullptr && frameset->IsShowingFrameset()) {
      const std::vector<CWnd*> frames = frameset->CollectFrameViews();
      if (auto* first = frames.empty() ? nullptr : dynamic_cast<CView*>(frames.front())) return first;
    }
    if (dynamic_cast<CorvelView*>(view) != nullptr) return view;
  }
  return nullptr;
}

// Judges the active view as it is, without the browse-pane test and the fallbacks of
// GetDocumentView, so the two can disagree while browsing.
FrameViewKind CZCorvelFrame::ActiveViewKind() const {
  CView* active = GetActiveView();
  if (dynamic_cast<CorvelView*>(active) != nullptr) return FrameViewKind::Editing;
  if (dynamic_cast<CorvelFramesetView*>(active) != nullptr) return FrameViewKind::Frameset;
  return active != nullptr ? FrameViewKind::OtherDocument : FrameViewKind::None;
}

CZCorvelDoc* CZCorvelFrame::ActiveViewDocument() const {
  CView* active = GetActiveView();
  return active != nullptr ? dynamic_cast<CZCorvelDoc*>(active->GetDocument()) : nullptr;
}

BOOL CZCorvelFrame::DocumentViewIsEditing() const { return dynamic_cast<CorvelView*>(GetDocumentView()) != nullptr; }

CZCorvelDoc* CZCorvelFrame::DocumentViewDocument() const {
  CView* view = GetDocumentView();
  return view != nullptr ? dynamic_cast<CZCorvelDoc*>(view->GetDocument()) : nullptr;
}

// Browse mode takes the browser's title even when bAddToTitle is false or there is no page.
// Otherwise both are needed for a composed title, and the base class sets the text itself when
// either is missing.
void CZCorvelFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  const CorvelApp* app = GetCorvelApp();
  if (app != nullptr && app->launchAndAdminister) return;
  CZCorvelDoc* page = DocumentViewDocument();
  CString title;
  if (GetViewMode() == kBrowseViewMode) {
    title = GetBrowserTitle();
  } else if (!bAddToTitle || page == nullptr) {
    CorvelFrame::OnUpdateFrameTitle(bAddToTitle);
    return;
  } else {
    CString xhtmlNote;
    xhtmlNote.LoadString(kXhtmlTitleText);
    title = ComposeFrameTitle(PageTitleParts(*page), xhtmlNote);
  }
  // A page window of its own names the program after the page.
  if (!IsMdiChild() && !m_strTitle.IsEmpty()) title += u" - " + m_strTitle;
  CString shown;
  GetWindowText(shown);
  // An unchanged title ends the work here, which spares a repaint and the main frame's update
  // below.
  if (shown == title) return;
  SetWindowText(title);
  CorvelFrameManager* manager = app != nullptr ? app->GetFrameManager() : nullptr;
  // A maximised MDI child shows its title in the main frame's caption, so that caption must be
  // rebuilt too, but only for the active, visible child.
  if (maximised_ && !IsHidden() && manager != nullptr && manager->GetActiveFrame() == this)
    if (CMDIFrameWnd* main = GetMDIFrame()) main->OnUpdateFrameTitle(TRUE);
}

void CZCorvelFrame::GetPageDisplayName(CString& out) const {
  FrameWorkspace* workspace = FindWorkspaceManager(m_hWnd);
  CString address;
  // Without a workspace the frame counts as editing. In a state other than editing the address
  // comes from the browser, and it stays empty if there is none.
  if (workspace == nullptr || workspace->CurrentState() == kWorkspaceEdit) {
    // The page-state machine keeps the page's address; a workspace without
    // the frame's own machine answers for the one it keeps.
    if (fileStateManager_) address = fileStateManager_->GetURL(true, true);
    if (address.IsEmpty() && workspace != nullptr) address = workspace->FileStateAddress();
    if (address.IsEmpty())
      if (CZCorvelDoc* page = DocumentViewDocument()) address = page->GetPathName();
  } else if (browser_ != nullptr) {
    address = browser_->CurrentAddress();
  }
  const CorvelApp* app = GetCorvelApp();
  out = PageDisplayName(address, GetDraftMetadataSource(), [app](const CString& extension) {
    return app != nullptr && app->IsEditableExtension(extension);
  });
}
