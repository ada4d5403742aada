// Reading what the screen shows, for a DISPLAY device context: one pixel
// grabbed from the screen under the point.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "platform/gdi/dc.h"

namespace gdi {

COLORREF Dc::ScreenPixel(int x, int y) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
  if (!screen) return CLR_INVALID;
  // A screen with no display server behind it shows nothing: blank paper.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return RGB(255, 255, 255);
  const QRect area = screen->geometry();
  const QPixmap grabbed = screen->grabWindow(0, x - area.x(), y - area.y(), 1, 1);
  if (grabbed.isNull()) return CLR_INVALID;
  const QRgb pixel = grabbed.toImage().pixel(0, 0);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

}  // namespace gdi
