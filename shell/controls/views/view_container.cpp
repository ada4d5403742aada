/*
 * Hosts one window inside a child window and keeps its size, its border styles and the messages it
 * leaves unhandled in order. CreateHostedView takes the window from a factory and lets
 * UpdateBorders settle the edges; the size follows from WM_SIZE through RecalcLayout. The border
 * decisions are not stored but read from the live styles of the windows between the container and
 * its parent frame, so the container needs its own window before a view is hosted. Commands and
 * notifications that the base class does not handle go to that same frame.
 */
#include "shell/controls/views/view_container.h"

#include "platform/afx/splitter_wnd.h"
#include "platform/afx/view.h"
#include "platform/win/paint/window_styles.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window_class.h"

namespace {

// Registered once per process; every creation fails when it could not be.
bool ViewContainerClassRegistered() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.lpszClassName = CViewContainer::ClassName();
    return ::RegisterClassW(&wc) != 0;
  }();
  return registered;
}

bool ContainerWindowDrawsEdge(CWnd* window) {
  return (window->GetExStyle() & WS_EX_CLIENTEDGE) || (window->GetStyle() & WS_BORDER);
}

}  // namespace

IMPLEMENT_DYNCREATE(CViewContainer, CWnd)

BEGIN_MESSAGE_MAP(CViewContainer, CWnd)
ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
ON_WM_SIZE()
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChangeMessage)
ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChangeMessage)
END_MESSAGE_MAP()

CViewContainer::CViewContainer() { ViewContainerClassRegistered(); }

CViewContainer::~CViewContainer() {
  // A window that deletes itself has had ownsView_ cleared by its factory; deleting it here as
  // well would free it twice.
  if (ownsView_ && hostedView_) delete hostedView_;
}

BOOL CViewContainer::PreCreateWindow(CREATESTRUCT& cs) {
  // Panes a splitter makes by run-time class come without a class name.
  if (!cs.lpszClass) cs.lpszClass = ClassName();
  return CWnd::PreCreateWindow(cs);
}

BOOL CViewContainer::Create(CWnd* parent) {
  if (!ViewContainerClassRegistered()) return FALSE;
  return CreateEx(0, ClassName(), nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)));
}

BOOL CViewContainer::CreateHostedView(CWnd* /*splitter*/, CCreateContext* context, HostedViewFactory factory,
                                      void* param) {
  if (!factory) return FALSE;
  BOOL owns = TRUE;
  // The flag starts as TRUE, so a factory that leaves it alone hands the object over to the
  // container. The members change only after success, so a failed call leaves them as they were.
  CWnd* view = factory(this, context, param, &owns);
  if (!view) return FALSE;
  hostedView_ = view;
  ownsView_ = owns;
  UpdateBorders();
  return TRUE;
}

void CViewContainer::RecalcLayout() {
  if (!hostedView_ || !hostedView_->m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  hostedView_->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CViewContainer::SetBorderKind(CWnd* window, int kind) {
  // Both styles are set or cleared for any kind, so an old edge never stays beside the new one:
  // kClientEdge removes WS_BORDER and adds WS_EX_CLIENTEDGE, kNoBorder removes both.
  window->ModifyStyle(kind == kPlainBorder ? 0 : WS_BORDER, kind == kPlainBorder ? WS_BORDER : 0);
  window->ModifyStyleEx(kind == kClientEdge ? 0 : WS_EX_CLIENTEDGE, kind == kClientEdge ? WS_EX_CLIENTEDGE : 0,
                        SWP_FRAMECHANGED);
}

int CViewContainer::GetDefaultBorderKind() { return kClientEdge; }

bool CViewContainer::HasBorderAbove() const {
  CWnd* frame = GetParentFrame();
  // The walk stops before the frame. A captioned frame has WS_BORDER as part of WS_CAPTION, and
  // counting it would deny an edge to a container placed directly in the frame.
  for (CWnd* window = GetParent(); window && window != frame; window = window->GetParent()) {
    if (ContainerWindowDrawsEdge(window)) return true;
  }
  return false;
}

bool CViewContainer::HostsSplitter() const { return hostedView_ && hostedView_->IsKindOf(RUNTIME_CLASS(CSplitterWnd)); }

int CViewContainer::GetBorderKindForView() {
  if (HasBorderAbove() || ContainerWindowDrawsEdge(this)) return kNoBorder;
  return GetDefaultBorderKind();
}

void CViewContainer::UpdateBorders() {
  // The container comes first because GetBorderKindForView looks at the style set here. Directly
  // in a frame the container gets kClientEdge (2), so its view then gets kNoBorder (0). With the
  // steps swapped both could end up with an edge.
  if (!HasBorderAbove() && !HostsSplitter()) SetBorderKind(this, GetDefaultBorderKind());
  if (hostedView_ && hostedView_->m_hWnd && hostedView_->IsKindOf(RUNTIME_CLASS(CView)))
    SetBorderKind(hostedView_, GetBorderKindForView());
  OnBordersChanged();
}

int CViewContainer::GetViewBorderKind() {
  // A splitter is answered for without a look at its window styles.
  if (HostsSplitter()) return GetDefaultBorderKind();
  if (!hostedView_ || !hostedView_->m_hWnd) return kNoBorder;
  if (hostedView_->GetExStyle() & WS_EX_CLIENTEDGE) return kClientEdge;
  return (hostedView_->GetStyle() & WS_BORDER) ? kPlainBorder : kNoBorder;
}

int CViewContainer::BorderKindFromLine(CWnd* first, CWnd* frame) {
  for (CWnd* window = first; window && window != frame; window = window->GetParent()) {
    // A window with both styles counts as kClientEdge, since this test comes first.
    if (window->GetExStyle() & WS_EX_CLIENTEDGE) return kClientEdge;
    if (window->GetStyle() & WS_BORDER) return kPlainBorder;
  }
  return kNoBorder;
}

int CViewContainer::GetAncestorBorderKind() { return BorderKindFromLine(this, GetParentFrame()); }

BOOL CViewContainer::OnNcCreate(CREATESTRUCT* /*cs*/) {
  // Default processing must succeed first, because FALSE from WM_NCCREATE cancels the creation of
  // the window.
  if (!Default()) return FALSE;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return TRUE;
  for (CWnd* window = GetParent(); window && window != frame; window = window->GetParent()) {
    // An inner container leaves the frame alone; only the outermost one goes on to remove the
    // frame's edge.
    if (window->IsKindOf(RUNTIME_CLASS(CViewContainer))) return TRUE;
  }
  frame->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return TRUE;
}

void CViewContainer::OnSize(UINT nType, int cx, int cy) {
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
  CWnd::OnSize(nType, cx, cy);
}

LRESULT CViewContainer::OnCancelModeMessage(WPARAM, LPARAM) { return Default(); }

LRESULT CViewContainer::OnSysCommandMessage(WPARAM wParam, LPARAM lParam) {
  // The system uses the low four bits of the command for itself, here the dragged side: 0xF008
  // masked with 0xFFF0 gives 0xF000, SC_SIZE. The frame gets wParam unmasked and so still knows
  // the side.
  if ((wParam & 0xFFF0) == SC_SIZE) {
    CFrameWnd* frame = GetParentFrame();
    if (frame && !(frame->GetStyle() & WS_MAXIMIZE)) return frame->SendMessage(WM_SYSCOMMAND, wParam, lParam);
  }
  return Default();
}

LRESULT CViewContainer::OnDisplayChangeMessage(WPARAM, LPARAM) {
  if (IsWindowVisible() && !::IsIconic(m_hWnd)) RecalcLayout();
  return Default();
}

BOOL CViewContainer::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  CFrameWnd* frame = GetParentFrame();
  return frame && frame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CViewContainer::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // With a frame present the notification counts as handled whatever the frame answers, and the
  // answer travels in pResult. OnCommand differs: there a zero from the frame means unhandled.
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return FALSE;
  *pResult = frame->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}
