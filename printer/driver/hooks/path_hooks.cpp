// Lines and fills become shapes of the page; the region paint and
// gradients are left to the engine.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "printer/driver/hooks/clip_source.h"
#include "printer/driver/hooks/drawing_hooks.h"
#include "printer/driver/hooks/hook_support.h"
#include "printer/driver/hooks/image_output.h"
#include "printer/driver/hooks/path_geometry.h"
#include "printer/driver/hooks/path_records.h"
#include "printer/driver/hooks/path_source.h"

namespace {

constexpr float kThickLineLimit = 25;
constexpr double kShortSegmentFactor = 1.1;

// A style count without a style array does not make a line dashed, and neither do missing
// attributes.
bool IsStyledLine(const LINEATTRS* attributes) {
  return attributes && ((attributes->fl & LA_ALTERNATE) || (attributes->cstype > 0 && attributes->pstyle));
}

// Cosmetic lines are 1 wide. A geometric width is scaled by the length of the transformed
// horizontal unit vector: eM11 = 3 and eM12 = 4 make a width of 2 into 10.
float LineWidth(const LINEATTRS* attributes, XFORMOBJ* transform) {
  if (!attributes || !(attributes->fl & LA_GEOMETRIC)) return 1;
  XFORML m{};
  // Without a usable transform the width is taken unscaled.
  if (!transform || XFORMOBJ_iGetXform(transform, &m) == 0xFFFFFFFF) return attributes->elWidth.e;
  return static_cast<float>(attributes->elWidth.e * std::hypot(m.eM11, m.eM12));
}

struct StrokeSegment {
  double x0, y0, x1, y1;
};

// Every subpath one open two-point line; false otherwise.
bool SimpleSegments(PATHOBJ* path, std::vector<StrokeSegment>& segments) {
  if (!path || (path->fl & PO_BEZIERS)) return false;
  const bool simple = ForEachPathRecord(path, [&](const PATHDATA& data) {
    const FLONG whole = PD_BEGINSUBPATH | PD_ENDSUBPATH;
    if ((data.flags & whole) != whole || (data.flags & (PD_BEZIERS | PD_CLOSEFIGURE)) || data.count != 2) return false;
    const POINTFIX* p = data.pptfx;
    segments.push_back({p[0].x / 16.0, p[0].y / 16.0, p[1].x / 16.0, p[1].y / 16.0});
    return true;
  });
  return simple && !segments.empty();
}

// Chooses one of three forms by width and length: a filled rectangle for long, thick, axis-aligned
// lines, a line turned across the middle for very short ones, and the plain line for the rest.
void DrawSegment(PrinterDevice& device, const StrokeSegment& s, float width, std::uint32_t colour) {
  const double band = BandOffset(device);
  const double dx = std::abs(s.x1 - s.x0), dy = std::abs(s.y1 - s.y0);
  const double length = std::sqrt(dx * dx + dy * dy);
  if (width > kThickLineLimit && length > kThickLineLimit && (dx == 0 || dy == 0)) {
    // Widens only across the line. For a horizontal line dy is 0, so ex is 0 and ey is half the
    // width: y = 100 with width 30 covers 85 to 115.
    const double ex = width / 2 * dy / length, ey = width / 2 * dx / length;
    // The sink adds the band's top to the rectangles it writes.
    const EdgeRect rect{std::min(s.x0, s.x1) - ex, std::max(s.x0, s.x1) + ex, std::min(s.y0, s.y1) - ey,
                        std::max(s.y0, s.y1) + ey};
    device.FillRects(&rect, 1, colour);
    return;
  }
  // A segment shorter than its width covers the same area when length and width change places.
  // From (10,10) to (14,10) with width 20, it becomes a line of width 4 from (12,0) to (12,20).
  // The test for length > 0 keeps the divisions below from dividing by zero.
  if (length * kShortSegmentFactor < width && length > 0) {
    const double mx = (s.x0 + s.x1) / 2, my = (s.y0 + s.y1) / 2;
    const double ux = -(s.y1 - s.y0) / length * width / 2, uy = (s.x1 - s.x0) / length * width / 2;
    device.DrawLine({colour, static_cast<float>(length), mx - ux, my - uy + band, mx + ux, my + uy + band}, true);
    return;
  }
  device.DrawLine({colour, width, s.x0, s.y0 + band, s.x1, s.y1 + band}, true);
}

// The engine drew the path: its bounds are taken from the raster surface.
BOOL CaptureStroke(PrinterDevice& device, SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, BOOL engineAnswer) {
  RECTFX box{};
  PATHOBJ_vGetBounds(path, &box);
  // Rounds outward from 28.4, so partly covered pixels are included: 20.5 to 60.5 becomes 20 to
  // 61.
  const auto left = static_cast<std::int32_t>(std::floor(box.xLeft / 16.0));
  const auto top = static_cast<std::int32_t>(std::floor(box.yTop / 16.0));
  const auto right = static_cast<std::int32_t>(std::ceil(box.xRight / 16.0));
  const auto bottom = static_cast<std::int32_t>(std::ceil(box.yBottom / 16.0));
  if (!CaptureRasterArea(device, surface, left, top, right, bottom, clip, nullptr, 0xCC, 0)) return FALSE;
  return engineAnswer;
}

}  // namespace

// Records a stroke as segments or as a path, then repeats it on the raster surface through the
// engine. A brush without a plain colour or a raster operation that is not solid goes to the
// engine first and is captured as an image.
BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* pla, MIX mix) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  auto engine = [&] { return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, pla, mix); };
  // A nonzero depth means the engine is calling back during its own drawing. Recording here as
  // well would put the same drawing into the document twice.
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingPaths);
    auto fallback = [&]() -> BOOL {
      if (!ppo) return FALSE;
      // The engine must draw before the capture, which reads the finished pixels from the surface.
      const BOOL answer = CallEngine(*device, engine);
      return answer ? CaptureStroke(*device, pso, ppo, pco, answer) : FALSE;
    };
    std::uint32_t colour = 0;
    if (!BrushColour(pbo, colour)) return fallback();
    const std::uint8_t rop = MixToRop3(mix);
    // Nothing is recorded when the destination stays as it is, but the engine is still given the
    // call.
    if (rop == kRopLeaveDestination) return MirrorToEngine(*device, engine);
    if (!DeviceClass::IsSolidRop(rop)) return fallback();
    colour = AdjustRopColour(rop, colour);
    const bool styled = IsStyledLine(pla);
    if (!ppo || (styled && (ppo->fl & PO_BEZIERS))) return FALSE;
    const float width = LineWidth(pla, pxo);
    const double band = BandOffset(*device);
    const EngineClipSource clip(pco, -0.5, band - 0.5);
    const bool masked = device->BeginMask(clip, false, 0);
    std::vector<StrokeSegment> segments;
    // DrawSegment ends its shapes exactly at the end points, which is right only for butt caps.
    // Other caps, dashes and joined lines go through the path source.
    if (!styled && pla && pla->iEndCap == ENDCAP_BUTT && SimpleSegments(ppo, segments)) {
      for (const StrokeSegment& s : segments) DrawSegment(*device, s, width, colour);
    } else {
      EnginePathSource source(ppo, 0, band, styled ? pla : nullptr);
      source.SetStroke(colour, width);
      device->DrawPath(source);
    }
    if (masked) device->EndMask();
    return MirrorToEngine(*device, engine);
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Records a fill in one of two ways: as an outline already cut by the clip, or as the whole path,
// behind a mask when the clip needs one. Winding fills are refused unless even-odd gives the same
// result.
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  auto engine = [&] { return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions); };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingPaths);
    if (!ppo) return FALSE;
    // The document's fills are even-odd.
    if (!(flOptions & FP_ALTERNATEMODE) && !IsWindingFillSafe(ppo)) return FALSE;
    std::uint32_t colour = 0;
    if (!BrushColour(pbo, colour)) return FALSE;
    const std::uint8_t rop = MixToRop3(mix);
    if (rop == kRopLeaveDestination) return MirrorToEngine(*device, engine);
    if (device->Bitmaps().IsMaskingSequence(rop)) {
      CallEngine(*device, engine);
      return FALSE;
    }
    if (!device->IsFillRop(rop)) return FALSE;
    colour = AdjustRopColour(rop, colour);
    VectorPath outline;
    // The outline already has the clip and band applied, so this branch opens no mask. An empty
    // outline is a finished fill with nothing to show, and only the mirroring remains.
    if (IntersectFillWithClip(pco, ppo, outline, *device, colour)) {
      if (!outline.Elements().empty() && !device->AddMaskedFillVectorPath(rop, outline))
        device->FillVectorPath(outline, true, rop);
    } else {
      const double band = BandOffset(*device);
      const EngineClipSource clip(pco, -0.5, band - 0.5);
      // EndMask is called only when BeginMask answered true, and the path must be drawn between
      // the two.
      const bool masked = device->BeginMask(clip, true, rop);
      EnginePathSource source(ppo, 0, band, nullptr);
      source.SetFillColour(colour);
      source.SetFillRop(rop);
      if (masked) {
        device->DrawPath(source);
        device->EndMask();
      } else if (!device->AddMaskedFillPath(source)) {
        device->DrawPath(source);
      }
    }
    return MirrorToEngine(*device, engine);
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Puts outline and interior into one shape. Both brushes must give a plain colour, and the one
// raster operation adjusts both.
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* pla,
                          BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  auto engine = [&] {
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, pla, pboFill, pptlBrushOrg, mixFill, flOptions);
  };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingPaths);
    if (!ppo) return FALSE;
    if (!(flOptions & FP_ALTERNATEMODE) && !IsWindingFillSafe(ppo)) return FALSE;
    std::uint32_t stroke = 0, fill = 0;
    // One brush without a plain colour refuses the whole call, before anything is recorded.
    if (!BrushColour(pboStroke, stroke) || !BrushColour(pboFill, fill)) return FALSE;
    const std::uint8_t rop = MixToRop3(mixFill);
    if (rop == kRopLeaveDestination) return MirrorToEngine(*device, engine);
    if (!DeviceClass::IsSolidRop(rop)) return FALSE;
    stroke = AdjustRopColour(rop, stroke);
    fill = AdjustRopColour(rop, fill);
    // Filled shapes carry no dashed outlines.
    if (IsStyledLine(pla)) return FALSE;
    const float width = LineWidth(pla, pxo);
    const double band = BandOffset(*device);
    const EngineClipSource clip(pco, -0.5, band - 0.5);
    const bool masked = device->BeginMask(clip, false, 0);
    EnginePathSource source(ppo, 0, band, nullptr);
    source.SetFillColour(fill);
    source.SetStroke(stroke, width);
    device->DrawPath(source);
    if (masked) device->EndMask();
    return MirrorToEngine(*device, engine);
  } catch (const std::exception&) {
    return FALSE;
  }
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  // The guard raises the depth for the whole call, so drawing hooks the engine calls back from
  // here pass straight through and record nothing.
  const EngineDepthGuard depth(*device);
  return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
}

// The gradient is drawn by the engine and its extents are then captured from the surface as an
// image.
BOOL DrvGradientFill(SURFOBJ* pso, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, void* pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode) {
  PrinterDevice* device = DeviceOfSurface(pso);
  if (!device) return FALSE;
  auto engine = [&] {
    return EngGradientFill(pso, pco, pxlo, pVertex, nVertex, pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
  };
  if (device->engineDepth != 0) return CallEngine(*device, engine);
  try {
    device->SetPendingMode(kPendingBitmaps);
    // The engine has to draw before the capture below, or the image would show the surface as it
    // was before the gradient.
    if (device->documentStarted && !CallEngine(*device, engine)) return FALSE;
    if (!prclExtents) return FALSE;
    const RECTL& e = *prclExtents;
    // Extents may arrive with their edges swapped: 140, 120, 100, 100 is captured as 100 to 140 by
    // 100 to 120.
    return CaptureRasterArea(*device, pso, std::min(e.left, e.right), std::min(e.top, e.bottom),
                             std::max(e.left, e.right), std::max(e.top, e.bottom), pco, pxlo, 0xCC, 0)
               ? TRUE
               : FALSE;
  } catch (const std::exception&) {
    return FALSE;
  }
}
