// CRulerWnd: the ruler of the page editor. It hosts the editing view (as a
// view container) and draws a horizontal strip along the top and a vertical
// strip down the left, meeting in a corner box. The strips measure in
// pixels, inches or centimetres, scroll with the view, mark the mouse
// position, and have a zero point the user drags out of the corner box;
// a double-click there puts it back. Changes of visibility, units and
// origin are told to the parent frame by the registered update message.
#pragma once

#include "platform/gdi/afxgdi.h"
#include "shell/controls/views/view_container.h"

class CRulerWnd : public CViewContainer {
  DECLARE_DYNCREATE(CRulerWnd)

 public:
  // The update message's wParam.
  static constexpr WPARAM kVisibilityChanged = 1;
  static constexpr WPARAM kUnitsChanged = 2;
  static constexpr WPARAM kOriginChanged = 4;

  // Commands of the ruler's context menu (menu resource 15000).
  static constexpr UINT kContextMenuId = 15000;
  static constexpr UINT kHideCommand = 20017;
  static constexpr UINT kInchesCommand = 20018;
  static constexpr UINT kPixelsCommand = 20019;
  static constexpr UINT kCentimetresCommand = 20020;
  static constexpr UINT kResetOriginCommand = 20021;

  CRulerWnd() = default;
  ~CRulerWnd() override = default;

  // "_vaDODor_CRulerWnd_Update_Msg_", sent to the parent frame with the
  // kind of change and the ruler.
  static UINT UpdateMessage();
  // The small process-wide font of the strips (the table header bars use it
  // too).
  static CFont* GetRulerFont();

  void ShowRulers(BOOL show);
  void ToggleRulers();
  void SetUnits(int newUnits, BOOL redraw);
  void SetOrigin(int x, int y, BOOL redraw);
  void OffsetOrigin(int dx, int dy, BOOL redraw, BOOL notify);
  // The zero at the focused view's content corner, or (0, 0) without one.
  void ResetOrigin(BOOL redraw);
  POINT GetViewOrigin(CWnd* view);
  void SetViewOrigin(int x, int y, CWnd* view, BOOL redraw);
  SIZE GetRulerSize();
  // Moves the track marks to the mouse.
  void TrackCursor();

  void OnBordersChanged() override;
  void RecalcLayout() override;
  virtual void DrawRulers(CDC* dc);

  BOOL isDragging = FALSE;
  HCURSOR savedCursor = nullptr;
  int crosshairX = 0;
  int crosshairY = 0;
  int originX = 0;
  int originY = 0;
  int trackX = 0;
  int trackY = 0;
  int vertRulerWidth = 16;
  int horzRulerHeight = 16;
  COLORREF backColor = 0x02FFFFFF;
  COLORREF lineColor = 0x02000000;
  BOOL drawFrame = TRUE;
  BOOL drawSeparator = FALSE;
  int gap = 2;
  int cornerDotInset = 5;
  int crosshairGap = 9;
  int vertHalfTick = 6;
  int horzHalfTick = 6;
  int vertSmallTick = 4;
  int horzSmallTick = 4;
  int units = 0;
  BOOL visible = TRUE;

 protected:
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  LRESULT OnRulerCancelMode(WPARAM wParam, LPARAM lParam);
  LRESULT OnRulerNcCreate(WPARAM wParam, LPARAM lParam);
  LRESULT OnRulerContextMenu(WPARAM wParam, LPARAM lParam);
  void OnRulerCommand(UINT id);

  void BeginOriginDrag();
  void EndOriginDrag(BOOL commit);
  // Erase, store, draw: drawn only while the point lies in the content area.
  void SetTrackPos(int x, int y);
  void SetCrosshairPos(int x, int y);

  DECLARE_MESSAGE_MAP()

 private:
  bool WindowExists() const { return m_hWnd != nullptr; }
  RECT ClientRect() const;
  bool InContentArea(int x, int y) const;
  bool InCornerBox(CPoint point) const;
  void Notify(WPARAM change);
  void InvalidateHorizontalStrip();
  void InvalidateVerticalStrip();
  void ApplyVisibility(BOOL show);
  void ApplyUnits(int newUnits, BOOL redraw);
  bool IsDescendant(CWnd* window) const;
  void DrawTrackMarks(int x, int y);
  void DrawCrosshair(int x, int y);
  void DrawHorizontalScale(CDC* dc, const RECT& client);
  void DrawVerticalScale(CDC* dc, const RECT& client);
  void DrawVertNumber(CDC* dc, long value, int x, int y);
};
