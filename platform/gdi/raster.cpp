/*
 * Fills, copies and combines device pixels by raster operation. A Pattern turns a brush into one
 * colour or a repeating tile, FetchSource reads another DC's pixels and converts and scales them,
 * and ApplyRop3 mixes pattern, source and destination within the DC's visible region. Plain copies
 * and solid fills go to the DC's QPainter, while other operations write the surface directly, so
 * painting on a surface is ended before its pixels are touched.
 */
#include "platform/gdi/raster.h"

#include <cstring>

#include "platform/gdi/dib.h"
#include "platform/gdi/image_by_rectangles.h"

namespace gdi {
namespace {

// With opaque false the gaps stay 0, whose zero alpha Pattern::At reports as a gap.
QImage HatchTile(int hatch, QRgb colour, QRgb background, bool opaque) {
  QImage tile(8, 8, QImage::Format_ARGB32);
  tile.fill(opaque ? background : 0u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        case HS_HORIZONTAL: on = y == 7; break;
        case HS_VERTICAL: on = x == 7; break;
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x == 7 - y; break;
        case HS_CROSS: on = x == 7 || y == 7; break;
        case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
      }
      if (on) tile.setPixel(x, y, colour);
    }
  return tile;
}

// Bit k of code is the result where the operand bits spell k, counting pattern as 4, source as 2
// and destination as 1. The named cases are shortcuts for the default loop: 0xB8 has bits 3, 4, 5
// and 7 set, which reduces to (p & ~s) | (s & d). Inverting codes flip the alpha byte too, so the
// caller has to set it again.
inline QRgb Rop3Pixel(DWORD code, QRgb p, QRgb s, QRgb d) {
  switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x44: return s & ~d;
    case 0x22: return ~s & d;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0xFB: return p | ~s | d;
    case 0xB8: return (p & ~s) | (s & d);
    case 0xE2: return (d & ~s) | (p & s);
    default: {
      QRgb r = 0;
      for (int k = 0; k < 8; ++k)
        if (code & (1u << k)) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
      return r;
    }
  }
}

}  // namespace

Pattern::Pattern(Dc& dc, Brush* brush) {
  if (!brush || brush->style == BS_NULL) {
    null_ = true;
    return;
  }
  origin_ = dc.s.brushOrg;
  if (brush->style == BS_SOLID) {
    // tile_ stays null here, which is what IsSolid and At test for.
    solid_ = dc.DrawColor(brush->dcBrush ? dc.s.dcBrushColor : brush->color);
  } else if (brush->style == BS_HATCHED) {
    tile_ = HatchTile(brush->hatch, dc.DrawColor(brush->color), dc.DrawColor(dc.s.bkColor), dc.s.bkMode == OPAQUE);
  } else {
    tile_ = brush->pattern.convertToFormat(QImage::Format_ARGB32);
    if (brush->mono) {
      // A monochrome pattern has no colours of its own: dark pixels take the DC's text colour and
      // light ones its background colour, as they are at construction.
      QRgb zero = dc.DrawColor(dc.s.textColor), one = dc.DrawColor(dc.s.bkColor);
      for (int y = 0; y < tile_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile_.scanLine(y));
        for (int x = 0; x < tile_.width(); ++x) row[x] = qGray(row[x]) >= 128 ? one : zero;
      }
    } else if (dc.Monochrome()) {
      for (int y = 0; y < tile_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile_.scanLine(y));
        for (int x = 0; x < tile_.width(); ++x) row[x] = dc.DrawColor(FromRgb(row[x]));
      }
    }
    // Without this a pattern with no image would pass for a solid brush of colour 0.
    if (tile_.isNull()) null_ = true;
  }
}

bool Pattern::At(int x, int y, QRgb& out) const {
  if (tile_.isNull()) {
    out = solid_;
    return true;
  }
  int w = tile_.width(), h = tile_.height();
  // The % operator keeps the sign of its left side, so w is added and the remainder taken again: 3
  // pixels left of the origin with w 8 gives -3, then 5.
  int tx = ((x - origin_.x()) % w + w) % w, ty = ((y - origin_.y()) % h + h) % h;
  out = reinterpret_cast<const QRgb*>(tile_.constScanLine(ty))[tx];
  return qAlpha(out) != 0;
}

QBrush Pattern::ToQBrush() const {
  if (null_) return QBrush();
  if (tile_.isNull()) return QBrush(QColor::fromRgb(solid_));
  QBrush b(tile_);
  b.setTransform(QTransform::fromTranslate(origin_.x(), origin_.y()));
  return b;
}

bool RopUsesSource(DWORD rop) {
  DWORD code = (rop >> 16) & 0xFF;
  // The source matters if a result bit differs between source 1 (bits 2, 3, 6, 7) and source 0
  // (bits 0, 1, 4, 5). For 0xCC this compares 0x33 with 0, for 0xF0 it compares 0x30 with 0x30.
  return ((code >> 2) & 0x33) != (code & 0x33);
}
bool RopUsesPattern(DWORD rop) {
  DWORD code = (rop >> 16) & 0xFF;
  // The high nibble holds the results for pattern 1, the low one for pattern 0: they differ in
  // 0xF0 but not in 0xCC.
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}

bool DrawsThroughPainter(Dc& dc, DWORD rop) {
  return rop == SRCCOPY || ((rop == SRCAND || rop == SRCPAINT) && dc.Surface().format() == QImage::Format_RGB32);
}

void DrawThroughPainter(Dc& dc, const QRect& dest, const QImage& source, const QRect& from, DWORD rop) {
  if (!dc.Shows(dest)) return;
  dc.NoteDrawn(dest);
  QPainter& p = dc.Painter();
  p.setCompositionMode(rop == SRCAND     ? QPainter::RasterOp_SourceAndDestination
                       : rop == SRCPAINT ? QPainter::RasterOp_SourceOrDestination
                                         : QPainter::CompositionMode_Source);
  if (!dc.s.hasClip || dc.s.clip.rectCount() <= 1) {
    dc.ApplyClip(p);
    p.drawImage(dest.topLeft(), source, from);
    return;
  }
  DrawImageByRectangles(p, dc.s.clip, dest, dest.topLeft(), source, from);
}

void ApplyRop3(Dc& dc, const QRect& dest, const QImage* src, const Pattern* pattern, DWORD rop) {
  DWORD code = (rop >> 16) & 0xFF;
  if (code == 0xAA || dest.isEmpty()) return;
  bool usesSource = RopUsesSource(rop), usesPattern = RopUsesPattern(rop);
  if (usesSource && (!src || src->isNull())) return;
  if (usesPattern && (!pattern || pattern->IsNull())) return;
  if (!dc.Shows(dest)) return;
  dc.NoteDrawn(dest);
  // Fast paths on the painter: straight copies and solid fills.
  bool solidPattern = !usesPattern || pattern->IsSolid();
  // A tiled pattern stays out, since its gaps must leave the destination as it is. 0x00 and 0xFF
  // use no pattern, so pattern may be null for them.
  if (code == 0xCC || ((code == 0xF0 || code == 0x00 || code == 0xFF) && solidPattern)) {
    QPainter& p = dc.Painter();
    dc.ApplyClip(p);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (code == 0xCC) {
      p.drawImage(dest.topLeft(), *src);
    } else {
      QRgb colour = code == 0x00 ? qRgb(0, 0, 0) : code == 0xFF ? qRgb(255, 255, 255) : pattern->Solid();
      p.fillRect(dest, QColor::fromRgb(colour));
    }
    return;
  }
  dc.EndPainting();
  QImage& surface = dc.Surface();
  // Both formats store one QRgb per pixel, so rows can be addressed directly; others go through
  // pixel and setPixel.
  bool direct = surface.format() == QImage::Format_RGB32 || surface.format() == QImage::Format_ARGB32_Premultiplied;
  if (code == 0x55 && direct) {
    // Inverting (a selection's highlight) covers large areas pixel by pixel.
    for (const QRect& r : dc.Visible().intersected(dest))
      for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) row[x] = (row[x] ^ 0x00FFFFFFu) | 0xFF000000u;
      }
    return;
  }
  QImage source32;
  if (usesSource) source32 = src->convertToFormat(QImage::Format_RGB32);
  for (const QRect& r : dc.Visible().intersected(dest)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      QRgb* row = direct ? reinterpret_cast<QRgb*>(surface.scanLine(y)) : nullptr;
      // Moves the row pointer back by dest.left so that x indexes both rows: with dest.left 10, x
      // 12 reads source pixel 2.
      const QRgb* srow =
          usesSource ? reinterpret_cast<const QRgb*>(source32.constScanLine(y - dest.top())) - dest.left() : nullptr;
      for (int x = r.left(); x <= r.right(); ++x) {
        QRgb p = 0;
        if (usesPattern && !pattern->At(x, y, p)) continue;
        QRgb d = row ? row[x] : surface.pixel(x, y);
        QRgb s = srow ? srow[x] : 0;
        // The operation may leave anything in the alpha byte, so it is forced to opaque.
        QRgb v = (Rop3Pixel(code, p, s, d) & 0x00FFFFFF) | 0xFF000000u;
        if (row)
          row[x] = v;
        else
          surface.setPixel(x, y, v);
      }
    }
  }
}

QImage FetchSource(Dc& src, const QRect& rect, Dc& dst, int width, int height) {
  // Ends painting on the source first, because its surface is read below.
  src.EndPainting();
  QImage& surface = src.Surface();
  // Pixels outside the source surface read as black, as a copy from nowhere.
  QImage part(rect.size(), QImage::Format_RGB32);
  part.fill(qRgb(0, 0, 0));
  QRect inside = rect.intersected(surface.rect());
  if (!inside.isEmpty()) {
    QPainter copier(&part);
    copier.setCompositionMode(QPainter::CompositionMode_Source);
    // For a rect starting at column -2 the first surface pixel, column 0, lands at column 2 of
    // part.
    copier.drawImage(inside.topLeft() - rect.topLeft(), surface, inside);
  }
  bool srcMono = src.Monochrome(), dstMono = dst.Monochrome();
  if (srcMono && !dstMono) {
    QRgb zero = dst.DrawColor(dst.s.textColor), one = dst.DrawColor(dst.s.bkColor);
    for (int y = 0; y < part.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x) row[x] = qGray(row[x]) >= 128 ? one : zero;
    }
  } else if (!srcMono && dstMono) {
    QRgb background = ToRgb(PlainColor(src.s.bkColor)) & 0x00FFFFFF;
    for (int y = 0; y < part.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
      for (int x = 0; x < part.width(); ++x)
        row[x] = (row[x] & 0x00FFFFFF) == background ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
  }
  // Scaling follows the colour conversion, so the background test sees original pixels and not
  // blends from smooth scaling.
  if (std::abs(width) != part.width() || std::abs(height) != part.height()) {
    Qt::TransformationMode mode = dst.s.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
    part = part.scaled(std::abs(width), std::abs(height), Qt::IgnoreAspectRatio, mode);
  }
  if (width < 0 || height < 0) part = part.mirrored(width < 0, height < 0);
  return part;
}

}  // namespace gdi
