/*
 * Lays out, docks and floats the bars of a frame window. RepositionBars sends one shared rectangle
 * round the children; each bar cuts its strip from it in OnSizeParent, and the left-over pane gets
 * what remains. A CDockBar is itself such a bar and keeps rows of other bars inside its strip.
 * DockControlBar and FloatControlBar move a bar between dock bars and floating frames, keeping its
 * window parent, dock pointer and style bits in step, and end with a new layout.
 */
#include "platform/afx/control_bar.h"

#include <algorithm>

#include "platform/gdi/sys_colors.h"
#include "platform/win/windows/window_class.h"
#include "platform/win/windows/window_parent.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kControlBarClass[] = u"AfxControlBar";

// Bars erase to the button face: what they do not cover with buttons or
// panes shows as panel, never as an undrawn surface.
void RegisterControlBarClass() {
  // A static initialised by a call, so the class is registered once however many bars are made.
  static const bool registered = [] {
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    // A class brush may be a system colour number plus one; the one keeps colour 0 apart from a
    // null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kControlBarClass;
    return RegisterClassW(&wc) != 0;
  }();
  (void)registered;
}

// The side of a dock bar id, as the alignment style it gives its bars.
DWORD AlignOfDockBar(UINT id) {
  switch (id) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Laying out bars.

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  // The rectangle starts as the client area, or the one given, and shrinks as bars answer.
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  if (lpRectClient)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  // A null handle tells the bars to measure without moving. The 8 is just a first guess at the
  // number of windows; the batch grows when needed.
  layout.hDWP = nFlag == reposQuery ? nullptr : ::BeginDeferWindowPos(8);
  HWND leftOver = nullptr;
  // Sibling order decides who gets the corners. In 400 by 300, a stretched top bar 28 high leaves
  // 272 for a left bar after it; if that is 50 wide, the pane starts at (50, 28).
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const UINT id = static_cast<UINT>(::GetWindowLongPtrW(child, GWLP_ID));
    // Tested first, so the pane is never asked for a strip, even if its id lies in the bar range.
    if (id == nIDLeftOver)
      leftOver = child;
    else if (id >= nIDFirst && id <= nIDLast)
      ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (nFlag == reposQuery) {
    // A query reports the room left for the pane and ends before any window is moved.
    if (lpRectParam) *lpRectParam = layout.rect;
    return;
  }
  // Here lpRectParam is not a rectangle but four border widths, taken off each side of the
  // remaining room.
  if (nFlag == reposExtra && lpRectParam) {
    layout.rect.left += lpRectParam->left;
    layout.rect.top += lpRectParam->top;
    layout.rect.right -= lpRectParam->right;
    layout.rect.bottom -= lpRectParam->bottom;
  }
  if (leftOver && layout.hDWP) {
    const RECT& r = layout.rect;
    // Bars can use up all the room, so a negative size is raised to 0.
    layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, r.left, r.top, std::max<LONG>(0, r.right - r.left),
                                   std::max<LONG>(0, r.bottom - r.top), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The collected moves are carried out together here, which saves repainting between them.
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

// ---------------------------------------------------------------------------
// CControlBar

CControlBar::~CControlBar() {
  // When the object goes before its window, OnDestroy still runs and takes the bar out of its dock
  // bar and its frame's list.
  if (m_hWnd) DestroyWindow();
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    RegisterControlBarClass();
    cs.lpszClass = kControlBarClass;
  }
  return CWnd::PreCreateWindow(cs);
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  // -1 stops the creation, so a failed bar is not entered in the frame's list.
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (CFrameWnd* frame = GetParentFrame()) {
    frame->m_listControlBars.push_back(this);
    // A site chosen before creation, as CDockBar::Create does, is kept.
    if (!m_pDockSite) m_pDockSite = frame;
  }
  return 0;
}

void CControlBar::OnDestroy() {
  // Without this the dock bar's rows would keep a pointer to a bar that is gone. The window check
  // covers a dock bar destroyed earlier.
  if (m_pDockBar && ::IsWindow(m_pDockBar->m_hWnd)) m_pDockBar->RemoveBar(this);
  m_pDockBar = nullptr;
  if (m_pDockSite) {
    auto& bars = m_pDockSite->m_listControlBars;
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  }
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // Such a bar has to come from new, and nothing may touch the object after this line.
  if (m_bAutoDelete) delete this;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  RECT rect{};
  GetWindowRect(&rect);
  CSize size(rect.right - rect.left, rect.bottom - rect.top);
  // 32767 means as long as there is room: OnSizeParent cuts it down to the space left.
  if (bStretch) {
    if (bHorz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // Bars that are hidden, have no side or float outside the frame leave the rectangle untouched.
  if (!IsVisible() || !(m_dwStyle & CBRS_ALIGN_ANY) || IsFloating()) return 0;
  RECT rect = layout->rect;
  const bool horizontal = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  const CSize size = CalcFixedLayout(layout->bStretch, horizontal);
  // A stretched 32767 by 28 in 400 by 300 becomes 400 by 28.
  const LONG width = std::min<LONG>(size.cx, rect.right - rect.left);
  const LONG height = std::min<LONG>(size.cy, rect.bottom - rect.top);
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    rect.bottom = rect.top + height;
    rect.right = rect.left + width;
    // Only the thickness is taken from the shared rectangle, so the next bar starts below this
    // one. The other sides work alike.
    layout->rect.top += height;
  } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    rect.top = rect.bottom - height;
    rect.right = rect.left + width;
    layout->rect.bottom -= height;
  } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    layout->rect.left += width;
  } else {
    // The right side is all that remains, since a bar without any alignment left at the top.
    rect.left = rect.right - width;
    rect.bottom = rect.top + height;
    layout->rect.right -= width;
  }
  layout->sizeTotal.cx += width;
  layout->sizeTotal.cy += height;
  // During a query the rectangle has been cut but no window moves.
  if (layout->hDWP) {
    layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

CFrameWnd* CControlBar::UpdateTarget() const {
  // A floating bar still updates against the frame it docks in.
  if (m_pDockSite && ::IsWindow(m_pDockSite->m_hWnd)) return m_pDockSite;
  // Used when no dock site is set or its window is gone.
  return GetParentFrame();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!IsVisible()) return 0;
  if (CFrameWnd* target = UpdateTarget()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

// ---------------------------------------------------------------------------
// CDockBar

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The CBRS_ bits describe the bar and are kept here; the window gets the other bits only. It
  // starts empty and is sized by the next layout.
  m_dwStyle = dwStyle & CBRS_ALL;
  // Set before the window is made, because OnCreate fills in a site only when there is none.
  if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(pParentWnd)) m_pDockSite = frame;
  return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | (dwStyle & ~CBRS_ALL),
                      RECT{0, 0, 0, 0}, pParentWnd, nID);
}

// Hidden bars count too, as they keep their place in the rows.
int CDockBar::BarCount() const {
  int count = 0;
  for (const auto& row : rows_) count += static_cast<int>(row.size());
  return count;
}

// The two outputs are written only when the bar is found.
bool CDockBar::Find(const CControlBar* pBar, int& row, int& index) const {
  for (size_t r = 0; r < rows_.size(); ++r) {
    auto it = std::find(rows_[r].begin(), rows_[r].end(), pBar);
    if (it != rows_[r].end()) {
      row = static_cast<int>(r);
      index = static_cast<int>(it - rows_[r].begin());
      return true;
    }
  }
  return false;
}

void CDockBar::InsertBar(CControlBar* pBar, int row, int index, bool ownRow) {
  int oldRow = 0, oldIndex = 0;
  // A bar may be in the rows just once; inserting it again changes nothing.
  if (Find(pBar, oldRow, oldIndex)) return;
  // An unusable row number means a new last row. With two rows, row 2 is allowed when the bar
  // wants a row of its own, where it inserts at the end; otherwise it lands here, as does -1.
  if (row < 0 || row >= static_cast<int>(rows_.size()) + (ownRow ? 1 : 0)) {
    rows_.push_back({pBar});
    return;
  }
  if (ownRow) {
    rows_.insert(rows_.begin() + row, std::vector<CControlBar*>{pBar});
    return;
  }
  auto& bars = rows_[static_cast<size_t>(row)];
  // A negative index means the end of the row, and one that is too large is cut to the end.
  const size_t at = std::min<size_t>(index < 0 ? bars.size() : static_cast<size_t>(index), bars.size());
  bars.insert(bars.begin() + static_cast<std::ptrdiff_t>(at), pBar);
}

void CDockBar::RemoveBar(CControlBar* pBar) {
  int row = 0, index = 0;
  if (!Find(pBar, row, index)) return;
  auto& bars = rows_[static_cast<size_t>(row)];
  bars.erase(bars.begin() + index);
  // A bar remembers the side it was docked on, not its floating frame. An
  // emptied row goes; the bar makes it again when it comes back.
  if (GetDlgCtrlID() != static_cast<int>(AFX_IDW_DOCKBAR_FLOAT)) {
    pBar->m_nMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    pBar->m_nMRURow = row;
    pBar->m_nMRUIndex = index;
    // Has to be read after the bar is erased and before the row is. If the bar stood alone in row
    // 1, it comes back as a new row 1 and not beside whatever has moved up there.
    pBar->m_bMRUOwnRow = bars.empty();
  }
  // Rows are never left empty, so row numbers match what is docked.
  if (bars.empty()) rows_.erase(rows_.begin() + row);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Rows run along the side; each row is as thick as its thickest bar.
  LONG along = 0, across = 0;
  // For a horizontal dock with bars of 100 by 28 and 60 by 30 in one row and 80 by 28 in the next,
  // along is the longer row, 160, and across is 30 + 28 = 58.
  for (const auto& row : rows_) {
    LONG rowAlong = 0, rowAcross = 0;
    for (CControlBar* bar : row) {
      if (!bar->IsVisible()) continue;
      // Asked without stretching, since a stretched bar would claim the whole row.
      const CSize size = bar->CalcFixedLayout(FALSE, bHorz);
      rowAlong += bHorz ? size.cx : size.cy;
      rowAcross = std::max<LONG>(rowAcross, bHorz ? size.cy : size.cx);
    }
    along = std::max(along, rowAlong);
    across += rowAcross;
  }
  if (bStretch) along = 32767;
  return bHorz ? CSize(along, across) : CSize(across, along);
}

// Uses the same sizes and skips the same hidden bars as CalcFixedLayout; change the two together,
// or the bars will not fit the strip reserved for them.
void CDockBar::LayoutBars() {
  const bool horizontal = IsHorizontal();
  LONG across = 0;
  for (const auto& row : rows_) {
    LONG along = 0, thickness = 0;
    for (CControlBar* bar : row) {
      if (!bar->IsVisible()) continue;
      const CSize size = bar->CalcFixedLayout(FALSE, horizontal);
      if (horizontal) {
        bar->MoveWindow(along, across, size.cx, size.cy);
        // The next bar begins where this one ends, and the row's thickness grows to its thickest
        // bar.
        along += size.cx;
        thickness = std::max<LONG>(thickness, size.cy);
      } else {
        bar->MoveWindow(across, along, size.cx, size.cy);
        along += size.cy;
        thickness = std::max<LONG>(thickness, size.cx);
      }
    }
    across += thickness;
  }
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // An empty dock bar takes no room.
  if (BarCount() == 0) {
    // Shrunk to nothing, so that the strip of the last bar to leave does not stay on screen.
    if (layout->hDWP)
      layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  const LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
  // Done here as well as in OnSize, because no size message comes when bars change but the strip
  // keeps its size. It is skipped for a query.
  if (layout->hDWP) LayoutBars();
  return result;
}

void CDockBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  LayoutBars();
}

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd

BOOL CMiniDockFrameWnd::CreateFloating(CFrameWnd* pDockSite, POINT at) {
  // A provisional size; FitToBar sets the real one once a bar is inside.
  const RECT rect{at.x, at.y, at.x + 100, at.y + 40};
  if (!CMiniFrameWnd::CreateEx(0, nullptr, nullptr, WS_POPUP | WS_CAPTION | MFS_THICKFRAME, rect, pDockSite))
    return FALSE;
  m_bAutoMenuEnable = FALSE;
  if (!m_wndDockBar.Create(this, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
  // Replaces the floating frame with the docking one, so UpdateTarget asks the main frame about
  // commands.
  m_wndDockBar.m_pDockSite = pDockSite;
  return TRUE;
}

void CMiniDockFrameWnd::FitToBar() {
  const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
  RECT rect{0, 0, size.cx, size.cy};
  // Grows the bar's size by the caption and borders, giving the outer size of the window. Its
  // place on screen is kept.
  CalcWindowRect(&rect);
  RECT place{};
  GetWindowRect(&place);
  MoveWindow(place.left, place.top, rect.right - rect.left, rect.bottom - rect.top);
  RecalcLayout();
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  // A layout can be asked for before the dock bar has its window.
  if (!m_wndDockBar.m_hWnd) return;
  RECT client{};
  GetClientRect(&client);
  m_wndDockBar.MoveWindow(client);
  // Needed even after the move, since bars may have changed while the client size did not.
  m_wndDockBar.LayoutBars();
}

// ---------------------------------------------------------------------------
// Docking in a frame.

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  static const struct {
    UINT id;
    DWORD align;
  } kSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
  for (const auto& side : kSides) {
    // A side that already has its dock bar is skipped, so a second call only adds missing ones. It
    // does not remove those of sides no longer allowed.
    if (!(m_dwDockStyle & side.align) || GetControlBar(side.id)) continue;
    auto* dock = new CDockBar;
    // No pointer is kept for deletion: the dock bar deletes itself when its window goes.
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(this, side.align, side.id)) delete dock;
  }
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  // FALSE says the command was not handled, as the id names no bar here.
  if (!bar) return FALSE;
  // Looks at the bar's own style bit and asks for its opposite.
  ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    // Some other target may know the id, so the item is left for it.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

// Dock bars are in this list too, entered by CControlBar::OnCreate, which is how EnableDocking and
// DockControlBar find them by id.
CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_listControlBars) {
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  }
  return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd) return;
  UINT id = nDockBarID;
  // The side is chosen in steps: the one asked for, then the one remembered if the frame still
  // allows it, then the first of top, bottom, left and right that suits both.
  if (!id && pBar->m_nMRUDockID && (m_dwDockStyle & AlignOfDockBar(pBar->m_nMRUDockID))) id = pBar->m_nMRUDockID;
  if (!id) {
    for (UINT side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
      const DWORD align = AlignOfDockBar(side);
      // A bar with no docking style of its own goes wherever the frame allows.
      if ((m_dwDockStyle & align) && (!pBar->m_dwDockStyle || (pBar->m_dwDockStyle & align))) {
        id = side;
        break;
      }
    }
  }
  auto* dock = dynamic_cast<CDockBar*>(GetControlBar(id));
  // Checked before the bar leaves its old place, so a side without a dock bar changes nothing.
  if (!dock) return;
  // Out of wherever it lies now.
  CMiniDockFrameWnd* floating = nullptr;
  if (pBar->m_pDockBar) {
    if (pBar->m_pDockBar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_DOCKBAR_FLOAT)) {
      // Noted now, because after the move the bar no longer leads to its floating frame.
      floating = dynamic_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParentFrame());
    }
    // Comes before the remembered place is read below: leaving a side writes that place, so
    // docking on the same side again puts the bar back where it was.
    pBar->m_pDockBar->RemoveBar(pBar);
  }
  int row = -1, index = -1;
  bool ownRow = false;
  if (lpRect) {
    // The row whose band holds the rectangle's corner.
    POINT corner{lpRect->left, lpRect->top};
    ::ScreenToClient(dock->m_hWnd, &corner);
    // Rows are taken as 28 pixels thick for this: a corner 30 below the top gives 30 / 28 = row 1.
    // A row past the last makes a new one in InsertBar, and the index of -1 puts the bar at the
    // row's end.
    row = dock->IsHorizontal() ? corner.y / 28 : corner.x / 28;
  } else if (pBar->m_nMRUDockID == id) {
    row = pBar->m_nMRURow;
    index = pBar->m_nMRUIndex;
    ownRow = pBar->m_bMRUOwnRow != FALSE;
  }
  dock->InsertBar(pBar, row, index, ownRow);
  ::SetParent(pBar->m_hWnd, dock->m_hWnd);
  pBar->m_pDockBar = dock;
  pBar->m_pDockSite = this;
  // The old side and the floating mark have to go, or OnSizeParent would skip the bar or lay it
  // out on the wrong side.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | AlignOfDockBar(id);
  pBar->m_nMRUDockID = id;
  // Only after the bar has its new parent, since destroying the frame destroys the child windows
  // still in it.
  if (floating && floating->m_wndDockBar.BarCount() == 0) floating->DestroyWindow();
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, POINT point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  // Leaving a side also records the place there, which a later DockControlBar without an id
  // returns to.
  if (pBar->m_pDockBar) pBar->m_pDockBar->RemoveBar(pBar);
  auto* frame = new CMiniDockFrameWnd;
  if (!frame->CreateFloating(this, point)) {
    delete frame;
    return;
  }
  // CBRS_FLOATING keeps the bar from claiming a strip.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  pBar->m_pDockBar = &frame->m_wndDockBar;
  pBar->m_pDockSite = this;
  // Row -1 makes the first row of the new, empty dock bar.
  frame->m_wndDockBar.InsertBar(pBar, -1, 0, false);
  ::SetParent(pBar->m_hWnd, frame->m_wndDockBar.m_hWnd);
  // Follows the insertion because the frame takes its size from the bars in its rows.
  frame->FitToBar();
  // Shown without being activated, so the user's window keeps the focus.
  frame->ShowWindow(SW_SHOWNA);
  // The main frame closes the gap the bar left.
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
  if (!pBar || !pBar->m_hWnd) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (pBar->IsFloating() && pBar->m_pDockBar) {
    // The floating frame is shown and hidden with its bar; otherwise an empty caption would stay
    // behind.
    if (CFrameWnd* floating = pBar->m_pDockBar->GetParentFrame()) floating->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  }
  // Gives the room of a hidden bar to the others, or makes room for one now shown.
  RecalcLayout();
}
