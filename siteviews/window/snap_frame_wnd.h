// A top-level frame that snaps to the monitor's work area and the
// program's other windows while it is moved or sized, through the snapping
// the document frames use. A move follows the cursor from where it began,
// so that a snap on the way never shifts the cursor's place on the caption.
#pragma once

#include <climits>

#include "platform/afx/frame_wnd.h"

class SnapFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(SnapFrameWnd)

 public:
  SnapFrameWnd() = default;

  // INT_MAX each while no move is in progress.
  int dragStartX = INT_MAX;
  int dragStartY = INT_MAX;
  RECT dragStartRect = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};

 protected:
  LRESULT OnSysCommand(WPARAM command, LPARAM point);
  LRESULT OnNcLButtonDown(WPARAM hit, LPARAM point);
  LRESULT OnMoving(WPARAM edge, LPARAM rect);
  LRESULT OnSizing(WPARAM edge, LPARAM rect);
  LRESULT OnExitSizeMove(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};
