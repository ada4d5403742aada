// Block transfers become images and solid rectangles of the page; masks,
// blends and unusual raster operations are drawn by the engine and
// captured from the raster surface.
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "printer/driver/geometry/path_shape.h"
#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hook_support.h"
#include "printer/driver/hooks/image_output.h"
#include "printer/driver/hooks/monochrome_mask.h"

namespace {

// Also the starting extreme for the running bounds in DrvPlgBlt. CapturePixel clamps to this same
// range, so the first corner already replaces all four starting values.
constexpr std::int32_t kCaptureLimit = 999999;

// The target rectangle filled with a solid colour, cut by the clip.
void FillTarget(PrinterDevice& device, const RECTL& target, CLIPOBJ* clip, std::uint32_t colour) {
  // DrvBitBlt has selected bitmap mode by now; a solid fill goes out as a path or rectangle, so
  // the mode changes before anything is written.
  device.SetPendingMode(kPendingPaths);
  const double band = BandOffset(device);
  const EngineClipSource clipSource(clip, 0, band);
  IntEdgeRect rect{target.left, target.right, target.top, target.bottom};
  if (clipSource.Complexity() == kClipComplex) {
    VectorPath outline;
    if (!clipSource.EmitOutline(outline)) return;
    const IntBox box = PathBounds(outline);
    // The outline is in page coordinates, the target in the band's.
    const auto top = static_cast<std::int32_t>(rect.top + band), bottom = static_cast<std::int32_t>(rect.bottom + band);
    // A clip lying wholly inside the target is itself the area to paint, so its outline is filled
    // with no further cutting. An L-shaped clip spanning 10 to 50 both ways in a target of 0 to
    // 100 takes this branch.
    if (box.minX >= rect.left && box.maxX <= rect.right && box.minY >= top && box.maxY <= bottom) {
      device.FillPath(outline, colour);
    } else {
      ClipRectList rects;
      if (clipSource.CollectRects(rects))
        device.FillRects(rects.data(), static_cast<std::uint32_t>(rects.size()), colour);
    }
    return;
  }
  IntEdgeRect bounds{};
  // A clip that is neither complex nor rectangular leaves the target as it is. A rectangle trims
  // each edge: target 0 to 100 against clip 50 to 150 leaves 50 to 100.
  if (clipSource.Complexity() == kClipRectangle && clipSource.Bounds(bounds)) {
    rect.left = std::max(rect.left, bounds.left);
    rect.right = std::min(rect.right, bounds.right);
    rect.top = std::max(rect.top, bounds.top);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
  }
  device.Bitmaps().SetFillRegion(rect);
  device.FillRect(rect, colour);
}

// A copy of the source: offered whole to the sink, else written here.
// False when its pixels cannot be converted.
bool CopySource(PrinterDevice& device, SURFOBJ* source, XLATEOBJ* translation, CLIPOBJ* clip, const RECTL& target,
                const POINTL& from, std::uint8_t rop, std::uint32_t colour, bool monochromeMask) {
  EngineBitmapSource bitmap(source, translation, rop, colour);
  const EngineClipSource clipSource(clip, 0, 0);
  const std::int32_t width = target.right - target.left, height = target.bottom - target.top;
  // A plain copy does not scale, so the source area takes its size from the target: target 60 to
  // 80 with a source point of 0 reads columns 0 to 20.
  const IntEdgeRect sourceRect{from.x, from.x + width, from.y, from.y + height};
  const IntEdgeRect destination{target.left, target.right, target.top, target.bottom};
  if (DrawBitmap(device, bitmap, &clipSource, sourceRect, destination)) return true;
  ArgbPalette palette;
  // The result is not checked because a failure just leaves the palette empty, and 24- and 32-bit
  // sources carry their colours in the pixels.
  GetSourcePaletteArgb(translation, false, palette);
  const ImagePlacement placement = RectanglePlacement(target.left, target.top, width, height);
  if (!monochromeMask) return WriteAndPlace(device, source, palette, from.x, from.y, width, height, clip, placement);
  // Rewrites the palette in place and returns the colour that stands for transparent, so it has to
  // run before the pixels are written with that palette.
  const std::uint32_t key = MonochromeMaskPalette(palette, colour);
  return WriteAndPlace(device, source, palette, from.x, from.y, width, height, clip, placement, key);
}

// Mirrored targets arrive with their edges swapped, so each pair is put in order first: left 200
// and right 100 capture 100 to 200. Without a target there is no area to take and the result is
// FALSE, even though the engine may have drawn already.
BOOL CaptureTarget(PrinterDevice& device, SURFOBJ* surface, const RECTL* target, CLIPOBJ* clip, XLATEOBJ* translation,
                   std::uint8_t rop, std::uint32_t colour) {
  if (!target) return FALSE;
  return CaptureRasterArea(device, surface, std::min(target->left, target->right),
                           std::min(target->top, target->bottom), std::max(target->left, target->right),
                           std::max(target->top, target->bottom), clip, translation, rop, colour)
             ? TRUE
             : FALSE;
}

// FIX counts sixteenths of a pixel. Adding 8, half a pixel, before the shift rounds to the nearest
// one: 24 (1.5) gives 2, while 23 gives 1.
std::int32_t CapturePixel(FIX v) { return std::clamp((v + 8) >> 4, -kCaptureLimit, kCaptureLimit); }

}  // namespace

// Picks one of three routes by raster operation: a solid fill, a copy of the source as an image,
// or the engine's drawing captured afterwards. The lambdas below are those routes, and the switch
// at the end chooses among them.
BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  PrinterDevice* device = DeviceOfSurface(psoTrg);
  if (!device) return FALSE;
  // Holds the arguments by reference and replays them as they came in, so nothing may alter them
  // before the engine has run.
  auto engine = [&] {
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  };
  // A non-zero depth marks a call made while the engine is already drawing for the driver. It goes
  // on to the surface and adds nothing to the page, since the outer call accounts for the result.
  if (device->engineDepth != 0) {
    CallEngine(*device, engine);
    return TRUE;
  }
  // Standard exceptions end in this function as FALSE, so they do not unwind into the engine that
  // called the hook.
  try {
    device->SetPendingMode(kPendingBitmaps);
    // The low byte is the operation for the foreground; the next byte matters just where a mask is
    // given, and those calls take the fallback with the whole rop4. 0xCCCC gives 0xCC.
    const auto rop = static_cast<std::uint8_t>(rop4 & 0xFF);
    std::uint32_t colour = kOpaqueBlack;
    // The engine has to draw first, because the capture reads the finished pixels from the
    // surface. If it fails, nothing is captured.
    auto fallback = [&]() -> BOOL {
      if (!CallEngine(*device, engine)) return FALSE;
      return CaptureTarget(*device, psoTrg, prclTrg, pco, pxlo, rop, colour);
    };
    // Besides masks, this sends off brushes that do not reduce to one colour. It also guarantees a
    // target for the lambdas below, which dereference prclTrg without a test.
    if (psoMask || !prclTrg || !BrushColour(pbo, colour)) return fallback();
    auto solid = [&](std::uint32_t fill) {
      FillTarget(*device, *prclTrg, pco, fill);
      MirrorToEngine(*device, engine);
      return TRUE;
    };
    // May still end in the fallback, when there is no source or its pixels cannot be converted. A
    // missing source point means the source's origin.
    auto copy = [&](bool monochromeMask) -> BOOL {
      if (!psoSrc) return fallback();
      const POINTL from = pptlSrc ? *pptlSrc : POINTL{0, 0};
      if (!CopySource(*device, psoSrc, pxlo, pco, *prclTrg, from, rop, colour, monochromeMask)) return fallback();
      // The image is on the page by now, so the engine's result does not change the outcome in
      // either branch.
      if (monochromeMask)
        CallEngine(*device, engine);
      else
        MirrorToEngine(*device, engine);
      return TRUE;
    };
    switch (rop) {
      case 0x00: return solid(kOpaqueBlack);
      // Inverts the three colour bytes and leaves the top byte alone: 0x123456 becomes 0xEDCBA9.
      case 0x0F: return solid(colour ^ 0x00FFFFFF);
      case 0xF0: return solid(colour);
      case 0xFF: return solid(kOpaqueWhite);
      // The destination stays as it was, so the page receives nothing.
      case kRopLeaveDestination: MirrorToEngine(*device, engine); return TRUE;
      // With no source to copy, the operation is treated as a fill in the brush colour.
      case kRopSourceCopy: return psoSrc ? copy(false) : solid(colour);
      case kRopMaskedCopy: return copy(true);
      // White ANDed with the destination leaves it unchanged, which a transparent mask pixel
      // reproduces. Other colours would mix with what lies beneath, so they are left to the
      // engine.
      case kRopSourceAnd: return IsBlackAndWhiteSource(psoSrc, pxlo) ? copy(true) : fallback();
      default: return fallback();
    }
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Offers the image to the sink through DrawBitmap, then tries to write it here, and at last lets
// the engine stretch it and captures the target. A mask or a missing source or rectangle goes
// straight to the engine.
BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  PrinterDevice* device = DeviceOfSurface(psoDest);
  if (!device) return FALSE;
  auto engine = [&] {
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  };
  if (device->engineDepth != 0) {
    CallEngine(*device, engine);
    return TRUE;
  }
  try {
    device->SetPendingMode(kPendingBitmaps);
    if (!psoMask && psoSrc && prclSrc && prclDest) {
      const RECTL& s = *prclSrc;
      const RECTL& d = *prclDest;
      EngineBitmapSource bitmap(psoSrc, pxlo, kRopSourceCopy, 0);
      const EngineClipSource clipSource(pco, 0, 0);
      // The edges are passed on unsorted, so a mirrored stretch is still recognisable by a left
      // edge greater than its right.
      bool placed = DrawBitmap(*device, bitmap, &clipSource, {s.left, s.right, s.top, s.bottom},
                               {d.left, d.right, d.top, d.bottom});
      if (!placed) {
        ArgbPalette palette;
        GetSourcePaletteArgb(pxlo, false, palette);
        placed =
            WriteAndPlace(*device, psoSrc, palette, s.left, s.top, s.right - s.left, s.bottom - s.top, pco,
                          RectanglePlacement(d.left, d.top, std::abs(d.right - d.left), std::abs(d.bottom - d.top)));
      }
      if (placed) {
        MirrorToEngine(*device, engine);
        return TRUE;
      }
    }
    if (!CallEngine(*device, engine)) return FALSE;
    return CaptureTarget(*device, psoDest, prclDest, pco, pxlo, kRopSourceCopy, 0);
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Places the source as an image under a matrix built from three corners of the parallelogram;
// failing that, the engine draws it and the bounding box of all four corners is captured.
BOOL DrvPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
               POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode) {
  PrinterDevice* device = DeviceOfSurface(psoTrg);
  if (!device) return FALSE;
  auto engine = [&] {
    return EngPlgBlt(psoTrg, psoSrc, psoMsk, pco, pxlo, pca, pptlBrushOrg, pptfx, prcl, pptl, iMode);
  };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingBitmaps);
    if (!psoMsk && psoSrc && prcl && pptfx) {
      const double w = prcl->right - prcl->left, h = prcl->bottom - prcl->top;
      const POINTFIX& p0 = pptfx[0];
      const POINTFIX& p1 = pptfx[1];
      const POINTFIX& p2 = pptfx[2];
      // Each column is a target edge divided by the source's size, with 16 converting FIX to
      // pixels. A 20 by 10 source with corners (100,100), (100,120), (90,100) gives 0/20, 20/20,
      // -10/10, 0/10, which is 0 1 -1 0: a quarter turn.
      const ElementMatrix matrix{
          (p1.x - p0.x) / 16.0 / w, (p1.y - p0.y) / 16.0 / w, (p2.x - p0.x) / 16.0 / h, (p2.y - p0.y) / 16.0 / h, 0, 0};
      ArgbPalette palette;
      GetSourcePaletteArgb(pxlo, false, palette);
      // An empty source makes the floating-point divisions above yield infinity or NaN; these
      // tests come first so that such a matrix is not used, and the engine takes over.
      if (w > 0 && h > 0 &&
          WriteAndPlace(*device, psoSrc, palette, prcl->left, prcl->top, prcl->right - prcl->left,
                        prcl->bottom - prcl->top, pco, MatrixPlacement(p0.x / 16.0, p0.y / 16.0, matrix)))
        return MirrorToEngine(*device, engine);
    }
    if (!CallEngine(*device, engine)) return FALSE;
    if (!pptfx) return FALSE;
    // The corner opposite the first is p1 + p2 - p0: (100,120) + (90,100) - (100,100) gives
    // (90,120). It is needed because a slanted shape can reach its extreme there.
    const POINTFIX corner{pptfx[1].x + pptfx[2].x - pptfx[0].x, pptfx[1].y + pptfx[2].y - pptfx[0].y};
    const POINTFIX corners[4] = {pptfx[0], pptfx[1], pptfx[2], corner};
    std::int32_t left = kCaptureLimit, right = -kCaptureLimit, top = kCaptureLimit, bottom = -kCaptureLimit;
    for (const POINTFIX& p : corners) {
      left = std::min(left, CapturePixel(p.x));
      right = std::max(right, CapturePixel(p.x));
      top = std::min(top, CapturePixel(p.y));
      bottom = std::max(bottom, CapturePixel(p.y));
    }
    // A sliver whose edges round to the same pixel covers nothing to capture, which counts as
    // success.
    if (right <= left || bottom <= top) return TRUE;
    return CaptureRasterArea(*device, psoTrg, left, top, right, bottom, pco, pxlo, kRopSourceCopy, 0) ? TRUE : FALSE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Writes the source as an image, or has the engine copy it and reads the result back.
BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  PrinterDevice* device = psoDest ? reinterpret_cast<PrinterDevice*>(psoDest->dhpdev) : nullptr;
  auto engine = [&] { return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc); };
  // A destination with no device behind it is accepted here: the copy is then the engine's alone,
  // called directly because CallEngine needs a device.
  if (!psoDest || !psoSrc || !device || device->engineDepth != 0) {
    if (device)
      CallEngine(*device, engine);
    else
      engine();
    return TRUE;
  }
  try {
    device->SetPendingMode(kPendingBitmaps);
    if (!prclDest) return FALSE;
    const POINTL from = pptlSrc ? *pptlSrc : POINTL{0, 0};
    if (CopySource(*device, psoSrc, pxlo, pco, *prclDest, from, kRopSourceCopy, 0, false)) {
      MirrorToEngine(*device, engine);
      return TRUE;
    }
    // The source's pixels are the engine's to read: it copies them onto the
    // driver's surface, which is then taken as it is.
    if (!CallEngine(*device, engine)) return FALSE;
    const RECTL& d = *prclDest;
    // The area is read from the place where it is put, since the engine has already moved the
    // pixels there. No palette is given: the surface holds colours, not indexes.
    return WriteAndPlace(*device, psoDest, {}, d.left, d.top, d.right - d.left, d.bottom - d.top, pco,
                         RectanglePlacement(d.left, d.top, d.right - d.left, d.bottom - d.top))
               ? TRUE
               : FALSE;
  } catch (const std::exception&) {
    return FALSE;
  }
}

// A blend depends on the pixels already beneath it, so there is no attempt to place the source
// itself: the engine mixes on the surface and the target area is captured.
BOOL DrvAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
                   BLENDOBJ* pBlendObj) {
  PrinterDevice* device = DeviceOfSurface(psoDest);
  if (!device) return FALSE;
  auto engine = [&] { return EngAlphaBlend(psoDest, psoSrc, pco, pxlo, prclDest, prclSrc, pBlendObj); };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingBitmaps);
    if (!CallEngine(*device, engine)) return FALSE;
    return CaptureTarget(*device, psoDest, prclDest, pco, pxlo, kRopSourceCopy, 0);
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Works as DrvAlphaBlend does: the engine leaves out the pixels of the transparent colour, and the
// captured area holds the source together with whatever showed through.
BOOL DrvTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                       ULONG iTransColor, ULONG ulReserved) {
  PrinterDevice* device = DeviceOfSurface(psoDst);
  if (!device) return FALSE;
  auto engine = [&] { return EngTransparentBlt(psoDst, psoSrc, pco, pxlo, prclDst, prclSrc, iTransColor, ulReserved); };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingBitmaps);
    if (!CallEngine(*device, engine)) return FALSE;
    return CaptureTarget(*device, psoDst, prclDst, pco, pxlo, kRopSourceCopy, 0);
  } catch (const std::exception&) {
    return FALSE;
  }
}
