/*
 * Examines engine paths for the fill hooks and rewrites simple fills as already clipped polygons.
 * FixFigures turns the path records into figures of 28.4 points, on which the rectangle test and
 * the clipping both work. IntersectFillWithClip chooses which of path and clip is cut by the
 * other. IsWindingFillSafe takes another way, building a VectorPath for the geometry tests.
 */
#include "printer/driver/hooks/path_geometry.h"

#include <algorithm>
#include <vector>

#include "printer/driver/hooks/hook_support.h"
#include "printer/driver/hooks/outline_geometry.h"
#include "printer/driver/hooks/path_records.h"
#include "printer/driver/hooks/path_source.h"

namespace {

// The figures of a path without curves, as their points in 28.4.
bool FixFigures(PATHOBJ* path, std::vector<std::vector<POINTFIX>>& figures, std::vector<bool>& closed) {
  if (!path || (path->fl & PO_BEZIERS)) return false;
  return ForEachPathRecord(path, [&](const PATHDATA& data) {
    if (data.flags & PD_BEZIERS) return false;
    // The first record opens a figure even without its flag, so back() is always valid below. A
    // later record without the flag extends the last figure.
    if ((data.flags & PD_BEGINSUBPATH) || figures.empty()) {
      figures.emplace_back();
      closed.push_back(false);
    }
    for (ULONG i = 0; i < data.count && data.pptfx; ++i) figures.back().push_back(data.pptfx[i]);
    if (data.flags & PD_CLOSEFIGURE) closed.back() = true;
    return true;
  });
}

std::size_t PointCount(PATHOBJ* path) {
  std::size_t count = 0;
  ForEachPathRecord(path, [&](const PATHDATA& data) {
    count += data.count;
    return true;
  });
  return count;
}

}  // namespace

// A path that repeats its first corner as a fifth point is not recognised, and rect is then left
// unset.
bool IsRectanglePathObject(PATHOBJ* path, EdgeRect& rect) {
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<bool> closed;
  if (!FixFigures(path, figures, closed) || figures.size() != 1 || !closed[0] || figures[0].size() != 4) return false;
  const std::vector<POINTFIX>& p = figures[0];
  // Neighbouring corners must share x and y in turn, starting with either one; a slanted side
  // breaks one of the equalities.
  const bool verticalFirst = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  const bool horizontalFirst = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  if (!verticalFirst && !horizontalFirst) return false;
  auto [minX, maxX] = std::minmax({p[0].x, p[1].x, p[2].x, p[3].x});
  auto [minY, maxY] = std::minmax({p[0].y, p[1].y, p[2].y, p[3].y});
  rect = {minX / 16.0, maxX / 16.0, minY / 16.0, maxY / 16.0};
  return true;
}

bool ClipPathObjectToRect(const DeviceClass& device, PATHOBJ* path, const EdgeRect& rect, std::uint32_t fill,
                          PathSink& sink) {
  sink.Clear();
  std::vector<std::vector<POINTFIX>> figures;
  std::vector<bool> closed;
  if (!FixFigures(path, figures, closed)) return false;
  std::size_t total = 0;
  for (const auto& f : figures) total += f.size();
  if (total < 3) return false;
  // The band moves only the emitted points. Clipping happens before that, so rect must be in the
  // surface's own coordinates.
  const double band = BandOffset(device);
  bool emitted = false;
  for (const auto& figure : figures) {
    OutlinePoints polygon;
    for (const POINTFIX& p : figure) {
      const OutlinePoint point{p.x / 16.0, p.y / 16.0};
      // Drops consecutive repeats, so a figure of three equal points does not count as a polygon.
      if (polygon.empty() || polygon.back().x != point.x || polygon.back().y != point.y) polygon.push_back(point);
    }
    if (polygon.size() < 3) continue;
    OutlinePoints clipped;
    if (!ClipOutlineToRect(polygon, rect.left, rect.top, rect.right, rect.bottom, clipped) || clipped.size() < 3)
      continue;
    // The colour is written just before the first surviving figure, which keeps the sink empty
    // when nothing is left.
    if (!emitted) sink.solidfill(fill);
    sink.moveto(clipped[0].x, clipped[0].y + band);
    for (std::size_t i = 1; i < clipped.size(); ++i) sink.lineto(clipped[i].x, clipped[i].y + band);
    sink.lineto(clipped[0].x, clipped[0].y + band);
    emitted = true;
  }
  return emitted;
}

bool IntersectFillWithClip(CLIPOBJ* clip, PATHOBJ* path, PathSink& sink, const DeviceClass& device,
                           std::uint32_t fill) {
  sink.Clear();
  if (!clip || !path) return false;
  if (clip->iDComplexity == DC_RECT) {
    if (path->fl & PO_BEZIERS) return false;
    const RECTL& b = clip->rclBounds;
    // The clip is moved by half a pixel: edges 10 and 50 become 9.5 and 49.5.
    const EdgeRect moved{b.left - 0.5, b.right - 0.5, b.top - 0.5, b.bottom - 0.5};
    // The answer is not needed: an empty result is still a complete one, and the fill hook draws
    // nothing for an empty sink.
    ClipPathObjectToRect(device, path, moved, fill, sink);
    return true;
  }
  EdgeRect pathRect{};
  // Intersection works both ways, so for a rectangular path the clip's outline is cut by the path
  // instead.
  if (clip->iDComplexity != DC_COMPLEX || !IsRectanglePathObject(path, pathRect)) return false;
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip);
  if (!outline) return false;
  ClipPathObjectToRect(device, outline, pathRect, fill, sink);
  // The outline from CLIPOBJ_ppoGetPath belongs to this function and has to be deleted after use.
  EngDeletePath(outline);
  return true;
}

bool IsWindingFillSafe(PATHOBJ* path) {
  if (!path) return true;
  // Four points cannot wind twice around an area. A crossed quadrilateral has lobes of winding +1
  // and -1, which both rules fill.
  if (PointCount(path) <= 4) return true;
  VectorPath outline;
  if (!EmitPathObject(EnginePathSource(path, 0, 0, nullptr), outline)) return true;
  // The crossing test alone is not enough: two nested figures of the same direction never cross,
  // yet winding fills the inner one and even-odd leaves a hole.
  return !OutlineSelfIntersects(outline) && OutlineFillRulesAgree(outline);
}
