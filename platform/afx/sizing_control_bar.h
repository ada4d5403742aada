// A control bar the user sizes by dragging one of its edges. It keeps one
// size per placement (docked along a horizontal side, along a vertical
// side, floating) with a minimum for each; which edges exist is a set of
// bits, and a derived bar says where they lie and what client area is left.
#pragma once

#include "platform/afx/control_bar.h"

// Which edges the bar has; kSizingEdgeShow makes them visible and sizable.
constexpr DWORD kSizingEdgeLeft = 0x01;
constexpr DWORD kSizingEdgeRight = 0x02;
constexpr DWORD kSizingEdgeTop = 0x04;
constexpr DWORD kSizingEdgeBottom = 0x08;
constexpr DWORD kSizingEdgeShow = 0x10;
constexpr DWORD kSizingEdgeAll = 0x0F;

class CSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CSizingControlBar)

 public:
  CSizingControlBar() = default;

  BOOL Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  virtual bool IsHorzDocked() const;
  // The edge of the hit code (HTLEFT, HTRIGHT, HTTOP, HTBOTTOM) in the
  // window rectangle's coordinates; false when the bar has no such edge.
  virtual bool GetEdgeRect(const RECT& window, UINT hit, RECT* edge);
  // Insets a bar rectangle to its client area for the dock side.
  virtual void NcCalcClient(RECT* rect, UINT side);

  // The edge under a screen point, else HTCLIENT.
  UINT EdgeHitTest(POINT screen);
  // Follows the mouse with an edge until the button comes up.
  void StartTracking(UINT hit, POINT screen);
  void StopTracking();
  bool IsTracking() const { return tracking_; }
  // Lays the bar's frame out again at once.
  void RelayoutFrame();

  CSize m_szHorz{200, 200};
  CSize m_szVert{200, 200};
  CSize m_szFloat{200, 200};
  CSize m_szMinHorz{33, 32};
  CSize m_szMinVert{33, 32};
  CSize m_szMinFloat{37, 32};
  UINT m_nDockBarID = 0;
  int m_cxEdge = 5;
  DWORD m_dwEdgeStyle = 0;
  BOOL m_bDragShowContent = TRUE;

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT OnNcCalcSizeBar(WPARAM, LPARAM rect);
  LRESULT OnNcHitTestBar(WPARAM, LPARAM point);
  LRESULT OnNcLButtonDownBar(WPARAM hit, LPARAM point);
  DECLARE_MESSAGE_MAP()

 private:
  void TrackTo(POINT screen);

  bool tracking_ = false;
  UINT trackHit_ = 0;
  POINT trackStart_{0, 0};
  CSize trackStartSize_;
};
