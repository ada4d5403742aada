/*
 * Answers what kind of clip the engine handed over, what it bounds and how it is shaped, for one
 * drawing call. A null clip has trivial complexity, no outline and no rectangles. The bounds of a
 * complex clip and EmitOutline share one route, the engine's path copied into a VectorPath, while
 * rectangle lists come from CollectClipRects, which enumerates the region and joins neighbours
 * first across, then down.
 */
#include "printer/driver/hooks/clip_source.h"

#include <algorithm>

#include "printer/driver/geometry/path_shape.h"
#include "printer/driver/hooks/path_source.h"

namespace {

struct MergeRect {
  LONG left;
  LONG right;
  LONG top;
  LONG bottom;
  bool merged;
};

// Joins each rectangle with the later ones sharing its other two edges
// (horizontal: top and bottom) whose span touches or overlaps its own.
void MergeSpans(std::vector<MergeRect>& rects, bool horizontal) {
  for (std::size_t a = 0; a < rects.size(); ++a) {
    if (rects[a].merged) continue;
    // Repeats because a widened A can reach a rectangle it passed over before: with 0-5, 10-15 and
    // 5-10 in one row, the first pass joins only 5-10 and the second then takes 10-15.
    for (bool again = true; again;) {
      again = false;
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        MergeRect& A = rects[a];
        MergeRect& B = rects[b];
        if (B.merged) continue;
        if (horizontal) {
          if (B.top != A.top || B.bottom != A.bottom || B.left > A.right || A.left > B.right) continue;
          A.left = std::min(A.left, B.left);
          A.right = std::max(A.right, B.right);
        } else {
          if (B.left != A.left || B.right != A.right || B.top > A.bottom || A.top > B.bottom) continue;
          A.top = std::min(A.top, B.top);
          A.bottom = std::max(A.bottom, B.bottom);
        }
        // Marked rather than erased, so the indices and the references A and B stay valid.
        B.merged = true;
        again = true;
      }
    }
  }
}

}  // namespace

std::int32_t EngineClipSource::Complexity() const {
  if (!clip_ || clip_->iDComplexity == DC_TRIVIAL) return kClipTrivial;
  return clip_->iDComplexity == DC_RECT ? kClipRectangle : kClipComplex;
}

bool EngineClipSource::Bounds(IntEdgeRect& bounds) const {
  bounds = {};
  switch (Complexity()) {
    case kClipRectangle:
      bounds = {clip_->rclBounds.left, clip_->rclBounds.right, clip_->rclBounds.top, clip_->rclBounds.bottom};
      return true;
    case kClipComplex: {
      // Zero offsets keep x_ and y_ out of the bounds, as in the rectangle case.
      VectorPath outline;
      if (!Outline(outline, 0, 0)) return false;
      const IntBox box = PathBounds(outline);
      bounds = {box.minX, box.maxX, box.minY, box.maxY};
      return true;
    }
    default: return false;
  }
}

bool EngineClipSource::EmitOutline(VectorPath& path) const { return Outline(path, x_, y_); }

bool EngineClipSource::Outline(VectorPath& path, double x, double y) const {
  if (!clip_) return false;
  PATHOBJ* outline = CLIPOBJ_ppoGetPath(clip_);
  if (!outline) return false;
  path.Clear();
  const EnginePathSource source(outline, x, y, nullptr);
  const bool emitted = EmitPathObject(source, path);
  // The path from CLIPOBJ_ppoGetPath belongs to the caller, so it is freed whether or not the
  // emission worked.
  EngDeletePath(outline);
  return emitted;
}

bool EngineClipSource::CollectRects(ClipRectList& rects) const {
  if (!clip_) {
    rects.clear();
    return false;
  }
  return CollectClipRects(clip_, rects);
}

// Zero means no id, which is what HasClipId tests.
std::uint32_t EngineClipSource::ClipId() const {
  if (!clip_ || clip_->iUniq == 0 || clip_->iDComplexity == DC_TRIVIAL) return 0;
  return clip_->iUniq;
}

bool CollectClipRects(CLIPOBJ* clip, ClipRectList& rects) {
  rects.clear();
  if (!clip || clip->iDComplexity == DC_TRIVIAL) return false;
  if (clip->iDComplexity == DC_RECT) {
    const RECTL& b = clip->rclBounds;
    rects.push_back({double(b.left), double(b.right), double(b.top), double(b.bottom)});
    return true;
  }
  std::vector<MergeRect> found;
  CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
  for (bool more = true; more;) {
    ENUMRECTS one{};
    // A call delivers only what fits one ENUMRECTS. The last call answers FALSE yet may still
    // carry rectangles, so they are stored before more is tested.
    more = CLIPOBJ_bEnum(clip, sizeof one, reinterpret_cast<ULONG*>(&one)) != FALSE;
    for (ULONG i = 0; i < one.c; ++i) {
      const RECTL& r = one.arcl[i];
      found.push_back({r.left, r.right, r.top, r.bottom, false});
    }
  }
  MergeSpans(found, true);
  MergeSpans(found, false);
  for (const MergeRect& r : found) {
    if (!r.merged) rects.push_back({double(r.left), double(r.right), double(r.top), double(r.bottom)});
  }
  return !rects.empty();
}
