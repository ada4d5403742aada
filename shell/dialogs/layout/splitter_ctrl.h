// A draggable bar that stands on a "splitter" marker of a laid-out window.
// The drag is bounded by the nearest anchor, splitter or splitter block on
// either side (else the client border); every move is reported to the
// layout, which re-lays the window out so the page follows the bar.
#pragma once

#include "platform/afx/wnd.h"

class SplitterCallback {
 public:
  virtual ~SplitterCallback() = default;
  // marker: the splitter marker moved; ratio: its new near edge as a part
  // of the client extent; apply: the edges that follow it take the ratio.
  virtual void SplitterMoved(HWND marker, float ratio, bool apply) = 0;
};

class CSplitterCtrl : public CWnd {
 public:
  CSplitterCtrl(SplitterCallback* callback, HWND marker);

  // Makes the bar on the marker's rectangle and hides the marker.
  BOOL CreateOnMarker();
  // The nearest bounding controls on either side, within the whole client
  // extent of the laid-out window.
  void FindNeighbours();
  // p in the parent's client coordinates, on the bar's moving axis.
  void MoveTo(int p);

  HWND Marker() const { return marker_; }
  bool IsVertical() const { return vertical_; }
  HWND PrevNeighbour() const { return prevNeighbour_; }
  HWND NextNeighbour() const { return nextNeighbour_; }

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnPaint() override;

 private:
  // A point of the bar's client area, on the moving axis, in the parent's.
  int ToParent(CPoint point) const;

  bool dragging_ = false;
  SplitterCallback* callback_;
  HWND marker_;
  HCURSOR cursor_ = nullptr;
  bool vertical_ = false;
  HWND prevNeighbour_ = nullptr;
  HWND nextNeighbour_ = nullptr;

  DECLARE_MESSAGE_MAP()
};
