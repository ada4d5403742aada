/*
 * Divides a window into a grid of panes with draggable bars between them. Each row and column is a
 * track with an ideal, a minimum and a current size; RecalcLayout turns ideals into current sizes
 * and moves the panes, while hit testing and painting read the current sizes. Dragging a bar
 * changes one ideal size and lays out again. CreateStatic must set up the tracks before CreateView
 * fills the cells, and commands the splitter does not handle go on to its parent.
 */
#include "platform/afx/splitter_wnd.h"

#include <algorithm>

#include "platform/afx/view.h"
#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxRows || nCols > kMaxColumns) return FALSE;
  rows_.assign(static_cast<size_t>(nRows), Track{});
  columns_.assign(static_cast<size_t>(nCols), Track{});
  // Made empty: the parent's layout sizes it once its panes exist.
  return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  // A cell takes one pane; a second view for the same cell is refused.
  if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || !pViewClass || GetPane(row, col))
    return FALSE;
  auto* pane = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!pane) return FALSE;
  // The tracks are shared, so the last view created in a row sets its height, and the last in a
  // column its width.
  rows_[static_cast<size_t>(row)].ideal = sizeInit.cy;
  columns_[static_cast<size_t>(col)].ideal = sizeInit.cx;
  CCreateContext context;
  // Copied, so that setting the view class leaves the caller's context unchanged.
  if (pContext) context = *pContext;
  context.m_pNewViewClass = pViewClass;
  // A pane that fails deletes itself through PostNcDestroy.
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, sizeInit.cx, sizeInit.cy}, this,
                    static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
    return FALSE;
  }
  return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
  if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  // Pane IDs count 16 to a row, so an offset of 18 is row 1, column 2.
  const int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
  const int row = id / 16, col = id % 16;
  // The negative test is needed by itself: an offset of -1 divides to row 0 and leaves column -1,
  // which pass the two upper limits.
  if (id < 0 || row >= GetRowCount() || col >= GetColumnCount()) return FALSE;
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return TRUE;
}

// Stores the sizes; the panes move at the next RecalcLayout. A row out of range is ignored.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= GetRowCount()) return;
  rows_[static_cast<size_t>(row)].ideal = cyIdeal;
  rows_[static_cast<size_t>(row)].minimum = cyMin;
}

// Leaves both outputs untouched when the row is out of range, so the caller should set them first.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  if (row < 0 || row >= GetRowCount()) return;
  cyCur = rows_[static_cast<size_t>(row)].current;
  cyMin = rows_[static_cast<size_t>(row)].minimum;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= GetColumnCount()) return;
  columns_[static_cast<size_t>(col)].ideal = cxIdeal;
  columns_[static_cast<size_t>(col)].minimum = cxMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  if (col < 0 || col >= GetColumnCount()) return;
  cxCur = columns_[static_cast<size_t>(col)].current;
  cxMin = columns_[static_cast<size_t>(col)].minimum;
}

namespace {

// Gives each track its ideal size in order, the last what is left; a track
// below its minimum is closed (0).
void Distribute(std::vector<int>& sizes, const std::vector<int>& ideals, const std::vector<int>& minimums, int total,
                int bar) {
  // The bars are taken off first, and ideals must not be empty. With a total of 300, one 4-wide
  // bar and a first ideal of 100, the tracks get 100 and 196. A first minimum of 120 closes that
  // track instead, and the last gets 296.
  int left = total - bar * static_cast<int>(ideals.size() - 1);
  for (size_t i = 0; i < ideals.size(); ++i) {
    int size = i + 1 == ideals.size() ? left : std::min(ideals[i], left);
    if (size < minimums[i]) size = 0;
    // A window narrower than its bars makes the remainder negative; sizes still stop at 0.
    sizes[i] = std::max(0, size);
    left = std::max(0, left - sizes[i]);
  }
}

}  // namespace

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || rows_.empty()) return;
  RECT client{};
  GetClientRect(&client);
  std::vector<int> ideals, minimums, sizes(columns_.size());
  for (const Track& t : columns_) {
    ideals.push_back(t.ideal);
    minimums.push_back(t.minimum);
  }
  Distribute(sizes, ideals, minimums, client.right, m_cxSplitter);
  for (size_t i = 0; i < columns_.size(); ++i) columns_[i].current = sizes[i];
  ideals.clear();
  minimums.clear();
  // Sized for the columns until now, so it is set anew to hold one size for each row.
  sizes.assign(rows_.size(), 0);
  for (const Track& t : rows_) {
    ideals.push_back(t.ideal);
    minimums.push_back(t.minimum);
  }
  Distribute(sizes, ideals, minimums, client.bottom, m_cySplitter);
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].current = sizes[i];
  int y = 0;
  for (int row = 0; row < GetRowCount(); ++row) {
    int x = 0;
    const int height = rows_[static_cast<size_t>(row)].current;
    for (int col = 0; col < GetColumnCount(); ++col) {
      const int width = columns_[static_cast<size_t>(col)].current;
      if (CWnd* pane = GetPane(row, col)) {
        pane->MoveWindow(x, y, width, height);
        // Shown without being activated, so a layout does not take the activation from another
        // window. A pane in a closed track is hidden.
        pane->ShowWindow(width > 0 && height > 0 ? SW_SHOWNA : SW_HIDE);
      }
      // The bar keeps its place even beside a closed track, so the track can be dragged open
      // again.
      x += width + m_cxSplitter;
    }
    y += height + m_cySplitter;
  }
  Invalidate();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* frame = GetParentFrame();
  CWnd* view = frame ? reinterpret_cast<CWnd*>(frame->GetActiveView()) : nullptr;
  // The frame's active view wins when it is a pane here; otherwise the window with the focus is
  // tried. Row and column are written only when one of them is a pane.
  if (!view || !IsChildPane(view, pRow, pCol)) {
    CWnd* focus = CWnd::GetFocus();
    if (!focus || !IsChildPane(focus, pRow, pCol)) return nullptr;
    return focus;
  }
  return view;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  // The row and column count only when no window is given.
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  if (CFrameWnd* frame = GetParentFrame()) {
    // A view is activated through the frame, so that GetActivePane finds it there; other panes
    // just get the focus.
    if (auto* view = dynamic_cast<CView*>(pane)) {
      frame->SetActiveView(view);
      return;
    }
  }
  pane->SetFocus();
}

// Walks the tracks as RecalcLayout places them, so the two must stay in step. After a 100-wide
// column, a 4-wide bar covers x 100 to 103. Column bars are tested first, so a crossing counts as
// a column bar. On a miss the outputs are left alone.
bool CSplitterWnd::HitBar(CPoint point, bool& horizontal, int& index) const {
  int x = 0;
  for (int col = 0; col + 1 < GetColumnCount(); ++col) {
    x += columns_[static_cast<size_t>(col)].current;
    if (point.x >= x && point.x < x + m_cxSplitter) {
      horizontal = false;
      index = col;
      return true;
    }
    x += m_cxSplitter;
  }
  int y = 0;
  for (int row = 0; row + 1 < GetRowCount(); ++row) {
    y += rows_[static_cast<size_t>(row)].current;
    if (point.y >= y && point.y < y + m_cySplitter) {
      horizontal = true;
      index = row;
      return true;
    }
    y += m_cySplitter;
  }
  return false;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  bool horizontal = false;
  int index = -1;
  if (!HitBar(point, horizontal, index)) return CWnd::OnLButtonDown(nFlags, point);
  tracking_ = true;
  trackingRow_ = horizontal;
  trackIndex_ = index;
  trackStart_ = horizontal ? point.y : point.x;
  // The drag starts from the size on screen, as the ideal may differ from what the layout gave.
  trackOrigin_ = horizontal ? rows_[static_cast<size_t>(index)].current : columns_[static_cast<size_t>(index)].current;
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!tracking_) return CWnd::OnMouseMove(nFlags, point);
  // The track before the bar follows the mouse; the one after gives way.
  const int moved = (trackingRow_ ? point.y : point.x) - trackStart_;
  Track& track = trackingRow_ ? rows_[static_cast<size_t>(trackIndex_)] : columns_[static_cast<size_t>(trackIndex_)];
  // With a start size of 120, a press at x 122 and the mouse at 92, the ideal becomes 90. If the
  // minimum is 100, the layout closes the track, and dragging back opens it.
  track.ideal = std::max(0, trackOrigin_ + moved);
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!tracking_) return CWnd::OnLButtonUp(nFlags, point);
  // The last position is applied while tracking_ is still set; after that the move would go to the
  // base class.
  OnMouseMove(nFlags, point);
  tracking_ = false;
  ::ReleaseCapture();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The message carries no position, so the pointer is asked for and converted.
  POINT at{};
  ::GetCursorPos(&at);
  ScreenToClient(&at);
  bool horizontal = false;
  int index = -1;
  if (nHitTest == HTCLIENT && (tracking_ || HitBar(CPoint(at.x, at.y), horizontal, index))) {
    // During a drag the bar being dragged decides the cursor, even when the pointer has left it.
    const bool rows = tracking_ ? trackingRow_ : horizontal;
    ::SetCursor(::LoadCursorW(nullptr, rows ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Controls in the panes send commands to their parent, the splitter; passing them up lets the
// frame answer. A nonzero reply counts as handled.
BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  CWnd* parent = GetParent();
  return parent && parent->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CWnd* parent = GetParent();
  if (!parent) return FALSE;
  *pResult = parent->SendMessage(WM_NOTIFY, wParam, lParam);
  // Reports the notification as handled whenever there is a parent, with the parent's reply as the
  // result, so pResult must not be null.
  return TRUE;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect) {
  // Without a device context the area is marked for repainting and drawn later by OnPaint.
  if (!pDC) {
    InvalidateRect(&rect);
    return;
  }
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_3DFACE));
  if (nType == splitBorder) pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
}

// The last two arguments are the far edges of the bars, not a width and height.
void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {
  int x = m_cxBorder;
  for (int col = 0; col + 1 < GetColumnCount(); ++col) {
    x += columns_[static_cast<size_t>(col)].current;
    OnDrawSplitter(pDC, splitBar, RECT{x, m_cyBorder, x + m_cxSplitter, cyInside});
    x += m_cxSplitter;
  }
  int y = m_cyBorder;
  for (int row = 0; row + 1 < GetRowCount(); ++row) {
    y += rows_[static_cast<size_t>(row)].current;
    OnDrawSplitter(pDC, splitBar, RECT{m_cxBorder, y, cxInside, y + m_cySplitter});
    y += m_cySplitter;
  }
}

void CSplitterWnd::OnPaint() {
  // Constructing the paint context also validates the update region; without it WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  DrawAllSplitBars(&dc, client.right - m_cxBorder, client.bottom - m_cyBorder);
}
