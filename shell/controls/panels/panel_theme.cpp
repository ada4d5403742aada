/*
 * Supplies the panel colours and paints panel backgrounds, group frames and collapse arrows with
 * them. The colours are computed on first use and kept; the shared brushes and pens are built from
 * them at the first paint and also kept, so later changes to the system or theme colours do not
 * reach them. The painting functions select these shared objects into the caller's device context
 * and put the old ones back before returning.
 */
#include "shell/controls/panels/panel_theme.h"

#include "platform/gdi/sys_colors.h"
#include "shell/controls/services/theme_drawing.h"

namespace {

PanelThemeColors ComputeColors() {
  const COLORREF* theme = ThemeGetColors();
  const COLORREF face = theme[kThemeFace];
  PanelThemeColors c{};
  c.background = theme[kThemeWorkspace];
  c.headerTop = theme[kThemeLightFace];
  c.headerBottom = face;
  c.firstLine = BlendColor(face, RGB(0, 0, 0), 25);
  c.secondLine = theme[kThemeWhite];
  c.tabStrip = BlendColor(face, RGB(255, 255, 255), 25);
  c.frame = theme[kThemeDarkWorkspace];
  c.arrow = GetSysColor(COLOR_BTNTEXT);
  c.arrowHot = BlendColor(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_HIGHLIGHT), 60);
  return c;
}

// Drawing objects shared by every paint.
struct ThemeObjects {
  CBrush background;
  CBrush face;
  CPen frame;
  CBrush arrow;
  CBrush arrowHot;
  CPen arrowPen;
  CPen arrowHotPen;
  ThemeObjects() {
    // Fetching the colours here makes sure they are computed before the first brush needs them.
    const PanelThemeColors& c = GetPanelThemeColors();
    background.CreateSolidBrush(c.background);
    face.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    frame.CreatePen(PS_SOLID, 1, c.frame);
    arrow.CreateSolidBrush(c.arrow);
    arrowHot.CreateSolidBrush(c.arrowHot);
    arrowPen.CreatePen(PS_SOLID, 1, c.arrow);
    arrowHotPen.CreatePen(PS_SOLID, 1, c.arrowHot);
  }
};

ThemeObjects& Objects() {
  // Built on the first call and not at program start, so the theme colours are not asked for until
  // something is painted.
  static ThemeObjects objects;
  return objects;
}

}  // namespace

const PanelThemeColors& GetPanelThemeColors() {
  static const PanelThemeColors colors = ComputeColors();
  return colors;
}

void ThemeFillPanelBackground(CDC* dc, const RECT& rect, POINT) {
  // A solid fill lines up whatever the origin.
  ::FillRect(dc->m_hDC, &rect, static_cast<HBRUSH>(Objects().background.m_hObject));
}

void ThemeDrawGroupFrame(CDC* dc, const RECT& frame, int headerHeight, int, bool collapsed) {
  ThemeObjects& objects = Objects();
  RECT body = frame;
  // A collapsed group has no body to fill; otherwise the fill starts below the header, leaving
  // what is drawn there alone.
  if (!collapsed) {
    body.top += headerHeight;
    ::FillRect(dc->m_hDC, &body, static_cast<HBRUSH>(objects.face.m_hObject));
  }
  HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, objects.frame.m_hObject);
  // The null brush keeps Rectangle from painting over the inside. Rectangle leaves out its right
  // and bottom edge, so a frame of 0, 0, 100, 50 passed as -1, -1, 101, 51 gets its lines at x =
  // -1 and 100 and y = -1 and 50, just outside the area.
  HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc->m_hDC, frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
  ::SelectObject(dc->m_hDC, oldBrush);
  ::SelectObject(dc->m_hDC, oldPen);
}

void ThemeDrawCollapseArrow(CDC* dc, CWnd*, const RECT& rect, int, bool collapsed, bool hot, int) {
  ThemeObjects& objects = Objects();
  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  POINT points[3];
  // Around a centre of 10, 10 the collapsed arrow is (8,6), (12,10), (8,14) and points right; the
  // expanded one is (6,8), (14,8), (10,12) and points down.
  if (collapsed) {
    points[0] = POINT{cx - 2, cy - 4};
    points[1] = POINT{cx + 2, cy};
    points[2] = POINT{cx - 2, cy + 4};
  } else {
    points[0] = POINT{cx - 4, cy - 2};
    points[1] = POINT{cx + 4, cy - 2};
    points[2] = POINT{cx, cy + 2};
  }
  // Pen and brush have the same colour, so the outline merges with the filled triangle. Both must
  // be deselected afterwards, since other paints share them.
  HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, (hot ? objects.arrowHotPen : objects.arrowPen).m_hObject);
  HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, (hot ? objects.arrowHot : objects.arrow).m_hObject);
  ::Polygon(dc->m_hDC, points, 3);
  ::SelectObject(dc->m_hDC, oldBrush);
  ::SelectObject(dc->m_hDC, oldPen);
}
