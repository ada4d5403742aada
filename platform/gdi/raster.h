// Raster operations: the ternary ROP engine that combines a pattern (the DC's
// brush), a source image and the destination, with fast paths on Qt's painter
// for the copies and fills. Internal.
#pragma once

#include <QImage>
#include <QRect>

#include "platform/gdi/dc.h"

namespace gdi {

// The DC's brush as a per-pixel pattern in device space.
class Pattern {
 public:
  Pattern(Dc& dc, Brush* brush);
  bool IsNull() const { return null_; }
  bool IsSolid() const { return tile_.isNull(); }
  QRgb Solid() const { return solid_; }
  // The colour at a device pixel; false where a transparent hatch leaves a gap.
  bool At(int x, int y, QRgb& out) const;
  // The same brush for QPainter fills.
  QBrush ToQBrush() const;

 private:
  bool null_ = false;
  QRgb solid_ = 0;
  QImage tile_;  // alpha 0 marks a gap
  QPoint origin_;
};

// Applies rop to the device rectangle dest of dc (clipped). src, when the rop
// uses a source, holds dest's size with its top-left at dest's top-left.
void ApplyRop3(Dc& dc, const QRect& dest, const QImage* src, const Pattern* pattern, DWORD rop);
bool RopUsesSource(DWORD rop);
// Whether the painter does rop itself on dc (a copy anywhere; AND and OR on
// an opaque surface), so that an opaque source needs no copy of its own.
bool DrawsThroughPainter(Dc& dc, DWORD rop);
// Applies such a rop from the rectangle from of an opaque source to dest
// (same size), clipped.
void DrawThroughPainter(Dc& dc, const QRect& dest, const QImage& source, const QRect& from, DWORD rop);
bool RopUsesPattern(DWORD rop);

// The pixels of a source DC's device rectangle, converted for the destination
// (monochrome <-> colour by the DCs' colours) and scaled to size (a negative
// width or height mirrors).
QImage FetchSource(Dc& src, const QRect& rect, Dc& dst, int width, int height);

}  // namespace gdi
