/*
 * Lays out a splitter with a head row above a design row and brings a hidden head back at its
 * former height. ShowHeadPane changes the row heights and then runs RecalcLayout, which lets
 * LayoutPanes size the rows and move the panes before it looks at the result. savedHeadHeight and
 * lastDesignHeight carry state from one layout to the next: one is the height a shown head returns
 * to, the other lets the closing of the design row be noticed.
 */
#include "engine/view/frame/wysiwyg_splitter_wnd.h"

#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frame/pane_layout.h"

IMPLEMENT_DYNAMIC(WysiwygSplitterWnd, CorvelFrameSplitterWnd)

WysiwygSplitterWnd::WysiwygSplitterWnd() {
  m_cxBorder = kPaneBorder;
  m_cyBorder = kPaneBorder;
  m_cxSplitterGap = kPaneGap;
  m_cySplitterGap = kPaneGap;
}

bool WysiwygSplitterWnd::IsHeadPaneShowing() const {
  int current = 0;
  int minimum = 0;
  GetRowInfo(kHeadRow, current, minimum);
  return current != 0 && current >= minimum;
}

void WysiwygSplitterWnd::ShowHeadPane(bool show) {
  int headCurrent = 0;
  int headMinimum = 0;
  // Read for the minimum, which SetRowInfo sets along with the height and which must stay as it
  // is.
  GetRowInfo(kHeadRow, headCurrent, headMinimum);
  if (show) {
    SetRowInfo(kHeadRow, savedHeadHeight, headMinimum);
    int designCurrent = 0;
    int designMinimum = 0;
    GetRowInfo(kDesignRow, designCurrent, designMinimum);
    // The design row must keep its minimum after giving up the head's
    // height; else the head stays hidden.
    if (designCurrent - savedHeadHeight >= designMinimum) {
      // With a design row of 300, a remembered head of 100 and a minimum of 50, the design row
      // goes to 200.
      SetRowInfo(kDesignRow, designCurrent - savedHeadHeight, designMinimum);
    } else {
      SetRowInfo(kHeadRow, 0, headMinimum);
    }
  } else {
    SetRowInfo(kHeadRow, 0, headMinimum);
  }
  RecalcLayout();
}

void WysiwygSplitterWnd::RecalcLayout() {
  // The code below reads both rows by index, so it needs at least two of them.
  if (GetRowCount() <= kDesignRow || GetColumnCount() == 0) return;
  LayoutPanes();
  int headCurrent = 0;
  int headMinimum = 0;
  int designCurrent = 0;
  int designMinimum = 0;
  GetRowInfo(kHeadRow, headCurrent, headMinimum);
  GetRowInfo(kDesignRow, designCurrent, designMinimum);
  // A head that fills the splitter because the design row is shut must not become the height to
  // return to.
  if (headCurrent != 0 && headCurrent >= headMinimum && designCurrent != 0) savedHeadHeight = headCurrent;
  if (headCurrent > savedHeadHeight) SetRowInfo(kHeadRow, savedHeadHeight, headMinimum);
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  // Reports the step from open to shut, and not to a frame that already knows.
  if (designCurrent == 0 && lastDesignHeight > 0 && frame && !frame->IsDesignPaneDraggedShut())
    frame->SetDesignPaneDraggedShut(true);
  lastDesignHeight = designCurrent;
}

void WysiwygSplitterWnd::LayoutPanes() {
  std::vector<Track>& rows = RowTracks();
  std::vector<Track>& columns = ColumnTracks();
  if (!m_hWnd || rows.empty() || columns.empty()) return;
  // Decided on the ideals before the distribution may close a row.
  m_cySplitterGap = rows.size() > 1 && rows[0].ideal != 0 && rows[1].ideal != 0 ? kPaneGap : 0;
  RECT inside{};
  GetClientRect(&inside);
  inside.left += m_cxBorder;
  inside.top += m_cyBorder;
  inside.right -= m_cxBorder;
  inside.bottom -= m_cyBorder;
  DistributePaneSizes(columns.data(), GetColumnCount(), inside.right - inside.left, m_cxSplitterGap);
  DistributePaneSizes(rows.data(), GetRowCount(), inside.bottom - inside.top, m_cySplitterGap);
  // A first guess at the number of windows: 2 rows and 1 column give 2 * 3 + 1 = 7.
  HDWP batch = ::BeginDeferWindowPos((GetColumnCount() + 1) * (GetRowCount() + 1) + 1);
  int x = inside.left;
  for (int col = 0; col < GetColumnCount(); ++col) {
    const int width = columns[static_cast<size_t>(col)].current;
    int y = inside.top;
    for (int row = 0; row < GetRowCount(); ++row) {
      const int height = rows[static_cast<size_t>(row)].current;
      if (CWnd* pane = GetPane(row, col, true)) batch = PlaceChildWindow(batch, pane, x, y, width, height);
      y += height + m_cySplitterGap;
    }
    x += width + m_cxSplitterGap;
  }
  if (batch) ::EndDeferWindowPos(batch);
  DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

void WysiwygSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect) {
  // Rows that meet without a gap leave no room for a bar; the other parts are still drawn by the
  // base class.
  if (nType == splitBar && m_cySplitterGap == 0) return;
  CorvelFrameSplitterWnd::OnDrawSplitter(pDC, nType, rect);
}
