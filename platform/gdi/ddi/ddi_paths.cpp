// Path objects: the figures a DC's pens and fills make, their enumeration by
// runs, their flattening and the pixels a fill of them covers.
#include <algorithm>
#include <cmath>

#include "platform/gdi/ddi/ddi_objects.h"

namespace ddi {
namespace {

// Adding half a pixel before the shift rounds to the nearest, halves upwards: 184 (11.5) gives 12,
// and -8 (-0.5) gives 0.
int PixelOfFix(FIX v) { return (v + 8) >> 4; }

// Splits a cubic until it lies within a quarter pixel (4 units of 28.4) of
// its chord, so that a flattened curve draws the pixels the curve would.
void FlattenCubic(POINTFIX p0, POINTFIX p1, POINTFIX p2, POINTFIX p3, int depth, std::vector<POINTFIX>& out) {
  auto distance = [&](POINTFIX p) {
    const double dx = p3.x - p0.x, dy = p3.y - p0.y;
    const double len = std::hypot(dx, dy);
    // A chord of no length has no direction to measure from, and the division below would be by
    // zero, so the distance to the start point is used.
    if (len == 0) return std::hypot(p.x - p0.x, static_cast<double>(p.y - p0.y));
    return std::abs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / len;
  };
  // The depth limit ends the recursion whatever the points are, at no more than 65536 pieces for a
  // curve.
  if (depth >= 16 || (distance(p1) <= 4 && distance(p2) <= 4)) {
    // Only the end is stored, as the start is already the previous point of the output.
    out.push_back(p3);
    return;
  }
  auto mid = [](POINTFIX a, POINTFIX b) { return POINTFIX{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  // Halving by repeated midpoints: (0,0), (0,64), (64,64), (64,0) give m = (32,48), which lies on
  // the curve, ends the first half and starts the second.
  POINTFIX a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
  FlattenCubic(p0, a, ab, m, depth + 1, out);
  FlattenCubic(m, bc, c, p3, depth + 1, out);
}

}  // namespace

bool HasBeziers(const PathFigures& figures) {
  for (const PathFigure& f : figures)
    for (const PathRun& r : f.runs)
      if (r.bezier) return true;
  return false;
}

PathFigures Flattened(const PathFigures& figures) {
  PathFigures out;
  for (const PathFigure& f : figures) {
    // Each flattened figure has exactly one run, even if it is empty; FigurePolygons relies on
    // that when it reads runs[0].
    PathFigure flat{f.start, {PathRun{}}, f.closed};
    std::vector<POINTFIX>& points = flat.runs[0].points;
    // A run does not hold its own start, so the last point reached is carried from run to run.
    POINTFIX at = f.start;
    for (const PathRun& r : f.runs) {
      if (!r.bezier) {
        points.insert(points.end(), r.points.begin(), r.points.end());
      } else {
        // Points left over after the last full group of three add no curve.
        for (size_t i = 0; i + 2 < r.points.size(); i += 3)
          FlattenCubic(at, r.points[i], r.points[i + 1], r.points[i + 2], 0, points);
      }
      if (!r.points.empty()) at = r.points.back();
    }
    out.push_back(std::move(flat));
  }
  return out;
}

std::vector<QPolygon> FigurePolygons(const PathFigures& figures) {
  std::vector<QPolygon> polygons;
  for (const PathFigure& f : Flattened(figures)) {
    QPolygon p;
    // The start point is added even for a figure without runs, so no polygon is empty and
    // FillRegion may call first() on each.
    p << QPoint(PixelOfFix(f.start.x), PixelOfFix(f.start.y));
    for (const POINTFIX& pt : f.runs[0].points) p << QPoint(PixelOfFix(pt.x), PixelOfFix(pt.y));
    polygons.push_back(p);
  }
  return polygons;
}

QRegion FillRegion(const PathFigures& figures, bool winding) {
  // One polygon through every figure, each left and re-entered at the first
  // figure's start: the joining edges run both ways and cancel under either
  // rule, so figures combine as the fill mode says.
  std::vector<QPolygon> polygons = FigurePolygons(figures);
  if (polygons.empty()) return {};
  QPolygon all;
  const QPoint home = polygons[0].first();
  for (const QPolygon& p : polygons) {
    // Repeating the first point closes open figures too, and puts the way back to home on the same
    // line as the way out.
    all << home << p << p.first();
  }
  all << home;
  return QRegion(all, winding ? Qt::WindingFill : Qt::OddEvenFill);
}

PathFigures Translated(const PathFigures& figures, QPoint by) {
  PathFigures out = figures;
  // Moves by whole pixels, 16 units each, so fractions are kept and points round alike in every
  // band.
  const FIX dx = by.x() * 16, dy = by.y() * 16;
  for (PathFigure& f : out) {
    f.start.x += dx;
    f.start.y += dy;
    for (PathRun& r : f.runs)
      for (POINTFIX& p : r.points) {
        p.x += dx;
        p.y += dy;
      }
  }
  return out;
}

// Counts a line for each point of a line run and a curve for every three points of a Bézier run:
// four line points and six Bézier points make 6.
EngPath::EngPath(PathFigures f) : PATHOBJ{0, 0}, figures(std::move(f)) {
  for (const PathFigure& fig : figures)
    for (const PathRun& r : fig.runs)
      if (r.bezier) {
        fl |= PO_BEZIERS;
        cCurves += static_cast<ULONG>(r.points.size() / 3);
      } else {
        cCurves += static_cast<ULONG>(r.points.size());
      }
}

}  // namespace ddi

using namespace ddi;

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (!ppo) return;
  auto* path = static_cast<EngPath*>(ppo);
  path->figure = 0;
  path->run = 0;
}

// Hands out one run per call and returns whether more follow. The last run therefore comes with
// FALSE, and a caller must use the data before it tests the result.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppo || !ppd) return FALSE;
  auto* path = static_cast<EngPath*>(ppo);
  ppd->flags = 0;
  ppd->count = 0;
  ppd->pptfx = nullptr;
  // A figure with no runs that is not closed is a bare move with nothing to draw, so it is
  // skipped.
  while (path->figure < path->figures.size() && path->figures[path->figure].runs.empty() &&
         !path->figures[path->figure].closed)
    ++path->figure;
  if (path->figure >= path->figures.size()) return FALSE;
  const PathFigure& f = path->figures[path->figure];
  // The buffer is reused, so points handed out earlier are valid only until the next call.
  path->scratch.clear();
  // The figure's start goes before its first run, so a first run of one Bézier group yields four
  // points.
  if (path->run == 0) {
    ppd->flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    path->scratch.push_back(f.start);
  }
  if (path->run < f.runs.size()) {
    const PathRun& r = f.runs[path->run];
    if (r.bezier) ppd->flags |= PD_BEZIERS;
    path->scratch.insert(path->scratch.end(), r.points.begin(), r.points.end());
  }
  ++path->run;
  if (path->run >= f.runs.size()) {
    ppd->flags |= PD_ENDSUBPATH;
    if (f.closed) ppd->flags |= PD_CLOSEFIGURE;
    ++path->figure;
    path->run = 0;
  }
  ppd->count = static_cast<ULONG>(path->scratch.size());
  ppd->pptfx = path->scratch.data();
  // Looks past bare moves without advancing the cursor, so that TRUE is not returned when only
  // such figures remain.
  size_t rest = path->figure;
  while (rest < path->figures.size() && path->figures[rest].runs.empty() && !path->figures[rest].closed) ++rest;
  return rest < path->figures.size() ? TRUE : FALSE;
}

// Bézier control points count too, so the box may be larger than the curve itself. A path without
// figures gives all zeros.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!ppo || !prectfx) return;
  auto* path = static_cast<EngPath*>(ppo);
  bool any = false;
  RECTFX box{};
  auto take = [&](POINTFIX p) {
    if (!any) {
      box = {p.x, p.y, p.x, p.y};
      any = true;
      return;
    }
    box.xLeft = std::min(box.xLeft, p.x);
    box.yTop = std::min(box.yTop, p.y);
    box.xRight = std::max(box.xRight, p.x);
    box.yBottom = std::max(box.yBottom, p.y);
  };
  for (const PathFigure& f : path->figures) {
    take(f.start);
    for (const PathRun& r : f.runs)
      for (const POINTFIX& p : r.points) take(p);
  }
  *prectfx = box;
}

void EngDeletePath(PATHOBJ* ppo) {
  auto* path = static_cast<EngPath*>(ppo);
  // Paths the feeder builds on its stack keep ownedByCaller set and are left alone. Deleting
  // through EngPath also frees the vectors that PATHOBJ does not know of.
  if (path && !path->ownedByCaller) delete path;
}
