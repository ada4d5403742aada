/*
 * Runs a splitter window with a fixed grid of panes: it creates the panes and the shared scroll
 * bars, lays them out, and passes commands, notifications and scrolling on. Panes and bars are
 * child windows found by their ids, while rowInfo_ and columnInfo_ hold the track sizes.
 * CreateStatic must come first, then CreateView for the cells. Changed sizes take effect in
 * RecalcLayout, which fits the tracks, moves the children in one batch and marks the bars for
 * repainting; drawing, hit testing and drags read the sizes it leaves.
 */
#include "shell/controls/splitters/adaptable_splitter_wnd.h"

#include <new>

#include "platform/afx/document.h"
#include "platform/afx/window_dc.h"
#include "platform/dlg/control_styles.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/paint/window_paint.h"
#include "platform/win/system/system_info.h"
#include "platform/win/windows/top_level.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state.h"

IMPLEMENT_DYNAMIC(AdaptableSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(AdaptableSplitterWnd, CWnd)
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_SIZE()
ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChangedMessage)
ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChangeMessage)
ON_MESSAGE(WM_SETTINGCHANGE, OnDisplayChangeMessage)
END_MESSAGE_MAP()

namespace {

// The edge a client-edge child or a nested splitter draws outside its pane.
constexpr int kAdaptableEdge = 2;
// Size box styles of the scroll-bar control.
constexpr DWORD kAdaptableSizeBoxStyle = 0x08;
constexpr DWORD kAdaptableSizeGripStyle = 0x10;

// Adds the move of one child to the batch and returns the handle to go on with, which
// DeferWindowPos may have changed. After a failure the handle is null, further calls return at
// once and RecalcLayout does not end the batch.
HDWP PlaceSplitterChild(HDWP batch, CWnd* child, RECT wanted, bool show) {
  if (!batch || !child || !child->m_hWnd) return batch;
  // Such a child is placed larger by its edge: for a pane from 100 to 200 it covers 98 to 202.
  if ((child->GetExStyle() & WS_EX_CLIENTEDGE) || child->IsKindOf(RUNTIME_CLASS(AdaptableSplitterWnd))) {
    wanted.left -= kAdaptableEdge;
    wanted.top -= kAdaptableEdge;
    wanted.right += kAdaptableEdge;
    wanted.bottom += kAdaptableEdge;
  }
  RECT now{};
  // Brought from screen to parent coordinates to be compared with wanted. A child already in place
  // and shown or hidden as asked is left out of the batch.
  child->GetWindowRect(&now);
  ::MapWindowPoints(nullptr, ::GetParent(child->m_hWnd), reinterpret_cast<POINT*>(&now), 2);
  const bool visible = child->IsWindowVisible() != FALSE;
  if (now.left == wanted.left && now.top == wanted.top && now.right == wanted.right && now.bottom == wanted.bottom &&
      visible == show)
    return batch;
  return ::DeferWindowPos(batch, child->m_hWnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                          wanted.bottom - wanted.top,
                          SWP_NOACTIVATE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace

AdaptableSplitterWnd::AdaptableSplitterWnd(bool newLook) {
  const SplitterMetrics& metrics = newLook ? kNewLookMetrics : kOldLookMetrics;
  m_cxSplitter = m_cySplitter = metrics.bar;
  m_cxBorderShare = m_cyBorderShare = metrics.borderShare;
  m_cxSplitterGap = m_cySplitterGap = metrics.gap;
  m_cxBorder = m_cyBorder = metrics.border;
}

// The counts are set before CreateCommon, which sizes the track tables by them. Their upper limit
// matters for the ids too, as IdFromRowCol leaves 16 to a row.
BOOL AdaptableSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxTracks || nCols > kMaxTracks) return FALSE;
  rows_ = maxRows_ = nRows;
  columns_ = maxColumns_ = nCols;
  return CreateCommon(pParentWnd, SIZE{0, 0}, dwStyle, nID);
}

BOOL AdaptableSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
  // The scroll styles come off the window itself because the shared bars are child controls, made
  // by SetScrollStyle below. WS_BORDER goes where the splitter draws pane borders of its own.
  DWORD style = dwStyle & ~(WS_HSCROLL | WS_VSCROLL);
  if (m_cxBorder != 0) style &= ~WS_BORDER;
  if (!CWnd::Create(nullptr, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, pParentWnd, nID))
    return FALSE;
  // The window exists by now, so running out of memory destroys it again. While the tables are
  // still empty, RecalcLayout returns without doing anything.
  try {
    columnInfo_.assign(static_cast<size_t>(maxColumns_), Track{sizeMin.cx, sizeMin.cx, -1});
    rowInfo_.assign(static_cast<size_t>(maxRows_), Track{sizeMin.cy, sizeMin.cy, -1});
  } catch (const std::bad_alloc&) {
    DestroyWindow();
    return FALSE;
  }
  SetScrollStyle(dwStyle & (WS_HSCROLL | WS_VSCROLL));
  return TRUE;
}

BOOL AdaptableSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                                      CCreateContext* pContext) {
  if (!m_hWnd || row < 0 || row >= rows_ || col < 0 || col >= columns_ || !pViewClass || GetPane(row, col))
    return FALSE;
  CCreateContext made;
  const bool ownContext = pContext == nullptr;
  // Without a context from the caller, the pane gets the document and template of the active view,
  // if there is one, and is sent WM_INITIALUPDATE at the end. With a caller's context no such
  // message is sent.
  if (ownContext) {
    if (auto* active = dynamic_cast<CView*>(GetActivePane())) {
      made.m_pCurrentDoc = active->GetDocument();
      if (made.m_pCurrentDoc) made.m_pNewDocTemplate = made.m_pCurrentDoc->GetDocTemplate();
    }
    pContext = &made;
  }
  auto* pane = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!pane) return FALSE;
  const DWORD style = WS_CHILD | WS_VISIBLE | (m_cxBorder == 0 ? WS_BORDER : 0);
  // A pane that fails deletes itself through PostNcDestroy.
  if (!pane->Create(nullptr, nullptr, style, RECT{0, 0, sizeInit.cx, sizeInit.cy}, this,
                    static_cast<UINT>(IdFromRowCol(row, col)), pContext))
    return FALSE;
  // The wished size belongs to the whole row or column, so a pane created later in the same one
  // overrides what an earlier pane set.
  rowInfo_[static_cast<size_t>(row)].ideal = sizeInit.cy;
  columnInfo_[static_cast<size_t>(col)].ideal = sizeInit.cx;
  if (ownContext) pane->SendMessage(WM_INITIALUPDATE);
  return TRUE;
}

// Ids run 16 to a row: row 2, column 3 is kFirstPaneId + 35. With mapped, both indices go through
// the index maps first.
int AdaptableSplitterWnd::IdFromRowCol(int row, int col, bool mapped) const {
  if (mapped) {
    row = RowIndexMap(row);
    col = ColumnIndexMap(col);
  }
  return kFirstPaneId + 16 * row + col;
}

// Checks against kMaxTracks, not rows_ and columns_, so a caller that needs a shown cell has to
// check that itself. An empty cell gives null.
CWnd* AdaptableSplitterWnd::GetPane(int row, int col, bool mapped) const {
  if (!m_hWnd || row < 0 || col < 0 || row >= kMaxTracks || col >= kMaxTracks) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col, mapped));
}

// Accepts direct children alone, so a control inside a pane does not count. pRow and pCol are
// written on success and hold the position coded in the id.
BOOL AdaptableSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
  if (!pWnd || !pWnd->m_hWnd || !m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  const int id = pWnd->GetDlgCtrlID();
  if (id < kFirstPaneId || id > kLastPaneId) return FALSE;
  if (pRow) *pRow = (id - kFirstPaneId) / 16;
  // Gives the column as long as kFirstPaneId is a multiple of 16.
  if (pCol) *pCol = id % 16;
  return TRUE;
}

void AdaptableSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = cyMin = 0;
  if (row < 0 || static_cast<size_t>(row) >= rowInfo_.size()) return;
  cyCur = rowInfo_[static_cast<size_t>(row)].current;
  cyMin = rowInfo_[static_cast<size_t>(row)].minimum;
}

// Changes the wish, not the layout: RecalcLayout has to run before it shows.
void AdaptableSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || static_cast<size_t>(row) >= rowInfo_.size()) return;
  rowInfo_[static_cast<size_t>(row)].ideal = cyIdeal;
  rowInfo_[static_cast<size_t>(row)].minimum = cyMin;
}

void AdaptableSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || static_cast<size_t>(col) >= columnInfo_.size()) return;
  cxCur = columnInfo_[static_cast<size_t>(col)].current;
  cxMin = columnInfo_[static_cast<size_t>(col)].minimum;
}

void AdaptableSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || static_cast<size_t>(col) >= columnInfo_.size()) return;
  columnInfo_[static_cast<size_t>(col)].ideal = cxIdeal;
  columnInfo_[static_cast<size_t>(col)].minimum = cxMin;
}

DWORD AdaptableSplitterWnd::GetScrollStyle() const {
  return (hasHScroll_ ? WS_HSCROLL : 0) | (hasVScroll_ ? WS_VSCROLL : 0);
}

BOOL AdaptableSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  return ::CreateWindowExW(0, u"ScrollBar", nullptr, dwStyle | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr, nullptr) != nullptr;
}

// Makes the missing shared bars, one horizontal for each column and one vertical for each row.
// Unwanted ones are hidden, not destroyed, so that a later call can show them again. The layout is
// not renewed here.
void AdaptableSplitterWnd::SetScrollStyle(DWORD dwStyle) {
  if (!m_hWnd) return;
  pl::RegisterStandardControls();
  const bool wantH = (dwStyle & WS_HSCROLL) != 0;
  const bool wantV = (dwStyle & WS_VSCROLL) != 0;
  auto ensure = [this](bool want, int id, DWORD style) {
    HWND bar = ::GetDlgItem(m_hWnd, id);
    if (want && !bar) {
      // Leaves by an exception before the flags below are set, so they still tell the former
      // state.
      if (!CreateScrollBarCtrl(style, static_cast<UINT>(id))) AfxThrowResourceException();
      bar = ::GetDlgItem(m_hWnd, id);
    }
    if (bar) ::ShowWindow(bar, want ? SW_SHOWNA : SW_HIDE);
  };
  for (int col = 0; col < columns_; ++col) ensure(wantH, kFirstHorzScrollId + col, SBS_HORZ);
  for (int row = 0; row < rows_; ++row) ensure(wantV, kFirstVertScrollId + row, SBS_VERT);
  ensure(wantH && wantV, kSizeBoxId, kAdaptableSizeBoxStyle);
  hasHScroll_ = wantH;
  hasVScroll_ = wantV;
}

// Finds the frame whose corner the size box can drag: the nearest parent with a sizing border,
// provided it is not maximized and its client corner falls on the splitter's own. A status bar
// below the splitter, for example, makes the corners differ and the answer null.
CWnd* AdaptableSplitterWnd::GetSizingParent() const {
  if (!m_hWnd) return nullptr;
  RECT mine{};
  GetWindowRect(&mine);
  for (CWnd* parent = GetParent(); parent != nullptr && parent->m_hWnd; parent = parent->GetParent()) {
    const DWORD style = parent->GetStyle();
    if ((style & WS_THICKFRAME) != 0) {
      if ((style & WS_MAXIMIZE) != 0) return nullptr;
      RECT client{};
      parent->GetClientRect(&client);
      POINT corner{client.right, client.bottom};
      parent->ClientToScreen(&corner);
      return corner.x == mine.right && corner.y == mine.bottom ? parent : nullptr;
    }
    if ((style & WS_CHILD) == 0) break;
  }
  return nullptr;
}

// Gives the room for panes and gaps in client coordinates. A client width of 200 with a scroll bar
// of 17 and a border of 2 gives left 2 and right 181. In a very small window right may fall below
// left.
void AdaptableSplitterWnd::GetInsideRect(RECT& rect) const {
  rect = RECT{};
  if (!m_hWnd) return;
  GetClientRect(&rect);
  if (hasVScroll_) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (hasHScroll_) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  rect.left += m_cxBorder;
  rect.top += m_cyBorder;
  rect.right -= m_cxBorder;
  rect.bottom -= m_cyBorder;
}

// Adds the sizes and gaps of the columns before col. With inside.left at 2, widths of 50 and 70
// and a gap of 7, column 2 starts at 136.
int AdaptableSplitterWnd::ColumnLeft(int col) const {
  RECT inside{};
  GetInsideRect(inside);
  int x = inside.left;
  for (int i = 0; i < col && static_cast<size_t>(i) < columnInfo_.size(); ++i)
    x += columnInfo_[static_cast<size_t>(i)].current + m_cxSplitterGap;
  return x;
}

int AdaptableSplitterWnd::RowTop(int row) const {
  RECT inside{};
  GetInsideRect(inside);
  int y = inside.top;
  for (int i = 0; i < row && static_cast<size_t>(i) < rowInfo_.size(); ++i)
    y += rowInfo_[static_cast<size_t>(i)].current + m_cySplitterGap;
  return y;
}

// RecalcLayout hands this to LayoutSplitterTracks, with true for rows and false for columns; here
// the answer is yes for every track.
bool AdaptableSplitterWnd::ShortensLastFitting(bool, int) const { return true; }

void AdaptableSplitterWnd::RecalcLayout() {
  if (!m_hWnd || rowInfo_.empty() || columnInfo_.empty()) return;
  RECT inside{};
  GetInsideRect(inside);
  // Works on copies of the shown tracks, so entries past columns_ and rows_ keep their sizes.
  std::vector<Track> columns(columnInfo_.begin(), columnInfo_.begin() + columns_);
  std::vector<Track> rows(rowInfo_.begin(), rowInfo_.begin() + rows_);
  LayoutSplitterTracks(columns, inside.right - inside.left, m_cxSplitterGap,
                       [this](int i) { return ShortensLastFitting(false, i); });
  LayoutSplitterTracks(rows, inside.bottom - inside.top, m_cySplitterGap,
                       [this](int i) { return ShortensLastFitting(true, i); });
  // Has to precede the placing, since ColumnLeft and RowTop add up these sizes.
  std::copy(columns.begin(), columns.end(), columnInfo_.begin());
  std::copy(rows.begin(), rows.end(), rowInfo_.begin());

  // Room for the panes, the bars and the size box: a grid of 2 by 2 needs up to 4 + 4 + 1 = 9, and
  // 10 are reserved.
  HDWP batch = ::BeginDeferWindowPos((rows_ + 1) * (columns_ + 1) + 1);
  const int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  const int cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
  if (hasHScroll_ && hasVScroll_) {
    if (CWnd* box = GetDlgItem(kSizeBoxId)) {
      CWnd* sizing = GetSizingParent();
      const DWORD grip = sizing != nullptr ? kAdaptableSizeGripStyle : 0;
      box->ModifyStyle(kAdaptableSizeGripStyle & ~grip, grip);
      box->EnableWindow(sizing != nullptr);
      batch = PlaceSplitterChild(batch, box,
                                 RECT{inside.right + m_cxBorder, inside.bottom + m_cyBorder,
                                      inside.right + m_cxBorder + cxVScroll, inside.bottom + m_cyBorder + cyHScroll},
                                 true);
    }
  }
  auto barStyle = [](CWnd* bar, int cx, int cy) {
    // ModifyStyle takes the styles to remove first: a bar under 2 pixels in either direction gains
    // WS_BORDER, a larger one loses it.
    const bool thin = cx < 2 || cy < 2;
    bar->ModifyStyle(thin ? 0 : WS_BORDER, thin ? WS_BORDER : 0);
  };
  for (int col = 0; hasHScroll_ && col < columns_; ++col) {
    if (CWnd* bar = GetDlgItem(kFirstHorzScrollId + col)) {
      const int x = ColumnLeft(col), cx = columnInfo_[static_cast<size_t>(col)].current;
      barStyle(bar, cx, cyHScroll);
      batch = PlaceSplitterChild(
          batch, bar, RECT{x, inside.bottom + m_cyBorder, x + cx, inside.bottom + m_cyBorder + cyHScroll}, true);
    }
  }
  for (int row = 0; hasVScroll_ && row < rows_; ++row) {
    if (CWnd* bar = GetDlgItem(kFirstVertScrollId + row)) {
      const int y = RowTop(row), cy = rowInfo_[static_cast<size_t>(row)].current;
      barStyle(bar, cxVScroll, cy);
      batch = PlaceSplitterChild(
          batch, bar, RECT{inside.right + m_cxBorder, y, inside.right + m_cxBorder + cxVScroll, y + cy}, true);
    }
  }
  for (int row = 0; row < rows_; ++row) {
    const int y = RowTop(row), cy = rowInfo_[static_cast<size_t>(row)].current;
    for (int col = 0; col < columns_; ++col) {
      const int x = ColumnLeft(col), cx = columnInfo_[static_cast<size_t>(col)].current;
      // A pane in a track of size 0 is hidden, and an empty cell passes null, which leaves the
      // batch as it is.
      batch = PlaceSplitterChild(batch, GetPane(row, col, true), RECT{x, y, x + cx, y + cy}, cx > 0 && cy > 0);
    }
  }
  if (batch) ::EndDeferWindowPos(batch);
  // Without a device context this marks the bars for repainting at their new places. OnLayoutDone
  // comes last, when sizes and children are settled.
  DrawAllSplitBars(nullptr, inside.right, inside.bottom);
  OnLayoutDone();
}

void AdaptableSplitterWnd::RelayoutIfShown() {
  if (!m_hWnd || !IsWindowVisible() || ::IsIconic(m_hWnd)) return;
  RECT client{};
  GetClientRect(&client);
  if (client.right <= 0 || client.bottom <= 0) return;
  RecalcLayout();
}

// A minimized or empty window is not laid out, so the tracks keep their former sizes.
void AdaptableSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) RecalcLayout();
}

// The room taken by scroll bars comes from the system metrics, which may change with the display
// or the settings.
LRESULT AdaptableSplitterWnd::OnDisplayChangeMessage(WPARAM, LPARAM) {
  RelayoutIfShown();
  return Default();
}

LRESULT AdaptableSplitterWnd::OnNcCreateMessage(WPARAM, LPARAM) {
  // The panes draw their own edges: the parent's sunken edge would double them.
  if (CWnd* parent = GetParent(); parent && (parent->GetExStyle() & WS_EX_CLIENTEDGE))
    parent->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return Default();
}

LRESULT AdaptableSplitterWnd::OnSysCommandMessage(WPARAM wParam, LPARAM lParam) {
  // The size box stands for the sizing parent's corner.
  if ((wParam & 0xFFF0) == SC_SIZE) {
    if (CWnd* sizing = GetSizingParent()) return sizing->SendMessage(WM_SYSCOMMAND, wParam, lParam);
  }
  return Default();
}

BOOL AdaptableSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  CFrameWnd* frame = GetParentFrame();
  return frame && frame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

// What the normal routing leaves unhandled goes to the frame. Its answer becomes the result, and
// the message then counts as handled whatever that answer is.
BOOL AdaptableSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return FALSE;
  *pResult = frame->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

// The frame's active view comes first; if it is not a pane of this splitter, the window with the
// focus is tried. When neither is a pane, pRow and pCol stay unwritten.
CWnd* AdaptableSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* pane = nullptr;
  if (CFrameWnd* frame = GetParentFrame()) pane = reinterpret_cast<CWnd*>(frame->GetActiveView());
  if (!pane || !IsChildPane(pane, pRow, pCol)) {
    pane = CWnd::GetFocus();
    if (!pane || !IsChildPane(pane, pRow, pCol)) return nullptr;
  }
  return pane;
}

// A given pWnd goes before row and col, which is why StopTracking can pass -1 for both. A view is
// activated through the frame; another window, or a view without a frame, gets the focus.
void AdaptableSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane || !pane->m_hWnd) return;
  if (auto* view = dynamic_cast<CView*>(pane)) {
    if (CFrameWnd* frame = GetParentFrame()) {
      frame->SetActiveView(view);
      return;
    }
  }
  pane->SetFocus();
}

BOOL AdaptableSplitterWnd::CanActivateNext(BOOL) {
  if (!GetActivePane()) return FALSE;
  int panes = 0;
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < columns_; ++col)
      if (GetPane(row, col)) ++panes;
  return panes > 1;
}

// Goes round the grid row by row, skipping empty cells and tracks of size 0. In 2 rows of 3, cell
// 2 is followed by cell 3, which is row 1, column 0.
void AdaptableSplitterWnd::ActivateNext(BOOL bPrev) {
  int row = 0, col = 0;
  if (!GetActivePane(&row, &col)) return;
  const int count = rows_ * columns_;
  int at = row * columns_ + col;
  for (int step = 1; step < count; ++step) {
    // Adding count - 1 steps back without a negative remainder: from 0 of 6 it gives 5.
    at = (at + (bPrev ? count - 1 : 1)) % count;
    const int r = at / columns_, c = at % columns_;
    CWnd* pane = GetPane(r, c);
    if (pane && rowInfo_[static_cast<size_t>(r)].current > 0 && columnInfo_[static_cast<size_t>(c)].current > 0) {
      SetActivePane(r, c, pane);
      return;
    }
  }
}

// Activation moves away before the window is destroyed, so the frame does not go on holding a view
// that is gone.
void AdaptableSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  if (GetActivePane() == pane) {
    if (CanActivateNext()) {
      ActivateNext();
    } else if (CFrameWnd* frame = GetParentFrame()) {
      frame->SetActiveView(nullptr);
    }
  }
  pane->DestroyWindow();
}

// Made static, the splitter already has every row and column it may have.
BOOL AdaptableSplitterWnd::SplitRow(int) { return FALSE; }
BOOL AdaptableSplitterWnd::SplitColumn(int) { return FALSE; }
BOOL AdaptableSplitterWnd::DeleteRow(int) { return FALSE; }
BOOL AdaptableSplitterWnd::DeleteColumn(int) { return FALSE; }

LRESULT AdaptableSplitterWnd::OnHScrollMessage(WPARAM wParam, LPARAM lParam) {
  return ForwardSharedScroll(WM_HSCROLL, wParam, reinterpret_cast<HWND>(lParam)) ? 0 : Default();
}

LRESULT AdaptableSplitterWnd::OnVScrollMessage(WPARAM wParam, LPARAM lParam) {
  return ForwardSharedScroll(WM_VSCROLL, wParam, reinterpret_cast<HWND>(lParam)) ? 0 : Default();
}

// The bar's id tells its column or row, and the message goes to the panes there together with the
// bar's handle. False, for a bar that is not one of the shared ones, leaves the message to default
// handling.
bool AdaptableSplitterWnd::ForwardSharedScroll(UINT message, WPARAM wParam, HWND bar) {
  if (!bar || ::GetParent(bar) != m_hWnd) return false;
  const int id = static_cast<int>(::GetWindowLongPtrW(bar, GWLP_ID));
  const bool horizontal = message == WM_HSCROLL;
  const int index = id - (horizontal ? kFirstHorzScrollId : kFirstVertScrollId);
  if (index < 0 || index >= (horizontal ? columns_ : rows_)) return false;
  const int count = horizontal ? rows_ : columns_;
  // Kept because a pane may move the shared bar while it handles the message, and the next pane
  // would then start from the moved position.
  const int oldPos = ::GetScrollPos(bar, SB_CTL);
  for (int i = 0; i < count; ++i) {
    CWnd* pane = horizontal ? GetPane(i, index, true) : GetPane(index, i, true);
    if (pane) pane->SendMessage(message, wParam, reinterpret_cast<LPARAM>(bar));
    // Each pane starts from the position the bar had.
    if (i + 1 < count) ::SetScrollPos(bar, SB_CTL, oldPos, FALSE);
  }
  return true;
}

// Scrolls the panes that share a row or column with pPane, leaving out pPane itself. With
// bDoScroll FALSE it merely tells whether there are such panes.
BOOL AdaptableSplitterWnd::DoScroll(CWnd* pPane, UINT message, UINT nScrollCode, BOOL bDoScroll) {
  int row = 0, col = 0;
  if (!IsChildPane(pPane, &row, &col)) return FALSE;
  // Vertical scrolling is shared along the row, horizontal along the column.
  const bool vertical = message == WM_VSCROLL;
  BOOL any = FALSE;
  const int count = vertical ? columns_ : rows_;
  for (int i = 0; i < count; ++i) {
    CWnd* other = vertical ? GetPane(row, i, true) : GetPane(i, col, true);
    if (!other || other == pPane) continue;
    any = TRUE;
    if (bDoScroll) other->SendMessage(message, MAKEWPARAM(nScrollCode, 0), 0);
  }
  return any;
}

BOOL AdaptableSplitterWnd::DoScrollBy(CWnd* pPane, SIZE sizeScroll, BOOL bDoScroll) {
  int row = 0, col = 0;
  if (!IsChildPane(pPane, &row, &col)) return FALSE;
  // Each other pane moves to its own position plus the amount.
  BOOL any = FALSE;
  auto scrollAlong = [&](UINT message, int bar, int amount, bool alongRow) {
    if (amount == 0) return;
    const int count = alongRow ? columns_ : rows_;
    for (int i = 0; i < count; ++i) {
      CWnd* other = alongRow ? GetPane(row, i, true) : GetPane(i, col, true);
      if (!other || other == pPane) continue;
      any = TRUE;
      if (!bDoScroll) continue;
      // Positions stop at 0: 30 with an amount of -50 gives -20, which is sent as 0.
      const int pos = ::GetScrollPos(other->m_hWnd, bar) + amount;
      other->SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos < 0 ? 0 : pos)), 0);
    }
  };
  scrollAlong(WM_HSCROLL, SB_HORZ, sizeScroll.cx, false);
  scrollAlong(WM_VSCROLL, SB_VERT, sizeScroll.cy, true);
  return any;
}

// Passes the wheel to each pane that has a scroll style, without regard to where the pointer is.
BOOL AdaptableSplitterWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  BOOL handled = FALSE;
  for (int row = 0; row < rows_; ++row) {
    HWND bar = hasVScroll_ ? ::GetDlgItem(m_hWnd, kFirstVertScrollId + row) : nullptr;
    const int oldPos = bar ? ::GetScrollPos(bar, SB_CTL) : 0;
    for (int col = 0; col < columns_; ++col) {
      CWnd* pane = GetPane(row, col, true);
      if (!pane || (pane->GetStyle() & (WS_VSCROLL | WS_HSCROLL)) == 0) continue;
      handled |= static_cast<BOOL>(
          pane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, static_cast<WORD>(zDelta)), MAKELPARAM(pt.x, pt.y)));
      // Put back between the panes of a row but not after the last column, so a change made there
      // to the shared bar stays.
      if (bar && col + 1 < columns_) ::SetScrollPos(bar, SB_CTL, oldPos, FALSE);
    }
  }
  return handled;
}
