// The default look of the non-client area, drawn on the window's widget:
// a frame line or raised frame, a sunken client edge, the caption in the
// active or inactive colours with the window's text, and the scroll bars
// in the toolkit's style.
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/scroll_bar.h"
#include "platform/win/windows/window_table.h"

namespace pl {
namespace {

// A COLORREF keeps red in the low byte, so 0x0000FF is red.
QColor SysColor(int index) {
  const DWORD c = GetSysColor(index);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Two-pixel edge around r, light on top and left when raised.
void Edge(QPainter& painter, QRect r, bool raised, int thickness) {
  // Light means the top and left sides, not a bright colour: for a sunken edge these hold the
  // shadow shades.
  const QColor outerLight = SysColor(raised ? COLOR_3DLIGHT : COLOR_3DSHADOW);
  const QColor outerDark = SysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT);
  const QColor innerLight = SysColor(raised ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW);
  const QColor innerDark = SysColor(raised ? COLOR_3DSHADOW : COLOR_3DLIGHT);
  // Each turn draws one ring and moves inward, stopping early when a side is down to one pixel.
  for (int i = 0; i < thickness && r.width() > 1 && r.height() > 1; ++i) {
    const QColor light = i == 0 ? outerLight : innerLight;
    const QColor dark = i == 0 ? outerDark : innerDark;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // Drawn after the light lines, so the dark colour takes the top right and bottom left corner
    // pixels.
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dark);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), dark);
    r.adjust(1, 1, -1, -1);
  }
}

void ScrollBar(QPainter& painter, QStyle* style, HWND hwnd, int bar, const WindowObject::ScrollBar& state) {
  RECT whole, thumb;
  if (!ScrollBarRects(hwnd, bar, whole, thumb)) return;
  QStyleOptionSlider option;
  // Styles place the bar's parts from the origin: draw it there, moved.
  option.rect = QRect(0, 0, whole.right - whole.left, whole.bottom - whole.top);
  option.orientation = bar == SB_VERT ? Qt::Vertical : Qt::Horizontal;
  option.minimum = state.min;
  // Qt's maximum is the greatest position, while state.max is the last unit of the range: 0 to 999
  // with a page of 100 gives 900. A page of 0 counts as 1, and a range shorter than the page gives
  // the minimum.
  option.maximum = std::max(state.min, state.max - std::max<int>(static_cast<int>(state.page), 1) + 1);
  option.pageStep = static_cast<int>(std::max<UINT>(state.page, 1));
  option.singleStep = 1;
  // The thumb is drawn at the tracked position, so it follows a drag while pos still holds the old
  // value.
  option.sliderPosition = state.trackPos;
  option.sliderValue = state.pos;
  option.state = QStyle::State_Horizontal;
  if (bar == SB_VERT) option.state = QStyle::State_None;
  // Must follow the assignments above, which replace the whole state. An empty thumb rectangle
  // also shows the bar disabled.
  if (state.disabled != ESB_DISABLE_BOTH && thumb.right > thumb.left) option.state |= QStyle::State_Enabled;
  option.subControls = QStyle::SC_All;
  // The shift and the clip end with the restore; the caller goes on in window coordinates.
  painter.save();
  painter.translate(whole.left, whole.top);
  painter.setClipRect(option.rect);
  style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
  painter.restore();
}

}  // namespace

// Works from the outside in: each layer is drawn along r, which then shrinks to what is left for
// the next one. The window's fields are copied first, so no lock is held while drawing.
void PaintNonClient(HWND hwnd, QPainter& painter, QStyle* style) {
  RECT rect, inset;
  DWORD windowStyle, exStyle;
  bool active;
  std::u16string text;
  WindowObject::ScrollBar bars[2];
  {
    auto lock = LockWindows();
    const WindowObject* window = LookupWindow(hwnd);
    if (!window) return;
    rect = window->rect;
    inset = window->inset;
    windowStyle = window->style;
    exStyle = window->exStyle;
    active = window->ncActive;
    text = window->text;
    bars[0] = window->bars[0];
    bars[1] = window->bars[1];
  }
  QRect r(0, 0, rect.right - rect.left, rect.bottom - rect.top);
  // The same style test as DrawsFrame, so a frame is drawn only where the default client area
  // leaves room for it.
  const bool drawnFrame = (windowStyle & (WS_CHILD | WS_POPUP)) != 0;
  if (drawnFrame) {
    if (windowStyle & (WS_THICKFRAME | WS_DLGFRAME)) {
      const int thickness = GetSystemMetrics((windowStyle & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
      // The band of the frame only: the client area is already drawn.
      const QRegion band = QRegion(r) - QRegion(r.adjusted(thickness, thickness, -thickness, -thickness));
      for (const QRect& part : band) painter.fillRect(part, SysColor(COLOR_3DFACE));
      // The edge covers the outer two pixels; a thick frame's other two keep the face colour.
      Edge(painter, r, true, 2);
      r.adjust(thickness, thickness, -thickness, -thickness);
    } else if (windowStyle & WS_BORDER) {
      painter.setPen(SysColor(COLOR_WINDOWFRAME));
      // A one-pixel pen draws a rectangle one larger than its size, hence the cut at right and
      // bottom.
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(1, 1, -1, -1);
    }
    if ((windowStyle & WS_CAPTION) == WS_CAPTION) {
      const int height = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
      const QRect caption(r.left(), r.top(), r.width(), height);
      painter.fillRect(caption, SysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
      painter.setPen(SysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      painter.drawText(caption.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QString::fromStdU16String(text));
      // A client edge drawn next therefore starts below the caption.
      r.adjust(0, height, 0, 0);
    }
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    Edge(painter, r, false, 2);
  } else if (exStyle & WS_EX_STATICEDGE) {
    Edge(painter, r, false, 1);
  }
  if (windowStyle & WS_VSCROLL) ScrollBar(painter, style, hwnd, SB_VERT, bars[SB_VERT]);
  if (windowStyle & WS_HSCROLL) ScrollBar(painter, style, hwnd, SB_HORZ, bars[SB_HORZ]);
  if ((windowStyle & WS_VSCROLL) && (windowStyle & WS_HSCROLL)) {
    // The corner where the bars meet.
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    // The right side of the client area, where the vertical bar begins. A frameless 200 x 150
    // window with both bars has insets 0, 0, 17, 17, so the corner starts at 183, 133.
    const int right = inset.left + (rect.right - rect.left - inset.left - inset.right);
    const int bottom = inset.top + (rect.bottom - rect.top - inset.top - inset.bottom);
    painter.fillRect(QRect(right, bottom, size, size), SysColor(COLOR_3DFACE));
  }
}

}  // namespace pl
