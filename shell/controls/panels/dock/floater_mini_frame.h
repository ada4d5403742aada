// The small floating frame that carries a dock of its own: it keeps the
// dock filling it, steps its size to the panel inside, snaps while moved
// or sized, stays on a visible monitor, and hides instead of closing.
#pragma once

#include <climits>

#include "platform/afx/mini_frame.h"

class CFloaterDock;
class CFloaterFrame;

// Snaps a moved or sized window rectangle to its neighbours; side is the
// WMSZ_ edge being dragged, 0 when moving. The program installs its own.
using PanelWindowSnapper = void (*)(HWND window, RECT* rect, int side, bool sizing);
void SetPanelWindowSnapper(PanelWindowSnapper snapper);

class CFloaterMiniFrame : public CMiniFrameWnd {
  DECLARE_DYNAMIC(CFloaterMiniFrame)

 public:
  // The frame takes the look of the panel it is made for (else of the
  // panel its dock shows).
  explicit CFloaterMiniFrame(CFloaterDock* dock, CFloaterFrame* panel = nullptr);
  ~CFloaterMiniFrame() override;

  // A popup tool window with a thick frame, owned by the owner.
  BOOL CreateFrame(CWnd* owner, const RECT& rect);
  void SetDock(CFloaterDock* dock) { dock_ = dock; }
  CFloaterDock* GetDock() const { return dock_; }
  // Steps a window size to the single container's panel.
  void ClampSize(SIZE& size);
  // Moves the frame so its corner lies on the rectangle's corner plus the
  // offset, kept on the primary work area. Corners: 0 top-left, 1 top-right,
  // 2 bottom-right, 3 bottom-left.
  void PlaceCorner(int corner, const RECT& reference, int referenceCorner, POINT offset);
  // Brings the frame back when its caption is on no monitor's work area.
  void KeepOnMonitor();
  bool IsHorizontal() const { return horizontal_; }
  // Starts a move with the cursor where it is.
  void BeginDrag(POINT cursor);
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;
  LRESULT OnSysCommandFrame(WPARAM command, LPARAM point);
  LRESULT OnSizingFrame(WPARAM side, LPARAM rect);
  LRESULT OnMovingFrame(WPARAM, LPARAM rect);
  LRESULT OnExitSizeMoveFrame(WPARAM, LPARAM);
  LRESULT OnMoveFrame(WPARAM, LPARAM);
  LRESULT OnGetMinMaxInfoFrame(WPARAM, LPARAM info);
  LRESULT OnWindowPosChangingFrame(WPARAM, LPARAM pos);
  LRESULT OnDisplayChangeFrame(WPARAM, LPARAM);
  LRESULT OnActivateFrame(WPARAM state, LPARAM other);
  DECLARE_MESSAGE_MAP()

 private:
  void ResetDrag();

  CFloaterDock* dock_;
  CFloaterFrame* panel_;
  POINT dragOrigin_{INT_MAX, INT_MAX};
  RECT dragStart_{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  bool horizontal_ = false;
};

// The frame the containers make. For a panel laid out as a single row it
// has no caption bar: a caption strip down its left side carries a small
// close box instead.
class CFloaterMiniFrameWin : public CFloaterMiniFrame {
  DECLARE_DYNAMIC(CFloaterMiniFrameWin)

 public:
  using CFloaterMiniFrame::CFloaterMiniFrame;

  // In window coordinates.
  RECT GetCloseBoxRect() const;
  const RECT& GetCaptionStripRect() const { return strip_; }

 protected:
  LRESULT OnNcCalcSizeStrip(WPARAM, LPARAM rects);
  LRESULT OnNcHitTestStrip(WPARAM, LPARAM point);
  LRESULT OnNcPaintStrip(WPARAM, LPARAM);
  LRESULT OnNcLButtonDownStrip(WPARAM hit, LPARAM);
  LRESULT OnNcLButtonUpStrip(WPARAM hit, LPARAM);
  LRESULT OnNcMouseMoveStrip(WPARAM hit, LPARAM);
  LRESULT OnNcActivateStrip(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  SIZE Borders() const;
  void DrawCloseBox(CDC* dc, POINT at, int c);
  void ReturnActivation();

  RECT outline_{0, 0, 0, 0};
  RECT strip_{0, 0, 0, 0};
};
