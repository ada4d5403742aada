// CScrollView32: the base of the program's scrolling views. Document sizes
// are 32-bit and may pass the 32767 positions a scroll bar holds, so each
// axis keeps a scale between document pixels and bar positions; painting
// hands the scroll position to the DC as its 32-bit origin instead of moving
// the viewport; and each axis's bar is never shown, always shown or shown
// when needed (the bar mode).
#pragma once

#include "foundation/drawing/dc32.h"
#include "platform/afx/view.h"
#include "platform/win/paint/scroll_bar.h"

class CScrollView32 : public CView {
  DECLARE_DYNAMIC(CScrollView32)

 public:
  enum BarMode { kBarNever = 0, kBarAlways = 1, kBarWhenNeeded = 2 };

  CScrollView32();

  SIZE GetTotalLogicalSize() const { return m_totalLog; }
  // In bar units: the range's maximum less (page - 1), not below 0.
  int GetScrollLimit(int bar) const;
  // Width of a vertical and height of a horizontal bar, as the layout
  // counts them; 0 for an axis whose bar is a separate control.
  void GetScrollBarSizes(SIZE& sizeSb) const;
  // The client size with any shown bar's room added back; true when both
  // bars would fit.
  BOOL GetTrueClientSize(SIZE& size, SIZE& sizeSb) const;
  // In document pixels.
  POINT GetDeviceScrollPosition() const;
  POINT GetScrollPosition() const { return GetDeviceScrollPosition(); }
  void ScrollToDevicePosition(POINT pt);
  // Clamped to the scroll limits.
  void ScrollToPosition(POINT pt);
  void UpdateBars();
  // Answers the previous mode.
  int SetBarMode(int mode);
  int GetBarMode() const { return m_barMode; }
  void SetCentering(bool centre) { m_bCenter = centre; }
  double GetScale(int bar) const { return bar == SB_VERT ? m_scaleY : m_scaleX; }

  void ClientToDocPoints(POINT* points, int count) const;
  void DocToClientPoints(POINT* points, int count) const;
  void ClientToDocRect(RECT& rect) const;
  BOOL GetCursorPosDoc(POINT& pt) const;
  void SetCaretPosDoc(int x, int y) const;
  // Null: the whole window.
  void InvalidateLogicalRect(const RECT* rect, BOOL erase);

  void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder) override;
  // code: the horizontal code in the low byte, the vertical in the high
  // byte (0xFF for none). TRUE when it scrolled (or would have).
  virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
  virtual BOOL OnScrollBy(SIZE sizeScroll, BOOL bDoScroll = TRUE);
  void OnDraw(CDC* pDC) override;

  virtual void GetLogicalClientRect(RECT& rect) const;
  virtual BOOL GetLogicalUpdateRect(RECT& rect, BOOL erase) const;
  // The subclass draws the document into the prepared DC.
  virtual void DrawView(CDC32* dc) = 0;
  virtual void PrepareDC32(CDC32* dc, CPrintInfo* info);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  virtual void ScrollWindowOrChildren(int dx, int dy, const RECT* rect = nullptr, const RECT* clip = nullptr);
  // A bar that is a separate control (a splitter's); none by default.
  virtual CScrollBar* GetScrollBarCtrl(int) const { return nullptr; }

  // The lines per wheel notch, asked once and kept until the system's
  // settings change (ForgetWheelScrollLines).
  static UINT WheelScrollLines();
  static void ForgetWheelScrollLines();

 protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnPaint() override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

  int m_nMapMode = 0;
  SIZE m_totalLog = {0, 0};
  SIZE m_totalDev = {0, 0};
  SIZE m_pageDev = {0, 0};
  SIZE m_lineDev = {0, 0};
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  bool m_bCenter = false;
  bool m_bInsideUpdate = false;
  int m_barMode = kBarWhenNeeded;

  DECLARE_MESSAGE_MAP()

 private:
  // Whether an axis may scroll: a bar control that is enabled, or the
  // window's own bar.
  bool AxisScrolls(int bar) const;
};
