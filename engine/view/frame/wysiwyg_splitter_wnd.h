// The editing view area of a document frame in two rows: the page's head
// on top, the design view below. The head pane can be hidden and comes
// back at the height it last had while both rows showed; the frame hears
// when the user drags the design pane shut. While either row is closed
// the rows meet without a gap and no bar shows between them.
#pragma once

#include "engine/view/frame/corvel_frame_splitter_wnd.h"

class WysiwygSplitterWnd : public CorvelFrameSplitterWnd {
  DECLARE_DYNAMIC(WysiwygSplitterWnd)

 public:
  static constexpr int kHeadRow = 0;
  static constexpr int kDesignRow = 1;
  static constexpr int kPaneGap = 7;
  static constexpr int kPaneBorder = 2;

  WysiwygSplitterWnd();

  void ShowHeadPane(bool show);
  // The head row shows: its height is not 0 and not below its minimum.
  bool IsHeadPaneShowing() const;
  // Places the panes first, then keeps the head's remembered height.
  void RecalcLayout() override;
  // Sizes the rows and columns and moves the panes that moved, all at once.
  void LayoutPanes();

  int savedHeadHeight = 0;
  int lastDesignHeight = 0;

 protected:
  void OnDrawSplitter(CDC* pDC, ESplitType nType, const RECT& rect) override;
};
