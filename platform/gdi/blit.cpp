// Block transfers: BitBlt, StretchBlt, PatBlt, TransparentBlt, AlphaBlend,
// GradientFill, ScrollDC and the DIB-to-device calls.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

std::string Hex(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(v));
  return buf;
}

// The device rectangle of a logical origin and size (size scaled, not clamped
// apart from the device clamp of its corners).
QRect DeviceBox(Dc& dc, int x, int y, int w, int h) {
  QPoint a = dc.ToDevice(x, y), b = dc.ToDevice(x + w, y + h);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

// A copy, AND or OR between two surfaces of the same kind, unscaled and
// from inside the source, goes straight from the source's pixels: no copy
// of them is made, and the source's painter stays as it is.
bool CopiesDirectly(Dc& dst, const QRect& dest, Dc& src, const QRect& from, DWORD rop) {
  return DrawsThroughPainter(dst, rop) && &src.Surface() != &dst.Surface() &&
         src.Surface().format() == QImage::Format_RGB32 && src.Monochrome() == dst.Monochrome() &&
         from.size() == dest.size() && src.Surface().rect().contains(from);
}

// (v * a + 127) / 255 for v and a up to 255, without a division and in
// 16 bits, so that a row's bytes are worked on side by side.
inline uint16_t ScaledShare(uint16_t v, uint16_t a) {
  const auto x = static_cast<uint16_t>(v * a + 127);
  return static_cast<uint16_t>(static_cast<uint16_t>(x + 1 + (x >> 8)) >> 8);
}

// An opaque source keeps the same share of every pixel; both shares of a
// channel add up to 255 at most. The bytes of the row are blended alike,
// its alpha bytes set opaque afterwards.
void BlendOpaqueRow(QRgb* row, const QRgb* from, int count, int alpha) {
  auto* out = reinterpret_cast<uchar*>(row);
  const auto* in = reinterpret_cast<const uchar*>(from);
  const auto own = static_cast<uint16_t>(alpha);
  const auto keep = static_cast<uint16_t>(255 - alpha);
  for (int i = 0; i < 4 * count; ++i) out[i] = static_cast<uchar>(ScaledShare(in[i], own) + ScaledShare(out[i], keep));
  for (int x = 0; x < count; ++x) row[x] |= 0xFF000000u;
}

// A source over a 32-bit surface with a constant alpha, the source's
// premultiplied alpha too when it has one, within the areas: each pixel
// comes out the same however the clip cuts the areas (the toolkit's own
// blend rounds differently by the shape of its clip). A one-pixel source
// covers the whole of them, a channel's outcome looked up by its value.
void BlendOver(QImage& surface, const QRegion& areas, QPoint at, const QImage& source, int alpha) {
  const bool ownAlpha = source.format() == QImage::Format_ARGB32_Premultiplied;
  const auto scaled = [](int v, int a) { return (v * a + 127) / 255; };
  const auto keepOf = [&](QRgb s) { return 255 - scaled(ownAlpha ? qAlpha(s) : 255, alpha); };
  const auto mix = [&](int sc, int dc, int keep) { return std::min(255, scaled(sc, alpha) + scaled(dc, keep)); };
  const bool uniform = source.size() == QSize(1, 1);
  uchar red[256], green[256], blue[256];
  if (uniform) {
    const QRgb s = source.pixel(0, 0);
    const int keep = keepOf(s);
    for (int v = 0; v < 256; ++v) {
      red[v] = static_cast<uchar>(mix(qRed(s), v, keep));
      green[v] = static_cast<uchar>(mix(qGreen(s), v, keep));
      blue[v] = static_cast<uchar>(mix(qBlue(s), v, keep));
    }
  }
  for (const QRect& r : areas) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(surface.scanLine(y));
      if (uniform) {
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb d = row[x];
          row[x] = qRgb(red[qRed(d)], green[qGreen(d)], blue[qBlue(d)]);
        }
        continue;
      }
      const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y())) - at.x();
      if (!ownAlpha) {
        BlendOpaqueRow(row + r.left(), from + r.left(), r.width(), alpha);
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb s = from[x];
        const QRgb d = row[x];
        const int keep = keepOf(s);
        row[x] = qRgb(mix(qRed(s), qRed(d), keep), mix(qGreen(s), qGreen(d), keep), mix(qBlue(s), qBlue(d), keep));
      }
    }
  }
}

BOOL Blit(Dc* dst, int x, int y, int w, int h, Dc* src, int xs, int ys, int ws, int hs, DWORD rop) {
  if (!dst) return FALSE;
  QRect dest = DeviceBox(*dst, x, y, w, h);
  if (dest.isEmpty()) return TRUE;
  if (dst->printer) {
    if (RopUsesSource(rop) && !src) return FALSE;
    PrinterBlt(*dst, dest, src, src ? DeviceBox(*src, xs, ys, ws, hs) : QRect(), rop);
    return TRUE;
  }
  QImage source;
  if (RopUsesSource(rop)) {
    if (!src) return FALSE;
    QRect from = DeviceBox(*src, xs, ys, ws, hs);
    if ((w < 0) == (ws < 0) && (h < 0) == (hs < 0) && CopiesDirectly(*dst, dest, *src, from, rop)) {
      DrawThroughPainter(*dst, dest, src->Surface(), from, rop);
      return TRUE;
    }
    bool mirrorX = (w < 0) != (ws < 0), mirrorY = (h < 0) != (hs < 0);
    source =
        FetchSource(*src, from, *dst, mirrorX ? -dest.width() : dest.width(), mirrorY ? -dest.height() : dest.height());
  }
  // A brush's pattern costs a pass over its tile: none for what the clip
  // hides (a table's outlines are drawn whole into a paint of a strip).
  if (!dst->Shows(dest)) return TRUE;
  Pattern pattern(*dst, dst->CurrentBrush());
  ApplyRop3(*dst, dest, source.isNull() ? nullptr : &source, &pattern, rop);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  Dc* dc = AsDc(hdc);
  if (Recording(dc))
    Record(dc, "BitBlt " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" +
                   std::to_string(cy) + " from " + std::to_string(x1) + "," + std::to_string(y1) + " rop " + Hex(rop));
  return Blit(dc, x, y, cx, cy, AsDc(hdcSrc), x1, y1, cx, cy, rop);
}

BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip, HRGN hrgnUpdate,
              RECT* lprcUpdate) {
  Dc* dc = AsDc(hDC);
  if (Recording(dc)) Record(dc, "ScrollDC " + std::to_string(dx) + "," + std::to_string(dy));
  if (!dc || dc->printer) return FALSE;
  const QRect bounds = dc->Bounds();
  const auto device = [&](const RECT* r) {
    return r ? dc->ToDeviceRect(r->left, r->top, r->right, r->bottom) & bounds : bounds;
  };
  const QRect area = device(lprcScroll);
  const QRect limit = device(lprcClip);
  const int ddx = dx < 0 ? -dc->ToDeviceLengthX(-dx) : dc->ToDeviceLengthX(dx);
  const int ddy = dy < 0 ? -dc->ToDeviceLengthY(-dy) : dc->ToDeviceLengthY(dy);
  const QRect target = area.translated(ddx, ddy) & limit;
  QImage& surface = dc->Surface();
  const QRegion shown = dc->Visible().intersected(target);
  if (!shown.isEmpty() && (ddx || ddy) && surface.depth() % 8 == 0) {
    dc->EndPainting();
    const int bytes = surface.depth() / 8;
    if (shown == QRegion(target)) {
      // The rows move in place, in the order that reads each before it is
      // overwritten: no copy of the window as large as itself.
      const size_t length = static_cast<size_t>(target.width()) * static_cast<size_t>(bytes);
      for (int i = 0; i < target.height(); ++i) {
        const int y = ddy > 0 ? target.bottom() - i : target.top() + i;
        std::memmove(surface.scanLine(y) + target.left() * bytes,
                     surface.constScanLine(y - ddy) + (target.left() - ddx) * bytes, length);
      }
    } else {
      // The DC's clip cuts the target into parts, each of which may read
      // what another wrote: the source is copied first.
      const QImage source = surface.copy(target.translated(-ddx, -ddy));
      for (const QRect& r : shown) {
        const size_t length = static_cast<size_t>(r.width()) * static_cast<size_t>(bytes);
        for (int y = r.top(); y <= r.bottom(); ++y)
          std::memcpy(surface.scanLine(y) + r.left() * bytes,
                      source.constScanLine(y - target.top()) + (r.left() - target.left()) * bytes, length);
      }
    }
    dc->NoteDrawn(target);
  }
  const QRegion uncovered = QRegion(area & limit).subtracted(QRegion(target));
  if (Region* update = AsRegion(hrgnUpdate)) update->region = uncovered;
  if (lprcUpdate) {
    const QRect box = uncovered.boundingRect();
    const QPoint a = dc->ToLogical(box.left(), box.top());
    const QPoint b = dc->ToLogical(box.left() + box.width(), box.top() + box.height());
    *lprcUpdate = box.isEmpty() ? RECT{0, 0, 0, 0} : RECT{a.x(), a.y(), b.x(), b.y()};
  }
  return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  Dc* dc = AsDc(hdcDest);
  if (Recording(dc))
    Record(dc, "StretchBlt " + std::to_string(xDest) + "," + std::to_string(yDest) + " " + std::to_string(wDest) + "x" +
                   std::to_string(hDest) + " rop " + Hex(rop));
  return Blit(dc, xDest, yDest, wDest, hDest, AsDc(hdcSrc), xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Dc* dc = AsDc(hdc);
  if (Recording(dc))
    Record(dc, "PatBlt " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + " rop " + Hex(rop));
  if (!dc || RopUsesSource(rop)) return FALSE;
  return Blit(dc, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                    int hSrc, UINT crTransparent) {
  Dc* dst = AsDc(hdcDest);
  Dc* src = AsDc(hdcSrc);
  if (Recording(dst)) Record(dst, "TransparentBlt " + std::to_string(xDest) + "," + std::to_string(yDest));
  if (!dst || !src || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  QRect dest = DeviceBox(*dst, xDest, yDest, wDest, hDest);
  QRect from = DeviceBox(*src, xSrc, ySrc, wSrc, hSrc);
  if (dest.isEmpty() || from.isEmpty()) return TRUE;
  // The key is compared on the source's own pixels, before any conversion.
  src->EndPainting();
  QImage raw = src->Surface().copy(from).convertToFormat(QImage::Format_RGB32);
  if (raw.size() != dest.size()) raw = raw.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QImage converted = FetchSource(*src, from, *dst, dest.width(), dest.height());
  QRgb key = ToRgb(PlainColor(crTransparent)) & 0x00FFFFFF;
  dst->EndPainting();
  dst->NoteDrawn(dest);
  QImage& surface = dst->Surface();
  for (const QRect& r : dst->Visible().intersected(dest)) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        int sx = x - dest.left(), sy = y - dest.top();
        if ((raw.pixel(sx, sy) & 0x00FFFFFF) == key) continue;
        surface.setPixel(x, y, converted.pixel(sx, sy) | 0xFF000000u);
      }
  }
  return TRUE;
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION ftn) {
  Dc* dst = AsDc(hdcDest);
  Dc* src = AsDc(hdcSrc);
  if (Recording(dst))
    Record(dst, "AlphaBlend " + std::to_string(xDest) + "," + std::to_string(yDest) + " " + std::to_string(wDest) +
                    "x" + std::to_string(hDest));
  if (!dst || !src || ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  QRect dest = DeviceBox(*dst, xDest, yDest, wDest, hDest);
  QRect from = DeviceBox(*src, xSrc, ySrc, wSrc, hSrc);
  if (!src->Surface().rect().contains(from)) return FALSE;
  if (dest.isEmpty()) return TRUE;
  src->EndPainting();
  QImage part = src->Surface().copy(from);
  // With source alpha the bytes are premultiplied BGRA; without it the
  // source is opaque and only the constant alpha applies.
  part = (ftn.AlphaFormat & AC_SRC_ALPHA) ? part.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                          : part.convertToFormat(QImage::Format_RGB32);
  dst->EndPainting();
  dst->NoteDrawn(dest);
  QImage& surface = dst->Surface();
  if (surface.format() == QImage::Format_RGB32) {
    if (part.size() != dest.size() && part.size() != QSize(1, 1))
      part = part.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    BlendOver(surface, dst->Visible().intersected(dest), dest.topLeft(), part, ftn.SourceConstantAlpha);
    return TRUE;
  }
  if (part.size() != dest.size()) part = part.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QPainter& p = dst->Painter();
  dst->ApplyClip(p);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setOpacity(ftn.SourceConstantAlpha / 255.0);
  p.drawImage(dest.topLeft(), part);
  p.setOpacity(1.0);
  return TRUE;
}

BOOL GradientFill(HDC hdc, const TRIVERTEX* v, ULONG nVertex, const void* pMesh, ULONG nMesh, ULONG ulMode) {
  Dc* dc = AsDc(hdc);
  if (Recording(dc)) Record(dc, "GradientFill " + std::to_string(nMesh));
  if (!dc || !v || !pMesh || (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V)) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
  for (ULONG m = 0; m < nMesh; ++m)
    if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex) return FALSE;
  QPainter& p = dc->Painter();
  dc->ApplyClip(p);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  for (ULONG m = 0; m < nMesh; ++m) {
    TRIVERTEX a = v[rects[m].UpperLeft], b = v[rects[m].LowerRight];
    QPoint pa = dc->ToDevice(a.x, a.y), pb = dc->ToDevice(b.x, b.y);
    if (pa.x() > pb.x()) std::swap(pa.rx(), pb.rx()), std::swap(a, b);
    if (pa.y() > pb.y()) std::swap(pa.ry(), pb.ry());
    QRect box(pa, QPoint(pb.x() - 1, pb.y() - 1));
    bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
    int span = horizontal ? box.width() : box.height();
    if (span <= 0 || !dc->Shows(box)) continue;
    dc->NoteDrawn(box);
    auto mix = [&](COLOR16 c1, COLOR16 c2, int i) { return ((c1 >> 8) * (span - i) + (c2 >> 8) * i) / span; };
    // One line of the box per colour step.
    for (int i = 0; i < span; ++i) {
      const QRect line = horizontal ? QRect(box.left() + i, box.top(), 1, box.height())
                                    : QRect(box.left(), box.top() + i, box.width(), 1);
      p.fillRect(line, QColor::fromRgb(
                           dc->DrawColor(RGB(mix(a.Red, b.Red, i), mix(a.Green, b.Green, i), mix(a.Blue, b.Blue, i)))));
    }
  }
  return TRUE;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                  int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD rop) {
  Dc* dc = AsDc(hdc);
  if (Recording(dc))
    Record(dc, "StretchDIBits " + std::to_string(xDest) + "," + std::to_string(yDest) + " " +
                   std::to_string(DestWidth) + "x" + std::to_string(DestHeight) + " rop " + Hex(rop));
  if (!dc || !lpbmi || iUsage != DIB_RGB_COLORS) return static_cast<int>(GDI_ERROR);
  // Small pictures (toolbar and button art) decode into a kept image, so
  // that drawing them again allocates nothing; a big one gets its own.
  constexpr int kKeptPixels = 256 * 256;
  static thread_local QImage kept;
  QImage own;
  const BITMAPINFOHEADER& header = lpbmi->bmiHeader;
  const bool small = static_cast<long long>(std::abs(header.biWidth)) * std::abs(header.biHeight) <= kKeptPixels;
  QImage& image = small ? kept : own;
  const QRect decoded = DecodeDibInto(lpbmi, lpBits, image);
  if (decoded.isEmpty()) return static_cast<int>(GDI_ERROR);
  // Source coordinates of a bottom-up DIB count from its bottom row.
  int top = header.biHeight > 0 ? decoded.height() - ySrc - SrcHeight : ySrc;
  QRect from(xSrc, top, std::abs(SrcWidth), std::abs(SrcHeight));
  QRect dest = DeviceBox(*dc, xDest, yDest, DestWidth, DestHeight);
  if (dest.isEmpty()) return 0;
  if (dc->printer) {
    PrinterDib(*dc, dest, image, from, rop);
    return dest.height();
  }
  const bool mirrored = (DestWidth < 0) != (SrcWidth < 0) || (DestHeight < 0) != (SrcHeight < 0);
  if (!mirrored && from.size() == dest.size() && decoded.contains(from) && image.format() == QImage::Format_RGB32 &&
      !dc->Monochrome() && DrawsThroughPainter(*dc, rop)) {
    DrawThroughPainter(*dc, dest, image, from, rop);
    return dest.height();
  }
  QImage part(from.size(), QImage::Format_RGB32);
  part.fill(qRgb(0, 0, 0));
  const QRect inside = from.intersected(decoded);
  if (!inside.isEmpty()) {
    QPainter copier(&part);
    copier.setCompositionMode(QPainter::CompositionMode_Source);
    copier.drawImage(inside.topLeft() - from.topLeft(), image, inside);
  }
  if (part.size() != dest.size())
    part = part.scaled(dest.size(), Qt::IgnoreAspectRatio,
                       dc->s.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
  if ((DestWidth < 0) != (SrcWidth < 0) || (DestHeight < 0) != (SrcHeight < 0))
    part = part.mirrored((DestWidth < 0) != (SrcWidth < 0), (DestHeight < 0) != (SrcHeight < 0));
  if (dc->Monochrome()) {
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) part.setPixel(x, y, dc->DrawColor(FromRgb(part.pixel(x, y))));
  }
  Pattern pattern(*dc, dc->CurrentBrush());
  ApplyRop3(*dc, dest, &part, &pattern, rop);
  return dest.height();
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan, UINT cLines,
                      const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  // Banded transfers are not used by the program: the whole DIB is given.
  if (!lpbmi || StartScan != 0) return 0;
  int done = StretchDIBits(hdc, xDest, yDest, static_cast<int>(w), static_cast<int>(h), xSrc, ySrc, static_cast<int>(w),
                           static_cast<int>(h), lpvBits, lpbmi, ColorUse, SRCCOPY);
  return done == static_cast<int>(GDI_ERROR) ? 0 : static_cast<int>(cLines);
}
