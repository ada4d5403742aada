// The toolbar row of a document frame: a plain child window holding the
// frame's toolbars and, last, its information bar, each across the row's
// width at its own height. Hidden bars take no room, and the last bar shown
// draws no bottom border.
#pragma once

#include <vector>

#include "platform/afx/control_bar.h"

inline constexpr UINT kSimpleDockId = 59652;

class SimpleDockWindow : public CWnd {
 public:
  // Visible, clipping its siblings; its text is "Simple Dock".
  BOOL CreateDock(CWnd* frame, UINT id = kSimpleDockId);
  // The row at rect's top-left and width, as tall as its shown bars;
  // answers that height.
  int LayoutBars(const RECT& rect, const std::vector<CControlBar*>& bars);

 protected:
  // The bars cover the row; its own background is never drawn.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
