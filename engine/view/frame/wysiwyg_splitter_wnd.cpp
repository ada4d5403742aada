#include "engine/view/frame/wysiwyg_splitter_wnd.h"

#include "engine/view/frame/corvel_frame.h"

IMPLEMENT_DYNAMIC(WysiwygSplitterWnd, CSplitterWnd)

bool WysiwygSplitterWnd::IsHeadPaneShowing() const {
  int current = 0;
  int minimum = 0;
  GetRowInfo(kHeadRow, current, minimum);
  return current != 0 && current >= minimum;
}

void WysiwygSplitterWnd::ShowHeadPane(bool show) {
  int headCurrent = 0;
  int headMinimum = 0;
  GetRowInfo(kHeadRow, headCurrent, headMinimum);
  if (show) {
    SetRowInfo(kHeadRow, savedHeadHeight, headMinimum);
    int designCurrent = 0;
    int designMinimum = 0;
    GetRowInfo(kDesignRow, designCurrent, designMinimum);
    // The design row must keep its minimum after giving up the head's
    // height; else the head stays hidden.
    if (designCurrent - savedHeadHeight >= designMinimum) {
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
  if (GetRowCount() <= kDesignRow || GetColumnCount() == 0) return;
  CSplitterWnd::RecalcLayout();
  int headCurrent = 0;
  int headMinimum = 0;
  int designCurrent = 0;
  int designMinimum = 0;
  GetRowInfo(kHeadRow, headCurrent, headMinimum);
  GetRowInfo(kDesignRow, designCurrent, designMinimum);
  if (headCurrent != 0 && headCurrent >= headMinimum && designCurrent != 0) savedHeadHeight = headCurrent;
  if (headCurrent > savedHeadHeight) SetRowInfo(kHeadRow, savedHeadHeight, headMinimum);
  auto* frame = dynamic_cast<CorvelFrame*>(GetParentFrame());
  if (designCurrent == 0 && lastDesignHeight > 0 && frame && !frame->IsDesignPaneDraggedShut())
    frame->SetDesignPaneDraggedShut(true);
  lastDesignHeight = designCurrent;
}
