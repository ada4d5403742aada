/*
 * Keeps a stack of panel containers in a dock bar, lets the height be moved between them and
 * collapses the docked bar to a thin edge. Changes to the list end in RecalcLayout, and changes to
 * the bar's own extent go through the parent frame. The mouse has two paths: BeginSplitDrag
 * captures it for a splitter, while OnCollapseButtonPressed starts the base class's edge tracking,
 * and OnLButtonUp settles both. A list of docks and a suspend flag are shared by all docks, so
 * that resuming can bring every dock up to date at once.
 */
#include "shell/controls/panels/dock/floater_dock.h"

#include <algorithm>
#include <cstdlib>

#include "platform/afx/mini_frame.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/win/paint/move_size.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/monitors.h"
#include "shell/controls/panels/dock/dock_heights.h"
#include "shell/controls/panels/floater_container.h"
#include "shell/controls/panels/floater_frame.h"
#include "shell/controls/panels/panel_theme.h"

namespace {

constexpr UINT kSettingChange = 0x001A;
// Posted to itself so the frame lays out once the queue is empty.
constexpr UINT kDelayedFrameLayout = WM_USER + 0x3A1;
// How far the mouse may move before a press on the collapse button is a drag.
constexpr int kClickSlop = 4;
// A collapsed dock dragged no wider than this snaps back.
constexpr int kSnapBackExtent = kDockEdgeWidth + 34;

bool g_layoutSuspended = false;
// Null means the monitor itself is asked; see PanelMonitorWorkArea.
WorkAreaSource g_workAreaSource = nullptr;

bool WindowExists(CWnd* window) { return window && window->m_hWnd && ::IsWindow(window->m_hWnd); }

CFloaterFrame* PanelOf(CFloaterContainer* container) { return container->GetActivePanel(); }

// A container without an active panel counts as resizable, so it does not by itself keep a dock
// from stretching.
bool IsResizablePanel(CFloaterContainer* container) {
  CFloaterFrame* panel = PanelOf(container);
  return !panel || panel->IsResizable();
}

// Takes the nearest monitor when the window lies on none, and falls back to WorkAreaRect when the
// query fails.
RECT MonitorWorkArea(HWND window) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the size is filled in first.
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  return WorkAreaRect();
}

}  // namespace

bool HasVisibleStyle(CWnd* window) { return WindowExists(window) && (window->GetStyle() & WS_VISIBLE) != 0; }

// The list is built on the first call, so a dock constructed during static initialization finds it
// ready.
std::vector<CFloaterDock*>& FloaterDocks() {
  static std::vector<CFloaterDock*> docks;
  return docks;
}

RECT PanelMonitorWorkArea(HWND window) { return g_workAreaSource ? g_workAreaSource(window) : MonitorWorkArea(window); }

void SetPanelWorkAreaSource(WorkAreaSource source) { g_workAreaSource = source; }

bool IsPanelLayoutSuspended() { return g_layoutSuspended; }

// Calls do not nest: a repeated suspend returns at once, and a single resume ends them all.
void SuspendPanelLayout(bool suspend) {
  if (g_layoutSuspended == suspend) return;
  g_layoutSuspended = suspend;
  if (suspend) return;
  std::vector<CFrameWnd*> frames;
  // A dock made while the loop shows windows would be pushed into the shared list and invalidate
  // its iterators, so the loop walks a copy.
  const std::vector<CFloaterDock*> docks = FloaterDocks();
  for (CFloaterDock* dock : docks) {
    CFloaterContainer* first = dock->NextVisibleContainer(nullptr);
    CWnd* parent = WindowExists(dock) ? dock->GetParent() : nullptr;
    // A dock whose containers are all hidden, or that has no parent, is not brought back to the
    // screen.
    if (!first || !parent) continue;
    dock->ShowWindow(SW_SHOWNA);
    parent->ShowWindow(SW_SHOWNA);
    dock->RecalcLayout(first, kDockPassResized);
    // Docked docks share their frame with other bars, so the frame has to lay out too, but only
    // after all docks have settled.
    if (!dock->IsFloating()) {
      if (CFrameWnd* frame = dock->GetParentFrame()) frames.push_back(frame);
    }
  }
  // One of the calls above may have suspended layout again; the next resume then collects the
  // frames afresh.
  if (g_layoutSuspended) return;
  // Sorting puts equal pointers side by side for unique, so a frame holding three docks lays out
  // once and not three times.
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  for (CFrameWnd* frame : frames) frame->RecalcLayout();
}

IMPLEMENT_DYNAMIC(CFloaterDock, CSizingControlBar)

BEGIN_MESSAGE_MAP(CFloaterDock, CSizingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfoDock)
ON_MESSAGE(WM_NCPAINT, OnNcPaintDock)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeDock)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTestDock)
ON_MESSAGE(kSettingChange, OnSettingChangeDock)
ON_MESSAGE(kDelayedFrameLayout, OnDelayedFrameLayout)
END_MESSAGE_MAP()

CFloaterDock::CFloaterDock() {
  m_cxEdge = kDockEdgeWidth;
  const CSize collapsed(kDockCollapsedExtent, kDockCollapsedExtent);
  // Both orientations start at the collapsed extent, 7 + 4 = 11 pixels each way.
  m_szHorz = m_szVert = m_szMinHorz = m_szMinVert = collapsed;
  FloaterDocks().push_back(this);
}

CFloaterDock::~CFloaterDock() {
  // The button is a child of the dock's parent, not of the dock, so destroying the dock's window
  // would leave it behind.
  if (collapseButton_ && collapseButton_->m_hWnd) collapseButton_->DestroyWindow();
  collapseButton_.reset();
  auto& docks = FloaterDocks();
  // Leaves the shared list before the window goes, so code run by DestroyWindow no longer finds
  // this dock there.
  docks.erase(std::remove(docks.begin(), docks.end(), this), docks.end());
  if (m_hWnd) DestroyWindow();
}

// Judged by the class of the current parent, so the answer changes when the dock is moved to
// another parent. Without a window it is false.
bool CFloaterDock::IsFloating() { return m_hWnd && DYNAMIC_DOWNCAST(CMiniFrameWnd, GetParent()) != nullptr; }

// The floating bar id counts as horizontal, so with it the code below works on m_szHorz and
// m_szMinHorz.
bool CFloaterDock::IsHorzDocked() const {
  return m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM ||
         m_nDockBarID == AFX_IDW_DOCKBAR_FLOAT;
}

int CFloaterDock::OnCreate(LPCREATESTRUCT create) {
  if (CSizingControlBar::OnCreate(create) == -1) return -1;
  // NcCalcClient, the painting and the collapse button all depend on this flag; without it the
  // dock has no visible edge.
  if (!IsFloating()) m_dwEdgeStyle |= kSizingEdgeShow;
  m_dwStyle &= ~CBRS_BORDER_ANY;
  m_bDragShowContent = TRUE;
  // An id given through SetDockId before creation is kept; otherwise the window handle serves as
  // one.
  if (dockId_ == -1) dockId_ = static_cast<int>(reinterpret_cast<intptr_t>(m_hWnd));
  return 0;
}

LRESULT CFloaterDock::OnSettingChangeDock(WPARAM, LPARAM) {
  m_bDragShowContent = FALSE;
  return 0;
}

// ---------------------------------------------------------------------------
// Containers

void CFloaterDock::AddContainer(CFloaterContainer* container, int index) {
  // A container that is already here is not inserted twice, but it is still laid out below.
  if (IndexOf(container) < 0) {
    // Any index out of range appends: with three containers both -1 and 7 become 3.
    if (index < 0 || index > ContainerCount()) index = ContainerCount();
    containers_.insert(containers_.begin() + index, container);
  }
  // A hidden container takes no room yet, so no pass is run for it.
  if (HasVisibleStyle(container)) RecalcLayout(container, kDockPassResized);
}

// The index refers to the list as it is before the move. Returns the place the container ended up
// at, or -1 when it is not here.
int CFloaterDock::MoveContainer(CFloaterContainer* container, int index) {
  const int old = IndexOf(container);
  if (old < 0) return -1;
  // Erasing shifts later entries down by one. In A, B, C, moving A to index 2 becomes index 1,
  // which gives B, A, C.
  if (old < index) --index;
  containers_.erase(containers_.begin() + old);
  // Clamped after the erase, when the count is one smaller and equals the last valid insert
  // position.
  index = std::clamp(index, 0, ContainerCount());
  containers_.insert(containers_.begin() + index, container);
  if (HasVisibleStyle(container)) RecalcLayout(container, kDockPassResized);
  return index;
}

int CFloaterDock::RemoveContainer(CFloaterContainer* container) {
  const int index = IndexOf(container);
  if (index < 0) return -1;
  if (HasVisibleStyle(container)) {
    container->ShowWindow(SW_HIDE);
    // Runs while the container is hidden but still listed, so its place can be looked up. The last
    // container leaves no other to take its height.
    if (ContainerCount() > 1) RecalcLayout(container, kDockPassHidden);
  }
  containers_.erase(containers_.begin() + index);
  // The manager is told before the delete, while the pointer is still valid.
  if (PanelManagerSite* manager = GetPanelManagerSite()) manager->RemoveContainer(container);
  // Otherwise the dock would keep a pointer to a deleted container as its splitter target.
  if (splitContainer_ == container) splitContainer_ = nullptr;
  delete container;
  const int left = ContainerCount();
  if (left == 0) {
    if (IsFloating()) {
      if (PanelManagerSite* manager = GetPanelManagerSite()) {
        manager->RemoveMiniFrame(GetParent());
        // Returns without touching another member, since the dock may have gone together with its
        // frame.
        return 0;
      }
    }
    // Fetched before DestroyWindow, which ends the parent chain. The frame's WM_SIZE is posted, so
    // it is handled from the message loop after this call has returned.
    CFrameWnd* frame = m_hWnd ? GetParentFrame() : nullptr;
    if (m_hWnd) DestroyWindow();
    if (frame) ::PostMessageW(frame->m_hWnd, WM_SIZE, 0, 0);
  }
  return left;
}

int CFloaterDock::IndexOf(CFloaterContainer* container) const {
  const auto it = std::find(containers_.begin(), containers_.end(), container);
  return it == containers_.end() ? -1 : static_cast<int>(it - containers_.begin());
}

CFloaterContainer* CFloaterDock::GetSingleContainer() const {
  return containers_.size() == 1 ? containers_.front() : nullptr;
}

// Null starts past the end and so gives the last visible container. The container passed in may
// itself be hidden, but one that is not in the dock gives null.
CFloaterContainer* CFloaterDock::PrevVisibleContainer(CFloaterContainer* container) {
  int i = container ? IndexOf(container) : ContainerCount();
  if (i < 0) return nullptr;
  while (--i >= 0) {
    if (HasVisibleStyle(containers_[i])) return containers_[i];
  }
  return nullptr;
}

CFloaterContainer* CFloaterDock::NextVisibleContainer(CFloaterContainer* container) {
  int i = container ? IndexOf(container) : -1;
  // -1 is both the start position for null and the answer for a container not found; this line
  // tells them apart.
  if (container && i < 0) return nullptr;
  while (++i < ContainerCount()) {
    if (HasVisibleStyle(containers_[i])) return containers_[i];
  }
  return nullptr;
}

std::vector<CFloaterContainer*> CFloaterDock::VisibleContainers() const {
  std::vector<CFloaterContainer*> visible;
  for (CFloaterContainer* c : containers_) {
    if (HasVisibleStyle(c)) visible.push_back(c);
  }
  return visible;
}

void CFloaterDock::NotifyFrameActive(bool active, UINT other, BOOL minimized) {
  for (CFloaterContainer* c : containers_) {
    // Hidden containers are told of deactivation but not of activation, so one hidden while its
    // frame was active does not stay marked as active.
    if (WindowExists(c) && (HasVisibleStyle(c) || !active)) c->SetFrameActive(active, other, minimized);
  }
}

BOOL CFloaterDock::PreTranslateMessage(MSG* msg) {
  // Climbs from the message's window towards the dock and offers the message to the nearest
  // container on the way. Windows without a permanent wrapper are stepped over.
  for (HWND walk = msg->hwnd; walk && walk != m_hWnd; walk = ::GetParent(walk)) {
    if (auto* c = DYNAMIC_DOWNCAST(CFloaterContainer, CWnd::FromHandlePermanent(walk))) {
      if (c->PreTranslateMessage(msg)) return TRUE;
      break;
    }
  }
  return CSizingControlBar::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------
// Splitter

CFloaterContainer* CFloaterDock::FindSplitTarget(CFloaterContainer* container) {
  // A splitter needs a usable container at or below the given one and another above it; the
  // nearest one above is returned. With A open, B collapsed and C open, the target for C is A, and
  // B has none above it but A as well.
  const int at = IndexOf(container);
  if (ContainerCount() < 2 || at < 0) return nullptr;
  auto usable = [](CFloaterContainer* c) { return HasVisibleStyle(c) && c->IsExpanded() && IsResizablePanel(c); };
  bool below = false;
  for (int i = at; i < ContainerCount() && !below; ++i) below = usable(containers_[i]);
  if (!below) return nullptr;
  for (int i = at - 1; i >= 0; --i) {
    if (usable(containers_[i])) return containers_[i];
  }
  return nullptr;
}

void CFloaterDock::BeginSplitDrag(CFloaterContainer* container, POINT screen) {
  CFloaterContainer* target = FindSplitTarget(container);
  if (!target) return;
  splitContainer_ = target;
  // OnMouseMove receives client coordinates, so the press point has to be in the same space.
  ScreenToClient(&screen);
  pressPoint_ = currentPoint_ = screen;
  splitterTracking_ = true;
  captureStartHeights_ = true;
  // Keeps the moves coming while the pointer is outside the dock; OnMouseMove stops dragging the
  // splitter once the capture is lost.
  SetCapture();
}

void CFloaterDock::OnMouseMove(UINT flags, CPoint point) {
  if (splitterTracking_ && ::GetCapture() == m_hWnd) {
    currentPoint_ = point;
    RecalcLayout(splitContainer_, kDockPassSplitter);
    return;
  }
  // Each axis is tested alone: 4 right and 4 down is still a click, 5 either way is a drag. Moving
  // back does not make it a click again.
  if (std::abs(point.x - pressPoint_.x) > kClickSlop || std::abs(point.y - pressPoint_.y) > kClickSlop) {
    clickPending_ = false;
  }
  CSizingControlBar::OnMouseMove(flags, point);
}

void CFloaterDock::OnLButtonUp(UINT flags, CPoint point) {
  if (splitterTracking_) {
    splitterTracking_ = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return;
  }
  // The base class finishes its edge tracking first, so the extents read below are the ones the
  // drag left.
  CSizingControlBar::OnLButtonUp(flags, point);
  if (!expanded_) {
    const bool vertical = !IsHorzDocked();
    LONG extent = vertical ? m_szVert.cx : m_szHorz.cy;
    // An extent of exactly 11 means the edge was not pulled out, which leaves a plain click to the
    // toggle at the end.
    if (extent > kDockCollapsedExtent) {
      // The limit is 7 + 34 = 41: a drag to 30 goes back to 11, one to 60 expands. A press that
      // slips 4 pixels may leave 15; that is reset to 11 too, and the click still pending then
      // expands the dock.
      if (extent <= kSnapBackExtent) {
        (vertical ? m_szVert.cx : m_szHorz.cy) = kDockCollapsedExtent;
        RelayoutFrame();
      } else {
        // The dragged extent may not fall below the minimum saved when the dock collapsed.
        extent = std::max(extent, vertical ? rememberedMinSize_.cx : rememberedMinSize_.cy);
        // Has to be stored before SetExpanded, which copies it back into the bar's size.
        rememberedSize_ = vertical ? CSize(extent, m_szVert.cy) : CSize(m_szHorz.cx, extent);
        // Without this the toggle below would collapse the dock again at once.
        clickPending_ = false;
        SetExpanded(true);
      }
    }
  }
  if (clickPending_) {
    clickPending_ = false;
    SetExpanded(!expanded_);
  }
}

// ---------------------------------------------------------------------------
// Collapsing

void CFloaterDock::SetExpanded(bool expand) {
  if (expanded_ == expand) return;
  const bool vertical = !IsHorzDocked();
  if (!expand) {
    // Marks just the containers hidden here. Those hidden earlier for another reason stay
    // unmarked, so expanding does not bring them up.
    for (CFloaterContainer* c : VisibleContainers()) {
      c->ShowWindow(SW_HIDE);
      c->SetHiddenByDockCollapse(true);
    }
    // Saved before the extents are overwritten below. Only the width of a side dock, or the height
    // of a top or bottom one, shrinks; the other dimension stays.
    rememberedSize_ = vertical ? m_szVert : m_szHorz;
    rememberedMinSize_ = vertical ? m_szMinVert : m_szMinHorz;
    if (vertical) {
      m_szVert.cx = m_szMinVert.cx = kDockCollapsedExtent;
    } else {
      m_szHorz.cy = m_szMinHorz.cy = kDockCollapsedExtent;
    }
    expanded_ = false;
  } else {
    // Set before the containers are shown, so code run by ShowWindow already finds the dock
    // expanded.
    expanded_ = true;
    for (CFloaterContainer* c : containers_) {
      if (!c->IsHiddenByDockCollapse()) continue;
      c->SetHiddenByDockCollapse(false);
      if (WindowExists(c)) c->ShowWindow(SW_SHOWNA);
    }
    (vertical ? m_szVert : m_szHorz) = rememberedSize_;
    (vertical ? m_szMinVert : m_szMinHorz) = rememberedMinSize_;
  }
  // The layout is posted and not done here, so the new width shows only after messages have been
  // handled.
  AskFrameLayout();
  if (collapseButton_ && collapseButton_->m_hWnd) collapseButton_->Invalidate();
}

void CFloaterDock::AskFrameLayout() {
  if (m_hWnd) ::PostMessageW(m_hWnd, kDelayedFrameLayout, 0, 0);
}

LRESULT CFloaterDock::OnDelayedFrameLayout(WPARAM, LPARAM) {
  RelayoutFrame();
  return 0;
}

// ---------------------------------------------------------------------------
// Edges

bool CFloaterDock::GetEdgeRect(const RECT& window, UINT hit, RECT* edge) {
  *edge = window;
  // Gives a strip m_cxEdge thick that starts 2 pixels in from the border. With a width of 200 and
  // an edge of 7, the right one covers 191 to 198. The output is overwritten even when the answer
  // is false.
  switch (hit) {
    case HTLEFT:
      if (!(m_dwEdgeStyle & kSizingEdgeLeft)) return false;
      edge->left += 2;
      edge->right = edge->left + m_cxEdge;
      return true;
    case HTTOP:
      if (!(m_dwEdgeStyle & kSizingEdgeTop)) return false;
      edge->top += 2;
      edge->bottom = edge->top + m_cxEdge;
      return true;
    case HTRIGHT:
      if (!(m_dwEdgeStyle & kSizingEdgeRight)) return false;
      edge->right -= 2;
      edge->left = edge->right - m_cxEdge;
      return true;
    case HTBOTTOM:
      if (!(m_dwEdgeStyle & kSizingEdgeBottom)) return false;
      edge->bottom -= 2;
      edge->top = edge->bottom - m_cxEdge;
      return true;
    default: return false;
  }
}

void CFloaterDock::NcCalcClient(RECT* rect, UINT side) {
  rect->left += 2;
  rect->top += 2;
  rect->right -= 2;
  // Worked out anew on each call, and read by the hit test to decide whether the edge can be
  // dragged.
  stretchable_ = false;
  for (CFloaterContainer* c : containers_) {
    // Containers hidden by the collapse still count, or a collapsed dock could not be dragged open
    // by its edge.
    const bool shown = WindowExists(c) && (HasVisibleStyle(c) || c->IsHiddenByDockCollapse());
    if (shown && c->IsExpanded() && IsResizablePanel(c)) stretchable_ = true;
  }
  DWORD edge = 0;
  // The edge lies on the side away from the frame's border: a left dock is sized at its right. An
  // unknown bar id gets no edge.
  switch (side) {
    case AFX_IDW_DOCKBAR_TOP:
    case AFX_IDW_DOCKBAR_FLOAT: edge = kSizingEdgeBottom; break;
    case AFX_IDW_DOCKBAR_LEFT: edge = kSizingEdgeRight; break;
    case AFX_IDW_DOCKBAR_RIGHT: edge = kSizingEdgeLeft; break;
    case AFX_IDW_DOCKBAR_BOTTOM: edge = kSizingEdgeTop; break;
    default: break;
  }
  // The old edge is cleared first, so at most one is set after the dock moves to another side. The
  // show flag has to survive, as the next line tests it.
  m_dwEdgeStyle = (m_dwEdgeStyle & ~kSizingEdgeAll) | edge;
  if (!(m_dwEdgeStyle & kSizingEdgeShow)) return;
  if (edge == kSizingEdgeBottom) rect->bottom -= m_cxEdge;
  if (edge == kSizingEdgeRight) rect->right -= m_cxEdge;
  if (edge == kSizingEdgeLeft) rect->left += m_cxEdge;
  if (edge == kSizingEdgeTop) rect->top += m_cxEdge;
}

LRESULT CFloaterDock::OnNcCalcSizeDock(WPARAM, LPARAM rect) {
  if (IsFloating()) return 0;
  CWnd* parent = GetParent();
  // Reads the side from the current dock bar, so a dock that was moved gets its edge on the new
  // side within the same calculation.
  if (parent && DYNAMIC_DOWNCAST(CDockBar, parent)) m_nDockBarID = static_cast<UINT>(parent->GetDlgCtrlID());
  NcCalcClient(reinterpret_cast<RECT*>(rect), m_nDockBarID);
  return 0;
}

LRESULT CFloaterDock::OnNcHitTestDock(WPARAM, LPARAM point) {
  // When no container can stretch, the whole window reports as client and the edge cannot be
  // grabbed.
  if (!stretchable_) return HTCLIENT;
  // The signed macros matter on a monitor left of or above the primary one, where screen
  // coordinates are negative.
  return EdgeHitTest(POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
}

LRESULT CFloaterDock::OnNcPaintDock(WPARAM, LPARAM) {
  RECT window;
  GetWindowRect(&window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  if (width <= 0 || height <= 0) return 0;
  CWindowDC dc(this);
  CDC memory;
  CBitmap bitmap;
  if (!memory.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, width, height)) return 0;
  // Background and edge are drawn in memory and copied in one go, so the edge does not flicker.
  CBitmap* old = memory.SelectObject(&bitmap);
  const RECT whole{0, 0, width, height};
  ThemeFillPanelBackground(&memory, whole, POINT{0, 0});
  if (m_dwEdgeStyle & kSizingEdgeShow) {
    RECT local = whole;
    for (UINT hit : {HTLEFT, HTRIGHT, HTTOP, HTBOTTOM}) {
      RECT edge;
      if (GetEdgeRect(local, hit, &edge)) memory.FillSolidRect(&edge, GetPanelThemeColors().frame);
    }
  }
  RECT client;
  GetClientRect(&client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ::OffsetRect(&client, -window.left, -window.top);
  // The client rectangle is in window coordinates by now, matching the window DC, and is cut out
  // so the copy leaves the containers alone.
  dc.ExcludeClipRect(&client);
  dc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back before the
  // destructors run.
  memory.SelectObject(old);
  return 0;
}

bool CFloaterDock::GetSizingEdgeRect(RECT* rect, UINT* hit) {
  if (!(m_dwEdgeStyle & kSizingEdgeShow)) return false;
  RECT window;
  GetWindowRect(&window);
  ::OffsetRect(&window, -window.left, -window.top);
  // NcCalcClient sets at most one edge, so the first match is the edge.
  for (UINT code : {HTLEFT, HTRIGHT, HTTOP, HTBOTTOM}) {
    if (GetEdgeRect(window, code, rect)) {
      if (hit) *hit = code;
      return true;
    }
  }
  return false;
}

RECT CFloaterDock::GetCollapseButtonRect() {
  RECT edge;
  UINT hit = 0;
  if (!GetSizingEdgeRect(&edge, &hit)) return RECT{0, 0, 0, 0};
  // On an edge 600 long the button covers 275 to 325. On an edge shorter than 50 it sticks out at
  // both ends.
  constexpr int kLength = 50;
  if (hit == HTLEFT || hit == HTRIGHT) {
    const int middle = (edge.top + edge.bottom) / 2;
    edge.top = middle - kLength / 2;
    edge.bottom = edge.top + kLength;
  } else {
    const int middle = (edge.left + edge.right) / 2;
    edge.left = middle - kLength / 2;
    edge.right = edge.left + kLength;
  }
  return edge;
}

void CFloaterDock::PositionCollapseButton() {
  if (!m_hWnd) return;
  RECT r = GetCollapseButtonRect();
  // An empty rectangle means no edge is shown, as in a floating dock; the button is then hidden
  // but kept for later.
  if (::IsRectEmpty(&r)) {
    if (collapseButton_ && collapseButton_->m_hWnd && collapseButton_->IsWindowVisible()) {
      collapseButton_->ShowWindow(SW_HIDE);
    }
    return;
  }
  CWnd* parent = GetParent();
  if (!parent) return;
  // Made as a sibling of the dock, since it has to lie over the dock's non-client edge. The
  // position given here is still relative to the dock; the move below corrects it.
  if (!collapseButton_) {
    collapseButton_ = std::make_unique<CollapseButton>(this);
    collapseButton_->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCollapseButtonId)));
  }
  // Goes from dock window coordinates to the screen, and from there to the parent's client area,
  // where the button lives.
  RECT window;
  GetWindowRect(&window);
  ::OffsetRect(&r, window.left, window.top);
  ::MapWindowPoints(nullptr, parent->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(collapseButton_->m_hWnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CFloaterDock::OnCollapseButtonPressed(POINT screen) {
  POINT client = screen;
  ScreenToClient(&client);
  pressPoint_ = client;
  // Assumes a click for now. OnMouseMove withdraws that once the pointer goes too far, and
  // OnLButtonUp acts on what is left.
  clickPending_ = true;
  RECT edge;
  UINT hit = 0;
  if (GetSizingEdgeRect(&edge, &hit)) StartTracking(hit, screen);
}

// ---------------------------------------------------------------------------
// Sizes

CSize CFloaterDock::ClientToBarSize(CSize client) {
  if (IsFloating()) return client;
  // Measures the borders by running NcCalcClient on a 1000 x 1000 probe. A left dock with its 7
  // pixel edge loses 11 across and 2 down, so a client of 189 x 300 gives a bar of 200 x 302.
  RECT bar{0, 0, 1000, 1000};
  // NcCalcClient rewrites the edge flags as a side effect, so they are put back afterwards.
  const DWORD edges = m_dwEdgeStyle;
  NcCalcClient(&bar, m_nDockBarID);
  m_dwEdgeStyle = edges;
  return CSize(client.cx + 1000 - (bar.right - bar.left), client.cy + 1000 - (bar.bottom - bar.top));
}

// Expanded containers count with their full minimum and collapsed ones with their header. The
// width comes from the expanded ones alone, so it is 0 when all are collapsed.
void CFloaterDock::UpdateMinSizes(const std::vector<CFloaterContainer*>& visible) {
  LONG headers = 0, minimums = 0, widest = 0;
  for (CFloaterContainer* c : visible) {
    const int header = c->HasHeader() ? c->GetMinSize(true).cy : 0;
    headers += header;
    if (c->IsExpanded()) {
      const SIZE minimum = c->GetExpandedMinSize();
      minimums += minimum.cy;
      widest = std::max(widest, minimum.cx);
    } else {
      minimums += header;
    }
  }
  if (IsFloating()) {
    m_szMinFloat = ClientToBarSize(CSize(widest, minimums));
  } else if (IsHorzDocked()) {
    m_szMinHorz = ClientToBarSize(CSize(widest, minimums));
  } else {
    // A side dock needs room for its headers only, so the frame can become shorter than the
    // panels' minimums. Two open containers with 20 pixel headers and 40 pixel minimums ask for 40
    // here, but for 80 in a top dock.
    m_szMinVert = ClientToBarSize(CSize(widest, headers));
  }
}

void CFloaterDock::GetMinMaxTracking(MINMAXINFO* info) {
  const bool floating = IsFloating();
  LONG height = 0, width = 0;
  bool anyStretchable = false;
  const auto visible = VisibleContainers();
  for (CFloaterContainer* c : visible) {
    const SIZE minimum = floating ? c->GetMinSize(false) : c->GetMinSize(true);
    height += minimum.cy;
    width = std::max(width, minimum.cx);
    if (c->IsExpanded() && IsResizablePanel(c)) anyStretchable = true;
  }
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // The client rectangle starts at 0, so its right and bottom are its size and the difference is
  // the border.
  width += (window.right - window.left) - client.right;
  height += (window.bottom - window.top) - client.bottom;
  info->ptMinTrackSize = POINT{width, height};
  // With nothing able to stretch, extra height would stay blank, so the maximum is set to the
  // minimum.
  if (floating && !visible.empty() && !anyStretchable) info->ptMaxTrackSize.y = height;
}

LRESULT CFloaterDock::OnGetMinMaxInfoDock(WPARAM, LPARAM info) {
  GetMinMaxTracking(reinterpret_cast<MINMAXINFO*>(info));
  return 0;
}

void CFloaterDock::OnSize(UINT type, int cx, int cy) {
  CSizingControlBar::OnSize(type, cx, cy);
  if (cx > 65000 || cy > 65000) return;
  PositionCollapseButton();
  if (cx <= 0 || cy <= 0) return;
  RECT client;
  GetClientRect(&client);
  // Sizes set by the layout itself are not recorded, so the value stays the height from before the
  // pass.
  if (!inLayout_) lastClientHeight_ = client.bottom;
  RecalcLayout(nullptr, kDockPassSized);
}

void CFloaterDock::OnMove(int x, int y) {
  CSizingControlBar::OnMove(x, y);
  // As a sibling the button does not move along with the dock and has to be placed again.
  PositionCollapseButton();
}

// ---------------------------------------------------------------------------
// Collapse button

BEGIN_MESSAGE_MAP(CollapseButton, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CollapseButton::OnPaint() {
  CPaintDC dc(this);
  RECT r;
  GetClientRect(&r);
  ThemeFillPanelBackground(&dc, r, POINT{0, 0});
  ThemeDrawCollapseArrow(&dc, this, r, static_cast<int>(dock_->m_nDockBarID), !dock_->IsExpanded(), hot_, 0);
}

void CollapseButton::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  if (hot) {
    // While hot the button holds the capture, so it also gets the move that leaves it and can turn
    // itself off. Cooling down releases the capture.
    SetCapture();
  } else if (::GetCapture() == m_hWnd) {
    ::ReleaseCapture();
  }
  Invalidate();
}

void CollapseButton::OnMouseMove(UINT, CPoint point) {
  RECT r;
  GetClientRect(&r);
  SetHot(::PtInRect(&r, point) != FALSE);
}

// A quick second click is a click of its own.
void CollapseButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CollapseButton::OnLButtonDown(UINT, CPoint point) {
  // Gives up the hover capture before the dock starts tracking with the same press.
  SetHot(false);
  POINT screen = point;
  ClientToScreen(&screen);
  dock_->OnCollapseButtonPressed(screen);
}
