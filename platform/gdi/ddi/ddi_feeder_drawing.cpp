// The core's drawing calls: each becomes the driver's hook when its surface
// takes it, with the engine's simplifications after a refusal, or the
// engine's own service otherwise. Coordinates are moved into the band.
#include <QImage>
#include <QPolygonF>
#include <cmath>
#include <cstring>

#include "platform/gdi/ddi/ddi_feeder.h"
#include "platform/gdi/ddi/eng_canvas.h"

namespace ddi {
namespace {

// A ROP2 mix as the pattern raster operation it is for fills.
DWORD MixToRop3(int rop2) {
  // A mix out of range draws as a plain pattern copy.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0xF0;
  // The mix less one is a four-bit table over pen and destination. Multiplying by 5 repeats each
  // pair of bits, so the result ignores the source: R2_XORPEN (7) gives 0x50 * 1 + 5 * 2 = 0x5A,
  // R2_COPYPEN (13) gives 0xF0.
  return 0x50 * ((rop2 - 1) / 4) + 5 * ((rop2 - 1) % 4);
}

// Foreground and background get the same mix: R2_COPYPEN becomes 0x0D0D.
MIX MixOf(int rop2) { return static_cast<MIX>(rop2 | (rop2 << 8)); }

// Only the low byte counts, so callers pass the 8-bit operation (0xCC for a source copy), not the
// full raster code. Both halves are equal, so the result does not depend on a mask.
ROP4 Rop4Of(DWORD rop3) { return (rop3 & 0xFF) | ((rop3 & 0xFF) << 8); }

LINEATTRS AttributesOf(const DrawPen& pen) {
  LINEATTRS la{};
  la.fl = (pen.geometric ? LA_GEOMETRIC : 0) | (pen.alternate ? LA_ALTERNATE : 0);
  la.iJoin = pen.join;
  la.iEndCap = pen.endCap;
  // The width is a union: a float for geometric pens, an integer for the others, which stay one
  // pixel wide whatever width the pen names.
  if (pen.geometric)
    la.elWidth.e = static_cast<FLOATL>(pen.width);
  else
    la.elWidth.l = 1;
  // A miter's tip lies at most half the limit times the width from its corner, five widths here.
  // StrokePath's margin allows for just that, so a higher limit needs a wider margin there.
  la.eMiterLimit = 10;
  return la;
}

// QRect's right and bottom are the last pixels inside, RECTL's the first ones outside: QRect(0, 0,
// 4, 2) becomes 0,0,4,2.
RECTL FeederRectl(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// The page's pixels a call can reach: its bounds within its clip.
QRect Reach(const QRect& bounds, const DrawClip& clip) {
  // Only the clip's bounding box is used, so the answer may be larger than what is drawn; ClipFor
  // applies the exact region later.
  return clip ? bounds.intersected(clip->boundingRect()) : bounds;
}

// The pixels the figures' points span, control points of curves included
// (a curve lies within them).
QRect FiguresBounds(const PathFigures& figures) {
  QRect bounds;
  for (const QPolygon& polygon : FigurePolygons(figures)) bounds |= polygon.boundingRect();
  // The extra pixel on each side leaves room for the error of flattening and for rounding to whole
  // pixels.
  return bounds.adjusted(-1, -1, 1, 1);
}

}  // namespace

// Takes a snapshot of the brush. Handles that are no brush and null brushes give a DrawBrush that
// does not paint, and the DC brush is resolved to the colour given now.
DrawBrush DrawBrush::From(HGDIOBJ handle, COLORREF dcBrushColor) {
  const gdi::Brush* brush = gdi::AsBrush(handle);
  if (!brush || brush->style == BS_NULL) return DrawBrush();
  if (brush->dcBrush) return Solid(dcBrushColor);
  if (brush->style == BS_SOLID) return Solid(brush->color);
  auto* copy = new gdi::Brush(*brush);
  // The copy must not count as a stock object, even when its original is one, since DeleteObject
  // leaves those alone and the copy would never be freed.
  copy->stock = false;
  gdi::Register(copy);
  DrawBrush out;
  // Copies of a DrawBrush, such as those captured by the drawing lambdas, share this one object;
  // the last to go deletes it.
  out.handle_ = std::shared_ptr<void>(copy, [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
  return out;
}

DrawBrush DrawBrush::Solid(COLORREF colour) {
  DrawBrush out;
  out.handle_ = std::shared_ptr<void>(CreateSolidBrush(gdi::PlainColor(colour)),
                                      [](void* h) { DeleteObject(static_cast<HGDIOBJ>(h)); });
  return out;
}

EngClip DdiFeeder::ClipFor(const DrawClip& clip, const Band& band) const {
  const QRect surface = SurfaceRect(surface_);
  if (!clip) return EngClip(nullptr, surface);
  // The clip arrives in page coordinates and leaves in the band's: with a band origin at y = 100,
  // rows 120 to 139 become rows 20 to 39. What falls outside the surface is cut off.
  const QRegion inBand = clip->translated(-band.origin).intersected(surface);
  return EngClip(&inBand, surface);
}

EngFont& DdiFeeder::FontFor(const LOGFONTW& lf) {
  // The key is the structure's raw bytes, so fonts that differ in any byte, even past the face
  // name's terminator, get separate objects.
  const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  auto& font = fonts_[key];
  // The lookup above has already added the entry, so the first font is numbered 1, not 0. Entries
  // are pointers, so a returned reference survives later insertions.
  if (!font) font = std::make_unique<EngFont>(lf, static_cast<ULONG>(fonts_.size()));
  return *font;
}

void DdiFeeder::StrokePath(PathFigures figures, DrawClip clip, DrawPen pen, int rop2) {
  // This mix leaves the destination as it is, so there is nothing to run.
  if (rop2 == R2_NOP) return;
  DrawBrush ink = DrawBrush::Solid(pen.colour);
  // Joins and caps reach past the figures by a few widths of the pen.
  const int margin = 5 * std::max(pen.width, 1) + 2;
  // Computed before the call to Run, because the lambda's captures move the figures and the clip
  // away. A pen of width 3 widens the bounds by 17 pixels a side.
  const QRect reach = Reach(FiguresBounds(figures).adjusted(-margin, -margin, margin, margin), clip);
  Run(
      [this, figures = std::move(figures), clip = std::move(clip), pen, rop2, ink](const Band& band) {
        // The captured figures stay in page coordinates, and each band gets its own moved copy.
        EngPath path(Translated(figures, -band.origin));
        EngClip co = ClipFor(clip, band);
        EngBrush bo(ink.Handle());
        EngXform xo;
        LINEATTRS la = AttributesOf(pen);
        // The brush origin is the page's origin seen from the band, so a pattern continues across
        // bands without a break.
        POINTL origin{-band.origin.x(), -band.origin.y()};
        const MIX mix = MixOf(rop2);
        if (auto stroke = Hook<PFN_DrvStrokePath>(HOOK_STROKEPATH, INDEX_DrvStrokePath)) {
          if (stroke(surface_, &path, &co, &xo, &bo, &origin, &la, mix)) return;
          // A refused path of lines alone is not offered again; it goes straight to the engine
          // below.
          if (HasBeziers(path.figures)) {
            EngPath flat(Flattened(path.figures));
            if (!stroke(surface_, &flat, &co, &xo, &bo, &origin, &la, mix))
              EngStrokePath(surface_, &flat, &co, &xo, &bo, &origin, &la, mix);
            // The flattened path has been drawn by the driver or the engine at this point, so
            // falling through would stroke it twice.
            return;
          }
        }
        EngStrokePath(surface_, &path, &co, &xo, &bo, &origin, &la, mix);
      },
      reach);
}

// Paints a region as one pattern blit per rectangle. The region is in band coordinates but the
// clip still in the page's, so only the clip is moved here.
void DdiFeeder::SendRects(const QRegion& region, const DrawClip& clip, const DrawBrush& brush, int rop2,
                          const Band& band) {
  const QRect surface = SurfaceRect(surface_);
  QRegion covered = region.intersected(surface);
  if (clip) covered = covered.intersected(clip->translated(-band.origin));
  auto blt = Hook<PFN_DrvBitBlt>(HOOK_BITBLT, INDEX_DrvBitBlt);
  const ROP4 rop4 = Rop4Of(MixToRop3(rop2));
  for (const QRect& r : covered) {
    EngClip co = ClipFor(clip, band);
    EngBrush bo(brush.Handle());
    RECTL dest = FeederRectl(r);
    POINTL origin{-band.origin.x(), -band.origin.y()};
    // A refusal sends just this rectangle to the engine; the next one is offered to the driver
    // again.
    if (!blt || !blt(surface_, nullptr, nullptr, &co, nullptr, &dest, nullptr, nullptr, &bo, &origin, rop4))
      EngBitBlt(surface_, nullptr, nullptr, &co, nullptr, &dest, nullptr, nullptr, &bo, &origin, rop4);
  }
}

// A driver that hooks fills is offered the path as it is, then with its curves flattened, and at
// last as rectangles through SendRects. EngFillPath runs only when the surface does not take the
// hook.
void DdiFeeder::FillPath(PathFigures figures, DrawClip clip, DrawBrush brush, int rop2, bool winding) {
  if (!brush.Paints() || rop2 == R2_NOP) return;
  const QRect reach = Reach(FiguresBounds(figures), clip);
  Run(
      [this, figures = std::move(figures), clip = std::move(clip), brush, rop2, winding](const Band& band) {
        EngPath path(Translated(figures, -band.origin));
        EngClip co = ClipFor(clip, band);
        EngBrush bo(brush.Handle());
        POINTL origin{-band.origin.x(), -band.origin.y()};
        const MIX mix = MixOf(rop2);
        const FLONG options = winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
        if (auto fill = Hook<PFN_DrvFillPath>(HOOK_FILLPATH, INDEX_DrvFillPath)) {
          if (fill(surface_, &path, &co, &bo, &origin, mix, options)) return;
          if (HasBeziers(path.figures)) {
            EngPath flat(Flattened(path.figures));
            if (fill(surface_, &flat, &co, &bo, &origin, mix, options)) return;
          }
          // The figures are already moved into the band, as SendRects expects of its region.
          SendRects(FillRegion(path.figures, winding), clip, brush, rop2, band);
          return;
        }
        EngFillPath(surface_, &path, &co, &bo, &origin, mix, options);
      },
      reach);
}

void DdiFeeder::BitBlt(QRect dest, std::shared_ptr<const QImage> source, QPoint from, DrawClip clip, DrawBrush brush,
                       DWORD rop3) {
  if (dest.isEmpty()) return;
  const QRect reach = Reach(dest, clip);
  Run(
      [this, dest, source = std::move(source), from, clip = std::move(clip), brush, rop3](const Band& band) {
        // The surface lies over the image's own memory, which the captured shared pointer keeps
        // alive during the call.
        EngSurface src = source ? WrapImage(*source) : EngSurface{};
        std::vector<ULONG> palette;
        // Only one-bit images need a colour table, its entries cut to 0x00RRGGBB by dropping
        // alpha. For others the empty palette makes the translation trivial.
        if (source && source->format() == QImage::Format_Mono)
          for (QRgb entry : source->colorTable()) palette.push_back(entry & 0xFFFFFF);
        EngXlate xlo(std::move(palette));
        EngClip co = ClipFor(clip, band);
        EngBrush bo(brush.Handle());
        RECTL target = FeederRectl(dest.translated(-band.origin));
        // The source point does not move with the band, because the target is not cropped: a
        // target at y = 90 in a band starting at 100 gets top -10 and still pairs with the same
        // source pixel.
        POINTL at{from.x(), from.y()};
        POINTL origin{-band.origin.x(), -band.origin.y()};
        // Without a source, the surface, translation and source point are all passed as null.
        SURFOBJ* so = source ? &src : nullptr;
        BRUSHOBJ* pbo = brush.Paints() ? &bo : nullptr;
        const ROP4 rop4 = Rop4Of(rop3);
        auto blt = Hook<PFN_DrvBitBlt>(HOOK_BITBLT, INDEX_DrvBitBlt);
        if (blt && blt(surface_, so, nullptr, &co, source ? &xlo : nullptr, &target, source ? &at : nullptr, nullptr,
                       pbo, &origin, rop4))
          return;
        EngBitBlt(surface_, so, nullptr, &co, source ? &xlo : nullptr, &target, source ? &at : nullptr, nullptr, pbo,
                  &origin, rop4);
      },
      reach);
}

void DdiFeeder::StretchBlt(QRect dest, std::shared_ptr<const QImage> source, QRect from, DrawClip clip, bool halftone) {
  if (dest.isEmpty() || !source) return;
  const QRect reach = Reach(dest, clip);
  Run(
      [this, dest, source = std::move(source), from, clip = std::move(clip), halftone](const Band& band) {
        EngSurface src = WrapImage(*source);
        EngXlate xlo({});
        EngClip co = ClipFor(clip, band);
        RECTL target = FeederRectl(dest.translated(-band.origin));
        RECTL part = FeederRectl(from);
        // Equal sizes need no scaling, so the call becomes a plain copy, and a refusal here falls
        // back to EngCopyBits, not to a stretch.
        if (from.size() == dest.size()) {
          POINTL at{from.left(), from.top()};
          auto copy = Hook<PFN_DrvCopyBits>(HOOK_COPYBITS, INDEX_DrvCopyBits);
          if (!copy || !copy(surface_, &src, &co, &xlo, &target, &at))
            EngCopyBits(surface_, &src, &co, &xlo, &target, &at);
          return;
        }
        POINTL htOrigin{-band.origin.x(), -band.origin.y()};
        const ULONG mode = halftone ? HALFTONE : COLORONCOLOR;
        auto stretch = Hook<PFN_DrvStretchBlt>(HOOK_STRETCHBLT, INDEX_DrvStretchBlt);
        if (!stretch || !stretch(surface_, &src, nullptr, &co, &xlo, nullptr, &htOrigin, &target, &part, nullptr, mode))
          EngStretchBlt(surface_, &src, nullptr, &co, &xlo, nullptr, &htOrigin, &target, &part, nullptr, mode);
      },
      reach);
}

void DdiFeeder::PlgBlt(std::array<QPointF, 3> corners, std::shared_ptr<const QImage> source, QRect from, DrawClip clip,
                       bool halftone) {
  if (from.isEmpty() || !source) return;
  // Three corners fix the fourth: (10, 20), (14, 17) and (11.5, 22) give (15.5, 19). It serves the
  // bounds only; the driver gets the three.
  const QPolygonF parallelogram({corners[0], corners[1], corners[1] + corners[2] - corners[0], corners[2]});
  const QRect reach = Reach(parallelogram.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1), clip);
  Run(
      [this, corners, source = std::move(source), from, clip = std::move(clip), halftone](const Band& band) {
        EngSurface src = WrapImage(*source);
        EngXlate xlo({});
        EngClip co = ClipFor(clip, band);
        POINTFIX points[3];
        for (std::size_t i = 0; i < corners.size(); ++i) {
          const QPointF p = corners[i] - QPointF(band.origin);
          // Sixteen units make a pixel in 28.4 fixed point, so 11.5 becomes 184.
          points[i] = POINTFIX{static_cast<FIX>(std::lround(p.x() * 16)), static_cast<FIX>(std::lround(p.y() * 16))};
        }
        RECTL part = FeederRectl(from);
        POINTL htOrigin{-band.origin.x(), -band.origin.y()};
        const ULONG mode = halftone ? HALFTONE : COLORONCOLOR;
        auto plg = Hook<PFN_DrvPlgBlt>(HOOK_PLGBLT, INDEX_DrvPlgBlt);
        if (!plg || !plg(surface_, &src, nullptr, &co, &xlo, nullptr, &htOrigin, points, &part, nullptr, mode))
          EngPlgBlt(surface_, &src, nullptr, &co, &xlo, nullptr, &htOrigin, points, &part, nullptr, mode);
      },
      reach);
}

void DdiFeeder::TextOut(DrawText text, DrawClip clip) {
  // No driver takes opaque rectangles with its text (none claims the
  // capability): the engine fills the rectangle first, as a pattern copy,
  // so that a background filled through text output, with or without
  // characters, reaches the page.
  if (text.opaque && !text.opaque->isEmpty()) {
    const QRect box = *text.opaque;
    const DrawBrush fill = DrawBrush::Solid(text.opaqueColour);
    // The clip is copied here, not moved, since the text below still needs it.
    Run([this, box, clip,
         fill](const Band& band) { SendRects(QRegion(box.translated(-band.origin)), clip, fill, R2_COPYPEN, band); },
        Reach(box, clip));
  }
  // The rectangle is painted by now, so the glyph call goes out without one.
  text.opaque.reset();
  if (text.text.empty()) return;
  DrawBrush fore = DrawBrush::Solid(text.colour);
  DrawBrush opaque = DrawBrush::Solid(text.opaqueColour);
  // Glyphs lie within two ems of their origins, however the text is turned;
  // a face of no given size reaches anywhere.
  std::optional<QRect> reach;
  // A height of -20 gives an em of 20, so origins from x = 10 to 20 reach from -30 to 60. A height
  // of 0 leaves the reach unset.
  if (const int em = std::abs(static_cast<int>(text.font.lfHeight))) {
    QRect origins;
    for (const POINTL& p : text.positions) origins |= QRect(p.x, p.y, 1, 1);
    reach = Reach(origins.adjusted(-2 * em, -2 * em, 2 * em, 2 * em), clip);
  }
  Run(
      [this, text = std::move(text), clip = std::move(clip), fore, opaque](const Band& band) {
        EngFont& font = FontFor(text.font);
        std::vector<POINTL> positions = text.positions;
        for (POINTL& p : positions) {
          p.x -= band.origin.x();
          p.y -= band.origin.y();
        }
        EngString str(text.text, positions);
        EngClip co = ClipFor(clip, band);
        EngBrush foreObj(fore.Handle()), opaqueObj(opaque.Handle());
        RECTL box = text.opaque ? FeederRectl(text.opaque->translated(-band.origin)) : RECTL{};
        RECTL* pbox = text.opaque ? &box : nullptr;
        POINTL origin{-band.origin.x(), -band.origin.y()};
        const MIX mix = MixOf(R2_COPYPEN);
        auto out = Hook<PFN_DrvTextOut>(HOOK_TEXTOUT, INDEX_DrvTextOut);
        if (out && out(surface_, &str, &font, &co, nullptr, pbox, &foreObj, &opaqueObj, &origin, mix)) return;
        // A driver's STROBJ_bEnum marks the string as enumerated, after which it yields no glyphs
        // until restarted. The engine therefore gets a fresh one.
        EngString again(text.text, positions);
        EngTextOut(surface_, &again, &font, &co, nullptr, pbox, &foreObj, &opaqueObj, &origin, mix);
      },
      reach);
}

}  // namespace ddi
