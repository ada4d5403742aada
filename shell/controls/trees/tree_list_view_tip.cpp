// The hover tip of tree-list views: a cell's whole text drawn over the
// window when the cell cuts it off, watched every 500 ms until the cursor
// leaves the tree.
#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {
constexpr UINT_PTR kTipTimer = 2001;
constexpr UINT kTipWatch = 500;             // ms
constexpr int kTipEdgeRoom = 16;            // at the tree's right and bottom
constexpr int kTipMargin = 4;               // from the window's edges
constexpr COLORREF kTipFrame = 0x02000000;  // palette-relative black
}  // namespace

void CTreeListView::OnHover() {
  if (!tree_->m_hWnd) return;
  POINT at{};
  ::GetCursorPos(&at);
  tree_->ScreenToClient(&at);
  const int item = tree_->ItemAtPoint(at);
  int column = -1;
  RECT cell{};
  const int columns = static_cast<int>(tree_->SendMessage(kTreeKitColumns));
  for (int c = 0; item >= 0 && c < columns; ++c) {
    RECT r{c, 0, 0, 0};
    if (tree_->SendMessage(kTreeKitCellRect, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)) &&
        ::PtInRect(&r, at)) {
      column = c;
      cell = r;
      break;
    }
  }
  const bool wanted = !editor_ && column >= 0;
  if (item == tipItem_ && column == tipColumn_ && wanted) return;
  const bool changed = item != tipItem_ || column != tipColumn_;
  HideTip();
  tipItem_ = wanted ? item : -1;
  tipColumn_ = wanted ? column : -1;
  if (!changed) return;
  const bool dragging = dragItem_ >= 0 && IsKeyDown(VK_LBUTTON);
  if (dragging || item < 0 || column < 0 || !wanted)
    NoTip();
  else
    ShowTip(item, column, cell);
}

void CTreeListView::ShowTip(int item, int column, const RECT& cell) {
  if (!ShowsTips()) return;
  CWnd* top = GetTopLevelParent();
  if (!top) top = this;
  const CString text = TextOf(item, column);
  if (text.IsEmpty()) {
    tipItem_ = tipColumn_ = -1;
    return;
  }
  CClientDC dc(top);
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(tree_->SendMessage(WM_GETFONT));
  const HGDIOBJ oldFont = font ? dc.SelectObject(font) : nullptr;
  RECT measure{0, 0, 0, 0};
  dc.DrawText(text, text.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int width = measure.right - measure.left, height = measure.bottom - measure.top;
  // Wholly readable in place: no tip.
  RECT room{};
  tree_->GetClientRect(&room);
  room.right -= kTipEdgeRoom;
  room.bottom -= kTipEdgeRoom;
  const RECT inTree{cell.left, cell.top + 1, cell.left + width, cell.top + 1 + height};
  RECT inside{};
  ::IntersectRect(&inside, &inTree, &room);
  if (cell.right - cell.left >= width && ::EqualRect(&inside, &inTree)) {
    if (oldFont) dc.SelectObject(oldFont);
    tipItem_ = tipColumn_ = -1;
    return;
  }
  POINT corner{inTree.left, inTree.top};
  tree_->ClientToScreen(&corner);
  top->ScreenToClient(&corner);
  RECT textRect{corner.x, corner.y, corner.x + width + 1, corner.y + height + 1};
  RECT frame = textRect;
  ::InflateRect(&frame, 2, 2);
  ::OffsetRect(&frame, 1, 1);
  RECT client{};
  top->GetClientRect(&client);
  auto shift = [&](int dx, int dy) {
    ::OffsetRect(&frame, dx, dy);
    ::OffsetRect(&textRect, dx, dy);
  };
  if (frame.left < client.left) shift(client.left + kTipMargin - frame.left, 0);
  if (frame.right > client.right) shift(client.right - kTipMargin - frame.right, 0);
  if (frame.top < client.top) shift(0, client.top + kTipMargin - frame.top);
  if (frame.bottom > client.bottom) shift(0, client.bottom - kTipMargin - frame.bottom);
  tipRect_ = frame;
  tipShown_ = true;
  SetTimer(kTipTimer, kTipWatch, nullptr);
  const bool selected = tree_->IsSelected(item) != 0;
  const COLORREF ink = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : dc.GetTextColor();
  const COLORREF paper = selected ? GetSysColor(COLOR_HIGHLIGHT) : dc.GetBkColor();
  const COLORREF oldInk = dc.SetTextColor(ink), oldPaper = dc.SetBkColor(paper);
  const int oldMode = dc.SetBkMode(OPAQUE);
  dc.FillSolidRect(&frame, paper);
  CBrush border(kTipFrame);
  dc.FrameRect(&frame, &border);
  ::OffsetRect(&textRect, 2, 1);
  dc.DrawText(text, text.GetLength(), &textRect, DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(oldInk);
  dc.SetBkColor(oldPaper);
  dc.SetBkMode(oldMode);
  if (oldFont) dc.SelectObject(oldFont);
}

bool CTreeListView::HideTip() {
  const bool shown = tipShown_;
  tipShown_ = false;
  KillTimer(kTipTimer);
  CWnd* top = GetTopLevelParent();
  if (!top) top = this;
  if (shown && top->m_hWnd) {
    top->InvalidateRect(&tipRect_, TRUE);
    top->UpdateWindow();
  }
  tipItem_ = -1;
  return shown;
}

void CTreeListView::OnTimer(UINT_PTR id) {
  if (id != kTipTimer) {
    CView::OnTimer(id);
    return;
  }
  POINT at{};
  ::GetCursorPos(&at);
  tree_->ScreenToClient(&at);
  RECT client{};
  tree_->GetClientRect(&client);
  if (!::PtInRect(&client, at)) HideTip();
}
