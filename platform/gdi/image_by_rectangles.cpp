/*
 * Copies an image through a region one rectangle at a time, skipping those outside the bounds, and
 * switches the painter's clipping off at the end.
 */
#include "platform/gdi/image_by_rectangles.h"

namespace gdi {

void DrawImageByRectangles(QPainter& painter, const QRegion& parts, const QRect& bounds, QPoint at, const QImage& image,
                           const QRect& from) {
  for (const QRect& rect : parts) {
    const QRect part = rect & bounds;
    if (part.isEmpty()) continue;
    painter.setClipRect(part);
    painter.drawImage(at, image, from);
  }
  painter.setClipping(false);
}

}  // namespace gdi
