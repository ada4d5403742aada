// Hit testing, the split cursors, dragging bars by mouse and keyboard, and
// drawing the bars, borders and trackers.
#include <algorithm>

#include "platform/afx/window_dc.h"
#include "platform/gdi/afxgdi.h"
#include "platform/gdi/sys_colors.h"
#include "platform/gdi/wingdi.h"
#include "platform/res/resource_library.h"
#include "platform/win/input/activation.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/window_input.h"
#include "platform/win/paint/rect.h"
#include "platform/win/paint/window_paint.h"
#include "shell/controls/splitters/adaptable_splitter_wnd.h"

namespace {

enum class SplitCursorKind { None, Rows, Columns, Both };

// The ranges leave 15 bars for each axis and 15 times 15 crossings, 301 to 525, and must agree
// with BarsOfHit.
SplitCursorKind CursorKindOfHit(int ht) {
  if (ht == AdaptableSplitterWnd::kHitVertBox || (ht >= 101 && ht <= 115)) return SplitCursorKind::Rows;
  if (ht == AdaptableSplitterWnd::kHitHorzBox || (ht >= 201 && ht <= 215)) return SplitCursorKind::Columns;
  if (ht == AdaptableSplitterWnd::kHitBothBoxes || (ht >= 301 && ht <= 525)) return SplitCursorKind::Both;
  return SplitCursorKind::None;
}

// The bar a hit code drags: row index (or -1) and column index (or -1).
void BarsOfHit(int ht, int& row, int& col) {
  row = col = -1;
  if (ht >= 101 && ht <= 115) row = ht - 101;
  if (ht >= 201 && ht <= 215) col = ht - 201;
  // Crossings are numbered row by row, 15 to a row: 340 is 39 past the first, so row 2 and column
  // 9.
  if (ht >= 301 && ht <= 525) {
    row = (ht - 301) / 15;
    col = (ht - 301) % 15;
  }
}

}  // namespace

// Adds up the track sizes left by the last RecalcLayout. With inside.top at 2, a first row of 100
// and a gap of 7, y from 102 to 108 hits row bar 0. The last row and column have no bar after
// them.
int AdaptableSplitterWnd::HitTest(CPoint pt) const {
  if (!m_hWnd) return kHitNothing;
  RECT inside{};
  GetInsideRect(inside);
  if (pt.x < inside.left || pt.y < inside.top || pt.x >= inside.right || pt.y >= inside.bottom) return kHitNothing;
  int row = -1;
  for (int r = 0, y = inside.top; r + 1 < rows_; ++r) {
    y += rowInfo_[static_cast<size_t>(r)].current;
    if (pt.y >= y && pt.y < y + m_cySplitterGap) {
      row = r;
      break;
    }
    y += m_cySplitterGap;
  }
  int col = -1;
  for (int c = 0, x = inside.left; c + 1 < columns_; ++c) {
    x += columnInfo_[static_cast<size_t>(c)].current;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) {
      col = c;
      break;
    }
    x += m_cxSplitterGap;
  }
  // Tested first, or a crossing would pass for a row bar. The sum is the code that BarsOfHit takes
  // apart, so the two must change together.
  if (row >= 0 && col >= 0) return kHitCrossingFirst + 15 * row + col;
  if (row >= 0) return kHitRowBarFirst + row;
  if (col >= 0) return kHitColumnBarFirst + col;
  return kHitNothing;
}

// A single bar gives the whole strip across the inside rectangle, a crossing the small area where
// the bars meet, and a code without a bar an empty rectangle.
void AdaptableSplitterWnd::GetHitRect(int ht, RECT& rect) const {
  rect = RECT{};
  int row = -1, col = -1;
  BarsOfHit(ht, row, col);
  if (row < 0 && col < 0) return;
  RECT inside{};
  GetInsideRect(inside);
  rect = inside;
  if (row >= 0) {
    rect.top = RowTop(row) + rowInfo_[static_cast<size_t>(row)].current;
    rect.bottom = rect.top + m_cySplitterGap;
  }
  if (col >= 0) {
    rect.left = ColumnLeft(col) + columnInfo_[static_cast<size_t>(col)].current;
    rect.right = rect.left + m_cxSplitterGap;
  }
}

void AdaptableSplitterWnd::SetSplitCursor(int ht) {
  // Both statics are shared by all splitters and remember the last resource cursor, so moving
  // along a bar does not load it again. A failed load stays null and is tried again on the next
  // call.
  static SplitCursorKind lastKind = SplitCursorKind::None;
  static HCURSOR lastResourceCursor = nullptr;
  const SplitCursorKind kind = AllowsTracking() ? CursorKindOfHit(ht) : SplitCursorKind::None;
  if (kind == SplitCursorKind::None) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return;
  }
  if (kind != lastKind || !lastResourceCursor) {
    const int id = kind == SplitCursorKind::Rows      ? kRowCursorId
                   : kind == SplitCursorKind::Columns ? kColumnCursorId
                                                      : kCrossingCursorId;
    lastResourceCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    lastKind = kind;
  }
  HCURSOR cursor = lastResourceCursor;
  if (!cursor) {
    cursor = ::LoadCursorW(nullptr, kind == SplitCursorKind::Rows      ? IDC_SIZENS
                                    : kind == SplitCursorKind::Columns ? IDC_SIZEWE
                                                                       : IDC_SIZEALL);
  }
  ::SetCursor(cursor);
}

BOOL AdaptableSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == HTCLIENT && pWnd == this && !tracking_) {
    POINT at{};
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    SetSplitCursor(HitTest(CPoint(at)));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Sets up a drag of the bar or crossing behind ht and shows its trackers. It returns without a
// drag for a code that has no bar, when tracking is not allowed or when one already runs, so
// callers test tracking_ afterwards.
void AdaptableSplitterWnd::StartTracking(int ht) {
  int row = -1, col = -1;
  BarsOfHit(ht, row, col);
  if ((row < 0 && col < 0) || !AllowsTracking() || tracking_) return;
  // Asked before SetFocus below, because GetActivePane may go by the focus, which then leaves the
  // pane.
  activeBeforeTracking_ = GetActivePane();
  if (auto* view = dynamic_cast<CView*>(activeBeforeTracking_)) view->OnActivateFrame(WA_INACTIVE, GetParentFrame());
  // While capturing_ is set, OnCaptureChangedMessage does not take the change for a lost drag.
  capturing_ = true;
  SetCapture();
  capturing_ = false;
  SetFocus();
  // Pending painting is done first: painted after the inversion, it would wipe part of a tracker,
  // and the next inversion would draw there instead of erasing.
  UpdateWindow();
  hitTrack_ = ht;
  RECT inside{};
  GetInsideRect(inside);
  // A tracker sits one pixel into the gap, past the pane's edge.
  if (row >= 0) {
    const int top = RowTop(row) + rowInfo_[static_cast<size_t>(row)].current + 1;
    tracker_ = RECT{inside.left, top, inside.right, top + m_cySplitter};
    // The bar may go no higher than its own row's top and no lower than where the tracker still
    // fits inside. The rows below it do not limit it.
    trackLimit_.top = RowTop(row);
    trackLimit_.bottom = inside.bottom - m_cySplitter;
  }
  if (col >= 0) {
    const int left = ColumnLeft(col) + columnInfo_[static_cast<size_t>(col)].current + 1;
    // In a crossing drag tracker_ is the row bar and tracker2_ the column bar; in a plain column
    // drag tracker_ holds the column bar.
    RECT& columnTracker = row >= 0 ? tracker2_ : tracker_;
    columnTracker = RECT{left, inside.top, left + m_cxSplitter, inside.bottom};
    trackLimit_.left = ColumnLeft(col);
    trackLimit_.right = inside.right - m_cxSplitter;
  }
  tracking2_ = row >= 0 && col >= 0;
  tracking_ = true;
  OnInvertTracker(tracker_);
  if (tracking2_) OnInvertTracker(tracker2_);
}

// Takes a point in client coordinates and subtracts trackOffset_, the place where the bar was
// gripped. With an offset of 2 and limits of 20 to 300, y 150 puts the top at 148, while y 5 gives
// 3, which is held at 20.
void AdaptableSplitterWnd::MoveTracker(CPoint point) {
  int row = -1, col = -1;
  BarsOfHit(hitTrack_, row, col);
  RECT moved = tracker_;
  RECT moved2 = tracker2_;
  if (row >= 0) {
    // std::clamp needs an upper limit not below the lower one, which std::max ensures when the
    // inside rectangle is too small for the bar.
    const int top = std::clamp(static_cast<int>(point.y - trackOffset_.y), static_cast<int>(trackLimit_.top),
                               static_cast<int>(std::max(trackLimit_.top, trackLimit_.bottom)));
    ::OffsetRect(&moved, 0, top - moved.top);
  }
  if (col >= 0) {
    RECT& target = row >= 0 ? moved2 : moved;
    const int left = std::clamp(static_cast<int>(point.x - trackOffset_.x), static_cast<int>(trackLimit_.left),
                                static_cast<int>(std::max(trackLimit_.left, trackLimit_.right)));
    ::OffsetRect(&target, left - target.left, 0);
  }
  if (::EqualRect(&moved, &tracker_) && (!tracking2_ || ::EqualRect(&moved2, &tracker2_))) return;
  // Inverting the old rectangles again erases them, so this must happen before tracker_ and
  // tracker2_ change.
  OnInvertTracker(tracker_);
  if (tracking2_) OnInvertTracker(tracker2_);
  tracker_ = moved;
  tracker2_ = moved2;
  OnInvertTracker(tracker_);
  if (tracking2_) OnInvertTracker(tracker2_);
}

// Ends a drag; with bAccept the tracker positions become new sizes. The trackers are erased first,
// while their rectangles are still those last drawn.
void AdaptableSplitterWnd::StopTracking(BOOL bAccept) {
  if (!tracking_) return;
  OnInvertTracker(tracker_);
  if (tracking2_) OnInvertTracker(tracker2_);
  // Cleared before the release, so that the capture message it causes cannot stop the drag a
  // second time.
  tracking_ = false;
  if (::GetCapture() == m_hWnd) {
    capturing_ = true;
    ::ReleaseCapture();
    capturing_ = false;
  }
  if (bAccept) {
    int row = -1, col = -1;
    BarsOfHit(hitTrack_, row, col);
    ::OffsetRect(&tracker_, -1, -1);
    ::OffsetRect(&tracker2_, -1, -1);
    // The shift by -1 above undoes the pixel added in StartTracking. With a row top of 2 and a
    // tracker top of 103, 102 is passed on and the size asked for is 100.
    if (row >= 0) TrackRowSize(tracker_.top, row);
    if (col >= 0) TrackColumnSize(row >= 0 ? tracker2_.left : tracker_.left, col);
    RecalcLayout();
  }
  hitTrack_ = kHitNothing;
  tracking2_ = false;
  // The former pane gets activation and focus back after accepting and cancelling alike, as long
  // as it is still a child.
  CWnd* before = activeBeforeTracking_;
  activeBeforeTracking_ = nullptr;
  if (before && IsChildPane(before, nullptr, nullptr)) {
    SetActivePane(-1, -1, before);
    before->SetFocus();
  }
}

// Sets the wished size alone; the shown one follows in RecalcLayout, so RowTop still measures by
// the old layout here.
void AdaptableSplitterWnd::TrackRowSize(int y, int row) {
  if (row < 0 || static_cast<size_t>(row) >= rowInfo_.size()) return;
  Track& track = rowInfo_[static_cast<size_t>(row)];
  track.ideal = TrackedIdealSize(y - RowTop(row), track.minimum);
}

void AdaptableSplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || static_cast<size_t>(col) >= columnInfo_.size()) return;
  Track& track = columnInfo_[static_cast<size_t>(col)];
  track.ideal = TrackedIdealSize(x - ColumnLeft(col), track.minimum);
}

void AdaptableSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (tracking_) return;
  const int ht = HitTest(point);
  if (ht < kHitRowBarFirst || !AllowsTracking()) return CWnd::OnLButtonDown(nFlags, point);
  StartTracking(ht);
  if (!tracking_) return;
  // x is measured from the column bar and y from the row bar, so the bar keeps its place under the
  // pointer instead of jumping to it.
  const RECT& columnTracker = tracking2_ ? tracker2_ : tracker_;
  trackOffset_ = CPoint(point.x - columnTracker.left, point.y - tracker_.top);
}

void AdaptableSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!tracking_) return CWnd::OnLButtonUp(nFlags, point);
  StopTracking(TRUE);
}

void AdaptableSplitterWnd::OnLButtonDblClk(UINT, CPoint) { StopTracking(FALSE); }

void AdaptableSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!tracking_) {
    if (GetCapture() != this) SetSplitCursor(HitTest(point));
    return CWnd::OnMouseMove(nFlags, point);
  }
  MoveTracker(point);
}

// Starts a keyboard drag at the first crossing, or at the first bar when one axis alone has bars.
BOOL AdaptableSplitterWnd::DoKeyboardSplit() {
  int ht = kHitNothing;
  if (rows_ > 1 && columns_ > 1) {
    ht = kHitCrossingFirst;
  } else if (rows_ > 1) {
    ht = kHitRowBarFirst;
  } else if (columns_ > 1) {
    ht = kHitColumnBarFirst;
  }
  // A static splitter has no box left that could split.
  if (ht == kHitNothing) return FALSE;
  StartTracking(ht);
  if (!tracking_) return FALSE;
  const RECT& columnTracker = tracking2_ ? tracker2_ : tracker_;
  // The grip is the tracker's middle: for a bar from 50 to 54 the offset is 2 and the pointer goes
  // to 52, from which MoveTracker gets 50 again.
  trackOffset_ = CPoint((columnTracker.right - columnTracker.left) / 2, (tracker_.bottom - tracker_.top) / 2);
  POINT at{columnTracker.left + trackOffset_.x, tracker_.top + trackOffset_.y};
  ClientToScreen(&at);
  ::SetCursorPos(at.x, at.y);
  return TRUE;
}

// During a drag Return accepts and Escape cancels. Arrows move the bar by 16 pixels, or by 1 with
// Ctrl; an arrow along an axis that is not dragged goes to the base class.
void AdaptableSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!tracking_) return CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  if (nChar == VK_RETURN) return StopTracking(TRUE);
  if (nChar == VK_ESCAPE) return StopTracking(FALSE);
  int row = -1, col = -1;
  BarsOfHit(hitTrack_, row, col);
  const int step = (::GetKeyState(VK_CONTROL) & 0x8000) != 0 ? 1 : 16;
  int dx = 0, dy = 0;
  if (nChar == VK_UP && row >= 0) dy = -step;
  if (nChar == VK_DOWN && row >= 0) dy = step;
  if (nChar == VK_LEFT && col >= 0) dx = -step;
  if (nChar == VK_RIGHT && col >= 0) dx = step;
  if (dx == 0 && dy == 0) return CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
  const RECT& columnTracker = tracking2_ ? tracker2_ : tracker_;
  CPoint point(columnTracker.left + trackOffset_.x + dx, tracker_.top + trackOffset_.y + dy);
  // The pointer is held to the same limits as the bar, shifted by the grip, so that the two stay
  // together.
  if (row >= 0)
    point.y = std::clamp(static_cast<int>(point.y), static_cast<int>(trackLimit_.top + trackOffset_.y),
                         static_cast<int>(std::max(trackLimit_.top, trackLimit_.bottom) + trackOffset_.y));
  if (col >= 0)
    point.x = std::clamp(static_cast<int>(point.x), static_cast<int>(trackLimit_.left + trackOffset_.x),
                         static_cast<int>(std::max(trackLimit_.left, trackLimit_.right) + trackOffset_.x));
  POINT screen = point;
  ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  MoveTracker(point);
}

LRESULT AdaptableSplitterWnd::OnCancelModeMessage(WPARAM, LPARAM) {
  StopTracking(FALSE);
  return Default();
}

LRESULT AdaptableSplitterWnd::OnCaptureChangedMessage(WPARAM, LPARAM lParam) {
  // Losing the capture to another window cancels a drag.
  if (tracking_ && !capturing_ && reinterpret_cast<HWND>(lParam) != m_hWnd) StopTracking(FALSE);
  return Default();
}

// PATINVERT combines the brush with the screen by exclusive or, so one call draws a tracker and
// the same call made again erases it.
void AdaptableSplitterWnd::OnInvertTracker(const RECT& rect) {
  if (!m_hWnd || rect.right <= rect.left || rect.bottom <= rect.top) return;
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  HBRUSH halftone = ::CreateHalftoneBrush();
  HGDIOBJ old = halftone ? ::SelectObject(dc, halftone) : nullptr;
  ::PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
  if (old) ::SelectObject(dc, old);
  if (halftone) ::DeleteObject(halftone);
  ::ReleaseDC(m_hWnd, dc);
}

// Without a device context the area is merely marked for repainting, which is how RecalcLayout
// uses it through DrawAllSplitBars; OnPaint later comes with one.
void AdaptableSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect) {
  if (!pDC) {
    InvalidateRect(&rect);
    return;
  }
  RECT inner = rect;
  switch (nType) {
    case splitBorder:
      // Sunken: a shadow and a dark line above and left, light below and right.
      pDC->Draw3dRect(&inner, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
      ::InflateRect(&inner, -1, -1);
      pDC->Draw3dRect(&inner, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DFACE));
      return;
    case splitBox:
      pDC->Draw3dRect(&inner, ::GetSysColor(COLOR_3DFACE), ::GetSysColor(COLOR_3DDKSHADOW));
      ::InflateRect(&inner, -1, -1);
      pDC->Draw3dRect(&inner, ::GetSysColor(COLOR_3DHIGHLIGHT), ::GetSysColor(COLOR_3DSHADOW));
      ::InflateRect(&inner, -1, -1);
      break;
    case splitBar:
    case splitIntersection: break;
  }
  pDC->FillSolidRect(&inner, ::GetSysColor(COLOR_3DFACE));
}

// cxInside and cyInside are the right and bottom edges, not a width and a height. A bar starts
// m_cxBorderShare or m_cyBorderShare into its gap, which leaves that strip to the border of the
// pane before it.
void AdaptableSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {
  RECT inside{};
  GetInsideRect(inside);
  for (int col = 0; col + 1 < columns_; ++col) {
    const int x = ColumnLeft(col) + columnInfo_[static_cast<size_t>(col)].current + m_cxBorderShare;
    OnDrawSplitter(pDC, splitBar, RECT{x, inside.top, x + m_cxSplitter, cyInside});
  }
  for (int row = 0; row + 1 < rows_; ++row) {
    const int y = RowTop(row) + rowInfo_[static_cast<size_t>(row)].current + m_cyBorderShare;
    OnDrawSplitter(pDC, splitBar, RECT{inside.left, y, cxInside, y + m_cySplitter});
  }
  if (m_cxBorder == 0) return;
  // In the 3-D look each shown pane sits in a sunken border.
  for (int row = 0; row < rows_; ++row) {
    const int cy = rowInfo_[static_cast<size_t>(row)].current;
    for (int col = 0; col < columns_; ++col) {
      const int cx = columnInfo_[static_cast<size_t>(col)].current;
      if (cx <= 0 || cy <= 0) continue;
      RECT border{ColumnLeft(col), RowTop(row), ColumnLeft(col) + cx, RowTop(row) + cy};
      ::InflateRect(&border, m_cxBorder, m_cyBorder);
      OnDrawSplitter(pDC, splitBorder, border);
    }
  }
}

void AdaptableSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  RECT inside{};
  GetInsideRect(inside);
  DrawAllSplitBars(&dc, inside.right, inside.bottom);
}
