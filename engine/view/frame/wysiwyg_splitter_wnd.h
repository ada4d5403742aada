// The editing view area of a document frame in two rows: the page's head
// on top, the design view below. The head pane can be hidden and comes
// back at the height it last had while both rows showed; the frame hears
// when the user drags the design pane shut.
#pragma once

#include "platform/afx/splitter_wnd.h"

class WysiwygSplitterWnd : public CSplitterWnd {
  DECLARE_DYNAMIC(WysiwygSplitterWnd)

 public:
  static constexpr int kHeadRow = 0;
  static constexpr int kDesignRow = 1;

  void ShowHeadPane(bool show);
  // The head row shows: its height is not 0 and not below its minimum.
  bool IsHeadPaneShowing() const;
  void RecalcLayout() override;

  int savedHeadHeight = 0;
  int lastDesignHeight = 0;
};
