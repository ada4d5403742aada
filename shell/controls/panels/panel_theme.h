// The panels' own look: the background every panel shares, the group frame
// around a container, the collapse arrow and the header's colours. Pens and
// brushes are made once, so painting a header makes no drawing objects.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/gdi/afxgdi.h"

struct PanelThemeColors {
  COLORREF background;
  COLORREF headerTop;
  COLORREF headerBottom;
  COLORREF firstLine;
  COLORREF secondLine;
  COLORREF tabStrip;
  COLORREF frame;
  COLORREF arrow;
  COLORREF arrowHot;
};

const PanelThemeColors& GetPanelThemeColors();

// Fills rect with the panel background; origin is rect's top-left in the
// main window's client area, so that neighbouring panels line up.
void ThemeFillPanelBackground(CDC* dc, const RECT& rect, POINT origin);
// The frame around a group, with a header part headerHeight tall.
void ThemeDrawGroupFrame(CDC* dc, const RECT& frame, int headerHeight, int flag, bool collapsed);
// The expand/collapse arrow in rect: down when expanded, right when
// collapsed, darker when hot.
void ThemeDrawCollapseArrow(CDC* dc, CWnd* window, const RECT& rect, int dockSide, bool collapsed, bool hot, int style);
