// Copies of an image through a clip of several rectangles.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>

namespace gdi {

// Draws the `from` part of the image at a point into each rectangle of the
// region within `bounds` in turn (asking for no memory), then leaves the
// painter unclipped: through a clip of
// several rectangles the toolkit blends the image span by span, handing rows
// to its thread pool, where within one rectangle it copies rows as they are.
void DrawImageByRectangles(QPainter& painter, const QRegion& parts, const QRect& bounds, QPoint at, const QImage& image,
                           const QRect& from);

}  // namespace gdi
