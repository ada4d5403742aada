/*
 * Gives feedback while something is dragged over either of the two trees. TrackDragOver reads the
 * drag's window and point from the tree kit, then highlights the row under the pointer, sets the
 * cursor over the partner tree and passes the row to HoverRow of the tree concerned. HoverRow
 * opens a closed folder after a delay and remembers its key, so that CloseAutoOpened can fold it
 * once the drag is elsewhere. ResetDragHover forgets the hover state of both trees, and
 * ClearDropHighlight removes the last mark.
 */
#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/base/time/clock.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/cursor.h"
#include "siteviews/files/site_file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {
constexpr DWORD kSiteDragBlinkMilliseconds = 60;
constexpr UINT kSiteDropAllowedCursor = 32603;
constexpr UINT kSiteDropRefusedCursor = 32600;
}  // namespace

void ShowDropHighlight(HWND tree, int row) {
  // Turning a row off clears only when it is the highlighted one; marking
  // none clears whichever is.
  if (tree) ::SendMessageW(tree, kTreeKitDropHighlight, static_cast<WPARAM>(row), 1);
}

void CSiteFileView::GetDragState(TreeKitDragInfo& out) {
  // Cleared first so that a tree without a window reports no drag window, which TrackDragOver
  // treats as being over neither tree.
  out = TreeKitDragInfo{};
  if (Tree()->m_hWnd) Tree()->SendMessage(kTreeKitDragInfo, 0, reinterpret_cast<LPARAM>(&out));
}

CSiteFileView::RowsArea CSiteFileView::ShownRowsArea() {
  CSftTree* tree = Tree();
  // Stays all zero when there is no first row, and TrackDragOver then refuses the drop, as no y is
  // both >= 0 and < 0.
  RowsArea area;
  RECT client{};
  tree->GetClientRect(&client);
  const int first = static_cast<int>(tree->SendMessage(kTreeKitGetFirstVisible));
  RECT row{};
  if (first < 0 || !tree->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&row)))
    return area;
  area.top = row.top;
  area.rowHeight = row.bottom - row.top;
  area.bottom = area.top;
  // Assumes the first row's height for the rest and skips rows inside closed folders. With top 18,
  // height 20 and a client bottom of 100, three rows end at 78; ten rows stop the count at 118,
  // which is cut to 100.
  for (int i = first; i < tree->GetCount() && area.bottom < client.bottom; ++i)
    if (tree->IsShown(i)) area.bottom += area.rowHeight;
  area.bottom = std::min(area.bottom, client.bottom);
  return area;
}

std::vector<int> CSiteFileView::AutoOpened() {
  std::vector<int> rows;
  for (const CString& key : autoOpened_)
    if (const int row = FindItemByKey(0, key); row >= 0) rows.push_back(row);
  return rows;
}

// Runs backwards so that a folder opened inside another folds first. The IsExpanded test matters
// because ToggleExpand would open a folder that is already closed.
void CSiteFileView::CloseAutoOpened() {
  // Keys, not row numbers: opening a folder above moves the rows below it.
  for (auto it = autoOpened_.rbegin(); it != autoOpened_.rend(); ++it)
    if (const int row = FindItemByKey(0, *it); row >= 0 && Tree()->IsExpanded(row)) ToggleExpand(row, FALSE, FALSE);
  autoOpened_.clear();
}

void CSiteFileView::BlinkRow(int row) {
  RECT rect{};
  Tree()->SendMessage(kTreeKitGetRowRect, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  CClientDC dc(Tree());
  // The count must be even, since two inversions restore the pixels. The four waits hold up the
  // thread for about 240 ms.
  for (int blink = 0; blink < 4; ++blink) {
    dc.InvertRect(&rect);
    ::Sleep(kSiteDragBlinkMilliseconds);
  }
}

void CSiteFileView::HoverRow(int row, DWORD now) {
  if (row != hoverRow_) {
    hoverRow_ = row;
    hoverSince_ = now;
    return;
  }
  const SiteTreeItem* item = ItemOf(row);
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 512
  // ms, past the 480 ms delay.
  if (now - hoverSince_ <= kDragOpenMilliseconds || !item || !item->isFolder || Tree()->IsExpanded(row)) return;
  autoOpened_.push_back(item->Key());
  BlinkRow(row);
  ToggleExpand(row, FALSE, FALSE);
}

void CSiteFileView::TrackDragOver() {
  // Blinking and opening a folder happen inside this call, so a nested drag callback must be
  // turned away. Nothing may return between setting the flag and clearing it at the end.
  if (trackingDrag_) return;
  trackingDrag_ = true;
  SiteOperationScope guard;
  if (guard.Entered()) {
    TreeKitDragInfo drag{};
    GetDragState(drag);
    const DWORD now = static_cast<DWORD>(pl::Clock::TickMilliseconds());
    CSftTree* tree = Tree();
    CSftTree* partnerTree = partner_ ? partner_->Tree() : nullptr;
    if (drag.window && drag.window == tree->m_hWnd) {
      if (dropTargetTree_ && dropTargetTree_ != tree->m_hWnd) ShowDropHighlight(dropTargetTree_, -1);
      dropTargetTree_ = tree->m_hWnd;
      POINT at = drag.point;
      tree->ScreenToClient(&at);
      const int row = tree->ItemAtPoint(at);
      ShowDropHighlight(tree->m_hWnd, row);
      if (row >= 0) HoverRow(row, now);
      if (partner_) partner_->CloseAutoOpened();
    } else if (partnerTree && drag.window && drag.window == partnerTree->m_hWnd) {
      if (dropTargetTree_ && dropTargetTree_ != partnerTree->m_hWnd) ShowDropHighlight(dropTargetTree_, -1);
      POINT at = drag.point;
      partnerTree->ScreenToClient(&at);
      // Kept from before the snapping below, for the allowed test. With rows from 18 to 78, a
      // pointer at 10 is moved to 20 and finds a row, but 10 < 18 still refuses the drop.
      const LONG reportedY = at.y;
      int row = partnerTree->ItemAtPoint(at);
      const RowsArea rows = partner_->ShownRowsArea();
      const LONG half = rows.rowHeight / 2;
      if (row < 0 && at.y < rows.top + half) {
        if (at.y < rows.top) at.y = rows.top + 2;
        row = partnerTree->ItemAtPoint(at);
      } else if (row < 0 && at.y > rows.bottom - half) {
        if (at.y > rows.bottom) at.y = rows.bottom - 1;
        row = partnerTree->ItemAtPoint(at);
      }
      const bool allowed =
          row >= 0 && row < partnerTree->GetCount() && reportedY >= rows.top && reportedY < rows.bottom;
      const HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(),
                                           MAKEINTRESOURCEW(allowed ? kSiteDropAllowedCursor : kSiteDropRefusedCursor));
      if (cursor) ::SetCursor(cursor);
      ShowDropHighlight(partnerTree->m_hWnd, allowed ? row : -1);
      if (allowed) partner_->HoverRow(row, now);
      dropTargetTree_ = partnerTree->m_hWnd;
      CloseAutoOpened();
    } else {
      if (partner_) partner_->CloseAutoOpened();
      CloseAutoOpened();
    }
  }
  trackingDrag_ = false;
}

void CSiteFileView::ClearDropHighlight() {
  SiteOperationScope guard;
  // When the guard refuses, dropTargetTree_ is kept, so a later call can still clear the mark.
  if (!guard.Entered() || !dropTargetTree_) return;
  ShowDropHighlight(dropTargetTree_, -1);
  dropTargetTree_ = nullptr;
}

void CSiteFileView::ResetDragHover() {
  if (partner_) {
    partner_->hoverRow_ = -1;
    partner_->hoverSince_ = 0;
    partner_->autoOpened_.clear();
  }
  hoverRow_ = -1;
  hoverSince_ = 0;
  // Emptied without folding, so folders the drag opened stay open. This must come before
  // TrackDragOver, which would otherwise fold them.
  autoOpened_.clear();
  TrackDragOver();
}
