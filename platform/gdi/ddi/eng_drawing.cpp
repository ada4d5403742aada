// The engine's drawing services on a driver's surface: what a driver hands
// back when it leaves a call to the engine, and what the engine draws for
// the calls a driver does not hook. Each draws through the drawing layer's
// DCs (eng_canvas.h).
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/ddi/ddi_objects.h"
#include "platform/gdi/ddi/eng_canvas.h"
#include "platform/gdi/raster.h"

namespace ddi {
namespace {

// A brush handle for a brush object, made for one call when it is solid.
class CallBrush {
 public:
  // A solid colour of 0xFFFFFFFF means the brush is not solid, and its own handle is borrowed.
  // Otherwise a solid brush is made, black when pbo is null. The cast requires that a non-null pbo
  // points to an EngBrush.
  explicit CallBrush(BRUSHOBJ* pbo) {
    auto* brush = static_cast<EngBrush*>(pbo);
    if (brush && brush->iSolidColor == 0xFFFFFFFF && brush->handle) {
      handle_ = brush->handle;
    } else {
      made_ = CreateSolidBrush(pbo ? DeviceToColorRef(pbo->iSolidColor) : RGB(0, 0, 0));
      handle_ = made_;
    }
  }
  ~CallBrush() {
    // A borrowed handle stays with its brush object. Users must select the brush out of the DC
    // before this runs.
    if (made_) DeleteObject(made_);
  }
  CallBrush(const CallBrush&) = delete;
  CallBrush& operator=(const CallBrush&) = delete;
  HBRUSH Handle() const { return handle_; }

 private:
  HBRUSH handle_ = nullptr;
  HBRUSH made_ = nullptr;
};

// The low byte of a ROP4 is its foreground ROP3, which GDI codes keep in bits 16 to 23: 0xCCCC
// becomes 0x00CC0000. The low word stays zero, so the result does not equal SRCCOPY as a number.
DWORD Rop3(ROP4 rop4) { return (rop4 & 0xFF) << 16; }

// The low byte is the foreground mix: 0x0706 gives 6, R2_NOT. Values outside R2_BLACK to R2_WHITE,
// such as 0, fall back to plain copying.
int Rop2OfMix(MIX mix) {
  const int rop2 = static_cast<int>(mix & 0xFF);
  return rop2 >= R2_BLACK && rop2 <= R2_WHITE ? rop2 : R2_COPYPEN;
}

// The pen a stroke's line attributes describe.
HPEN PenOf(LINEATTRS* la, BRUSHOBJ* pbo, XFORMOBJ* pxo) {
  // Strokes take a solid colour, black when there is no brush object.
  LOGBRUSH lb{BS_SOLID, pbo ? DeviceToColorRef(pbo->iSolidColor) : RGB(0, 0, 0), 0};
  if (la && (la->fl & LA_GEOMETRIC)) {
    double scale = 1;
    XFORML m{};
    // Without a transform, or when it cannot be read or is the identity, the scale stays 1.
    // Otherwise it is the length of the transformed x unit vector: eM11 = 3 and eM12 = 4 scale by
    // 5, so width 2 becomes 10. A pure rotation leaves the width alone.
    if (pxo && XFORMOBJ_iGetXform(pxo, &m) != 0xFFFFFFFF && XFORMOBJ_iGetXform(pxo, &m) != GX_IDENTITY)
      scale = std::hypot(m.eM11, m.eM12);
    // A thin line scaled below half a pixel would round to 0, so the width is held at 1 or more.
    const DWORD width = static_cast<DWORD>(std::max(1L, std::lround(la->elWidth.e * scale)));
    const DWORD cap = la->iEndCap == ENDCAP_BUTT     ? PS_ENDCAP_FLAT
                      : la->iEndCap == ENDCAP_SQUARE ? PS_ENDCAP_SQUARE
                                                     : PS_ENDCAP_ROUND;
    const DWORD join = la->iJoin == JOIN_BEVEL   ? PS_JOIN_BEVEL
                       : la->iJoin == JOIN_MITER ? PS_JOIN_MITER
                                                 : PS_JOIN_ROUND;
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | cap | join, width, &lb, 0, nullptr);
  }
  if (la && (la->fl & LA_ALTERNATE)) return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  return CreatePen(PS_SOLID, 1, lb.lbColor);
}

// Path bounds are fixed point with 4 fraction bits, and the shift rounds down: 37 (2.3125) gives
// 2, and -5 gives -1. A QRect built from two points includes both corners.
QRect PathArea(EngPath* path, int margin) {
  RECTFX box{};
  PATHOBJ_vGetBounds(path, &box);
  return QRect(QPoint((box.xLeft >> 4) - margin, (box.yTop >> 4) - margin),
               QPoint((box.xRight >> 4) + margin, (box.yBottom >> 4) + margin));
}

// The caller owns the returned region and must delete it. CreateRectRgn leaves out its right and
// bottom edges while QRect includes them, hence the + 1.
HRGN RegionHandle(const QRegion& region) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  for (const QRect& r : region) {
    HRGN part = CreateRectRgn(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    CombineRgn(out, out, part, RGN_OR);
    DeleteObject(part);
  }
  return out;
}

// Shared by EngPaint, EngFillPath and the opaque rectangle of EngTextOut. Having nothing to draw
// counts as success. The result reaches the surface when the canvas is destroyed on return.
bool PaintRegion(SURFOBJ* pso, const QRegion& region, CLIPOBJ* pco, BRUSHOBJ* pbo, MIX mix) {
  if (region.isEmpty()) return true;
  EngCanvas canvas(pso, region.boundingRect(), pco);
  if (canvas.Empty()) return true;
  CallBrush brush(pbo);
  HGDIOBJ old = SelectObject(canvas.Dc(), brush.Handle());
  SetROP2(canvas.Dc(), Rop2OfMix(mix));
  // The region is in surface coordinates: the canvas maps them as it draws.
  HRGN rgn = RegionHandle(region);
  PaintRgn(canvas.Dc(), rgn);
  DeleteObject(rgn);
  // The brush has to leave the DC before CallBrush's destructor deletes it.
  SelectObject(canvas.Dc(), old);
  return true;
}

bool Stroke(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, LINEATTRS* la, MIX mix) {
  auto* path = static_cast<EngPath*>(ppo);
  const int width = la && (la->fl & LA_GEOMETRIC) ? static_cast<int>(std::ceil(la->elWidth.e)) : 1;
  EngCanvas canvas(pso, PathArea(path, width + 2), pco);
  if (canvas.Empty()) return true;
  HPEN pen = PenOf(la, pbo, pxo);
  HGDIOBJ old = SelectObject(canvas.Dc(), pen);
  SetROP2(canvas.Dc(), Rop2OfMix(mix));
  // polygons[i] is paired with path->figures[i] below, so FigurePolygons must return one polygon
  // for each figure, in the same order.
  const std::vector<QPolygon> polygons = FigurePolygons(path->figures);
  for (size_t i = 0; i < polygons.size(); ++i) {
    std::vector<POINT> points;
    for (const QPoint& p : polygons[i]) points.push_back({p.x(), p.y()});
    // Polyline does not join the last point to the first, so a closed figure repeats its first
    // point.
    if (path->figures[i].closed && !points.empty()) points.push_back(points.front());
    Polyline(canvas.Dc(), points.data(), static_cast<int>(points.size()));
  }
  // The pen is selected out first because GDI does not delete a pen that is still in a DC.
  SelectObject(canvas.Dc(), old);
  DeleteObject(pen);
  return true;
}

}  // namespace
}  // namespace ddi

using namespace ddi;

// Draws on a canvas over the target rectangle; psoTrg receives the pixels when the canvas goes out
// of scope, after the result is computed. A fully clipped call returns TRUE without touching the
// surface.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!psoTrg || !prclTrg) return FALSE;
  const QRect dest = ToQRect(*prclTrg);
  EngCanvas canvas(psoTrg, dest, pco);
  if (canvas.Empty()) return TRUE;
  const DWORD rop = Rop3(rop4);
  CallBrush brush(pbo);
  HGDIOBJ old = SelectObject(canvas.Dc(), brush.Handle());
  if (pptlBrush) SetBrushOrgEx(canvas.Dc(), pptlBrush->x, pptlBrush->y, nullptr);
  BOOL ok;
  // The source is converted just for operations that read it, so psoSrc may be null for a pattern
  // operation such as 0xF0F0.
  if (gdi::RopUsesSource(rop)) {
    if (!psoSrc) {
      // This early exit must also take the brush out of the DC before CallBrush deletes it.
      SelectObject(canvas.Dc(), old);
      return FALSE;
    }
    EngSourceDc source(psoSrc, pxlo);
    // Without a source point, reading starts at the source's top left corner.
    const POINTL from = pptlSrc ? *pptlSrc : POINTL{0, 0};
    // The canvas DC works in surface coordinates even when it covers just part of dest, so the
    // source point needs no correction for clipping.
    ok = BitBlt(canvas.Dc(), dest.left(), dest.top(), dest.width(), dest.height(), source.Dc(), from.x, from.y, rop);
  } else {
    ok = PatBlt(canvas.Dc(), dest.left(), dest.top(), dest.width(), dest.height(), rop);
  }
  SelectObject(canvas.Dc(), old);
  return ok;
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  // 0xCCCC is source copy in both foreground and background bytes, so no brush is needed.
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*,
                   RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode) {
  if (!psoDest || !psoSrc || !prclDest || !prclSrc) return FALSE;
  EngCanvas canvas(psoDest, ToQRect(*prclDest), pco);
  if (canvas.Empty()) return TRUE;
  EngSourceDc source(psoSrc, pxlo);
  // Modes other than HALFTONE are all drawn as COLORONCOLOR.
  SetStretchBltMode(canvas.Dc(), iMode == HALFTONE ? HALFTONE : COLORONCOLOR);
  const RECTL& d = *prclDest;
  const RECTL& s = *prclSrc;
  // The edges go in unnormalised, so a swapped pair gives a negative extent, which StretchBlt
  // mirrors: left 50 and right 10 give width -40. The canvas area above was normalised by ToQRect
  // and covers the same pixels.
  return StretchBlt(canvas.Dc(), d.left, d.top, d.right - d.left, d.bottom - d.top, source.Dc(), s.left, s.top,
                    s.right - s.left, s.bottom - s.top, SRCCOPY);
}

// Maps the source rectangle onto a parallelogram with QPainter instead of a DC call. The three
// given points are where the source's top left, top right and bottom left corners go.
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT*, POINTL*,
               POINTFIX* pptfx, RECTL* prcl, POINTL*, ULONG) {
  if (!psoTrg || !psoSrc || !pptfx || !prcl) return FALSE;
  const QRect from = ToQRect(*prcl);
  // Also keeps the divisions by width and height below from dividing by zero.
  if (from.isEmpty()) return TRUE;
  // The points are fixed point with 4 fraction bits: 40 means 2.5.
  const QPointF p0(pptfx[0].x / 16.0, pptfx[0].y / 16.0), p1(pptfx[1].x / 16.0, pptfx[1].y / 16.0),
      p2(pptfx[2].x / 16.0, pptfx[2].y / 16.0);
  // The fourth corner follows from the other three: (0,0), (10,2) and (3,8) give (13,10). It is
  // needed so that the bounding box covers the whole shape.
  const QPolygonF corners{p0, p1, p1 + p2 - p0, p2};
  EngCanvas canvas(psoTrg, corners.boundingRect().toAlignedRect(), pco);
  if (canvas.Empty()) return TRUE;
  EngSourceDc source(psoSrc, pxlo);
  const QImage image = source.Image().copy(from);
  gdi::Dc* dc = gdi::AsDc(canvas.Dc());
  QPainter& painter = dc->Painter();
  dc->ApplyClip(painter);
  // The transform set below must not remain on the DC's painter, so it is undone by restore().
  painter.save();
  POINT origin{};
  GetViewportOrgEx(canvas.Dc(), &origin);
  // u and v are the target steps for one source column and one source row. If p1 - p0 is (20,10)
  // and the source is 10 wide, u is (2,1), and column 3 starts 6 right and 3 down of p0.
  const QPointF u = (p1 - p0) / from.width(), v = (p2 - p0) / from.height();
  // setTransform replaces the painter's transform, so the canvas's viewport origin has to be added
  // here to get from surface to bitmap coordinates.
  painter.setTransform(QTransform(u.x(), u.y(), v.x(), v.y(), p0.x() + origin.x, p0.y() + origin.y));
  painter.drawImage(QPointF(0, 0), image);
  painter.restore();
  return TRUE;
}

BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
                   BLENDOBJ* pBlendObj) {
  if (!psoDest || !psoSrc || !prclDest || !prclSrc || !pBlendObj) return FALSE;
  EngCanvas canvas(psoDest, ToQRect(*prclDest), pco);
  if (canvas.Empty()) return TRUE;
  EngSourceDc source(psoSrc, pxlo);
  const RECTL& d = *prclDest;
  const RECTL& s = *prclSrc;
  // As in EngStretchBlt, the canvas area is normalised while the extents are passed on with their
  // signs.
  return AlphaBlend(canvas.Dc(), d.left, d.top, d.right - d.left, d.bottom - d.top, source.Dc(), s.left, s.top,
                    s.right - s.left, s.bottom - s.top, pBlendObj->BlendFunction);
}

BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                       ULONG iTransColor, ULONG) {
  if (!psoDst || !psoSrc || !prclDst || !prclSrc) return FALSE;
  EngCanvas canvas(psoDst, ToQRect(*prclDst), pco);
  if (canvas.Empty()) return TRUE;
  EngSourceDc source(psoSrc, pxlo);
  // For formats up to 8 bits the transparent colour is a palette index. The source DC already
  // holds translated colours, so the key must go through the same translation or it would match
  // the wrong pixels.
  const bool indexed = psoSrc->iBitmapFormat <= BMF_8BPP;
  const ULONG key = indexed ? XLATEOBJ_iXlate(pxlo, iTransColor) : iTransColor;
  const RECTL& d = *prclDst;
  const RECTL& s = *prclSrc;
  return TransparentBlt(canvas.Dc(), d.left, d.top, d.right - d.left, d.bottom - d.top, source.Dc(), s.left, s.top,
                        s.right - s.left, s.bottom - s.top, DeviceToColorRef(key));
}

BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL*, ULONG ulMode) {
  if (!psoDest || !pVertex || !pMesh) return FALSE;
  // Without extents the canvas covers the whole surface, cut down by the clip.
  QRect area = SurfaceRect(psoDest);
  if (prclExtents) area = ToQRect(*prclExtents);
  EngCanvas canvas(psoDest, area, pco);
  if (canvas.Empty()) return TRUE;
  return GradientFill(canvas.Dc(), pVertex, nVertex, pMesh, nMesh, ulMode);
}

BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix) {
  if (!pso) return FALSE;
  // The clip is already part of the region, so PaintRegion gets no clip object.
  return PaintRegion(pso, ClipRegion(pco, SurfaceRect(pso)), nullptr, pbo, mix);
}

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL*,
                   LINEATTRS* plineattrs, MIX mix) {
  if (!pso || !ppo) return FALSE;
  return Stroke(pso, ppo, pco, pxo, pbo, plineattrs, mix);
}

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX mix, FLONG flOptions) {
  if (!pso || !ppo) return FALSE;
  // The path becomes a region in surface coordinates, filled by the winding rule if FP_WINDINGMODE
  // is set.
  const QRegion area = FillRegion(static_cast<EngPath*>(ppo)->figures, (flOptions & FP_WINDINGMODE) != 0);
  return PaintRegion(pso, area, pco, pbo, mix);
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  // The fill goes first so that the outline lies on top of it, and a failed fill skips the stroke.
  // One mix serves both.
  return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
         EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, mixFill);
}

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL*, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
  if (!pso || !pstro || !pfo) return FALSE;
  if (prclOpaque) {
    const QRect opaque = ToQRect(*prclOpaque);
    // This paints through a canvas of its own, which has written back before the text canvas below
    // copies the surface. With the order reversed, the rectangle would cover the text. It ignores
    // the text's mix.
    PaintRegion(pso, QRegion(opaque), pco, pboOpaque, R2_COPYPEN);
  }
  auto* text = static_cast<EngString*>(pstro);
  auto* font = static_cast<EngFont*>(pfo);
  // The code below reads the first and last elements, which an empty string does not have.
  if (text->glyphs.empty()) return TRUE;
  const TEXTMETRICW& tm = font->engine->Metrics();
  int left = text->glyphs[0].ptl.x, right = left, top = text->glyphs[0].ptl.y, bottom = top;
  for (const GLYPHPOS& g : text->glyphs) {
    left = std::min<int>(left, g.ptl.x);
    right = std::max<int>(right, g.ptl.x);
    top = std::min<int>(top, g.ptl.y);
    bottom = std::max<int>(bottom, g.ptl.y);
  }
  // The box spans glyph origins, so it is widened for the ink around them. Origins from x 100 to
  // 180 with a widest character of 12 give 88 to 204; the right side gets twice the margin because
  // glyphs extend rightwards from their origins.
  const QRect area(QPoint(left - tm.tmMaxCharWidth, top - tm.tmHeight),
                   QPoint(right + 2 * tm.tmMaxCharWidth, bottom + tm.tmHeight));
  EngCanvas canvas(pso, area, pco);
  if (canvas.Empty()) return TRUE;
  HFONT handle = CreateFontIndirectW(&font->logFont);
  HGDIOBJ old = SelectObject(canvas.Dc(), handle);
  // Glyph positions are used as points on the baseline at the left of each character, so the
  // alignment must say the same.
  SetTextAlign(canvas.Dc(), TA_BASELINE | TA_LEFT);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), pboFore ? DeviceToColorRef(pboFore->iSolidColor) : RGB(0, 0, 0));
  SetROP2(canvas.Dc(), Rop2OfMix(mix));
  // Each glyph at its own position: the advances are the distances between them.
  std::vector<int> dx(text->glyphs.size());
  // Origins at x 20, 31 and 37 give advances 11 and 6; the last character has no successor and
  // takes the font's own advance.
  for (size_t i = 0; i + 1 < text->glyphs.size(); ++i) dx[i] = text->glyphs[i + 1].ptl.x - text->glyphs[i].ptl.x;
  dx.back() = font->engine->Advance(text->text.back());
  const POINTL at = text->glyphs[0].ptl;
  // ExtTextOutW reads one advance for each character of text, so text and glyphs must be equally
  // long.
  ExtTextOutW(canvas.Dc(), at.x, at.y, 0, nullptr, text->text.c_str(), static_cast<UINT>(text->text.size()), dx.data());
  SelectObject(canvas.Dc(), old);
  DeleteObject(handle);
  return TRUE;
}
