// The hover tip of tree-list views: a cell's whole text in a tool-tip window
// over the cell when the cell cuts it off, watched every 500 ms until the
// cursor leaves the tree.
#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/trees/tree_list_view.h"

namespace {
constexpr UINT_PTR kTipTimer = 2001;
constexpr UINT kTipWatch = 500;   // ms
constexpr int kTipEdgeRoom = 16;  // at the tree's right and bottom
constexpr int kTipMargin = 4;     // from the window's edges
}  // namespace

// Looks up the cell under the cursor and compares it with tipItem_ and tipColumn_, the cell
// handled last, so moving within one cell does no new work.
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
    // The message reads the column number from the left field and then overwrites the rectangle
    // with the cell's own.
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
  // Has to be worked out before HideTip, which sets tipItem_ to -1 and would make the comparison
  // useless.
  const bool changed = item != tipItem_ || column != tipColumn_;
  HideTip();
  tipItem_ = wanted ? item : -1;
  tipColumn_ = wanted ? column : -1;
  // Reached when the cursor moves on over empty space: item and column are still -1, so the status
  // text is not set again.
  if (!changed) return;
  const bool dragging = dragItem_ >= 0 && IsKeyDown(VK_LBUTTON);
  if (dragging || item < 0 || column < 0 || !wanted)
    ShowStatusText();
  else
    ShowTip(item, column, cell);
}

void CTreeListView::ShowTip(int item, int column, const RECT& cell) {
  if (!ShowsTips()) return;
  CWnd* top = GetTopLevelParent();
  if (!top) top = this;
  const CString text = TextOf(item, column);
  if (text.IsEmpty()) {
    // Forgetting the cell makes the next hover over it measure again.
    tipItem_ = tipColumn_ = -1;
    return;
  }
  CClientDC dc(tree_);
  // The text is measured in the tree's own font, or the width would not fit what the cell draws.
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(tree_->SendMessage(WM_GETFONT));
  const HGDIOBJ oldFont = font ? dc.SelectObject(font) : nullptr;
  RECT measure{0, 0, 0, 0};
  dc.DrawText(text, text.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont) dc.SelectObject(oldFont);
  const int width = measure.right - measure.left, height = measure.bottom - measure.top;
  // Wholly readable in place: no tip.
  RECT room{};
  tree_->GetClientRect(&room);
  room.right -= kTipEdgeRoom;
  room.bottom -= kTipEdgeRoom;
  // With a client 300 wide the room ends at 284: a 90-pixel text starting at 200 reaches 290 and
  // gets a tip even if its cell is 100 wide.
  const RECT inTree{cell.left, cell.top + 1, cell.left + width, cell.top + 1 + height};
  RECT inside{};
  ::IntersectRect(&inside, &inTree, &room);
  if (cell.right - cell.left >= width && ::EqualRect(&inside, &inTree)) {
    tipItem_ = tipColumn_ = -1;
    return;
  }
  // Over the cell, kept inside the outermost window.
  POINT corner{inTree.left, inTree.top};
  tree_->ClientToScreen(&corner);
  top->ScreenToClient(&corner);
  // A 50 by 12 text at (10, 20) gives {10, 20, 61, 33}, and {9, 19, 64, 36} after growing by 2 and
  // moving by 1.
  RECT frame{corner.x, corner.y, corner.x + width + 1, corner.y + height + 1};
  ::InflateRect(&frame, 2, 2);
  ::OffsetRect(&frame, 1, 1);
  RECT client{};
  top->GetClientRect(&client);
  if (frame.left < client.left) ::OffsetRect(&frame, client.left + kTipMargin - frame.left, 0);
  // A right edge at 410 in a client 400 wide moves the frame by -14, to 396. This comes after the
  // left check, so the right edge wins when the frame is too wide for both.
  if (frame.right > client.right) ::OffsetRect(&frame, client.right - kTipMargin - frame.right, 0);
  if (frame.top < client.top) ::OffsetRect(&frame, 0, client.top + kTipMargin - frame.top);
  if (frame.bottom > client.bottom) ::OffsetRect(&frame, 0, client.bottom - kTipMargin - frame.bottom);
  tipRect_ = frame;
  POINT at{frame.left, frame.top};
  top->ClientToScreen(&at);
  if (!ShowTipWindow(text, at)) {
    tipItem_ = tipColumn_ = -1;
    return;
  }
  tipShown_ = true;
  SetTimer(kTipTimer, kTipWatch, nullptr);
}

// The tip is a tool-tip window of its own, above every window of the
// program, with one tracking tool placed where the text is to show.
bool CTreeListView::ShowTipWindow(const CString& text, POINT screen) {
  // Created on first use and kept, so its one tool is added just once.
  if (!tipWindow_) {
    tipWindow_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                   nullptr, nullptr, nullptr);
    if (!tipWindow_) return false;
    TTTOOLINFOW tool = TipTool(u"");
    ::SendMessageW(tipWindow_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Text and position are set before the tip is activated, so it appears complete and in place.
  TTTOOLINFOW tool = TipTool(text.GetString());
  ::SendMessageW(tipWindow_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(tipWindow_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
  ::SendMessageW(tipWindow_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  return true;
}

TTTOOLINFOW CTreeListView::TipTool(const char16_t* text) {
  // Window and id together name the tool, so every message must carry the same pair. The text is
  // only pointed to and must outlive the call that uses the structure.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = m_hWnd;
  tool.uId = 1;
  tool.lpszText = const_cast<LPWSTR>(text);
  return tool;
}

// Can be called with no tip up; the answer tells whether there was one.
bool CTreeListView::HideTip() {
  const bool shown = tipShown_;
  tipShown_ = false;
  KillTimer(kTipTimer);
  if (shown && tipWindow_) {
    TTTOOLINFOW tool = TipTool(u"");
    ::SendMessageW(tipWindow_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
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
  // Moves inside the tree are left to OnHover; the timer keeps running until HideTip stops it.
  if (!::PtInRect(&client, at)) HideTip();
}
