// Clip objects: a DC's clip region as the rectangles a driver enumerates in
// the direction it asks, or as an outline path.
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gdi/ddi/ddi_objects.h"

namespace ddi {
namespace {

// Turns a Qt region into the rectangle list and complexity codes a driver reads from a CLIPOBJ,
// and gives it back as a region or an outline path. The constructor fills the list once;
// CLIPOBJ_cEnumStart sorts a copy of it and resets a cursor that CLIPOBJ_bEnum then moves on, so a
// start must come before the first batch. The functions that take a CLIPOBJ cast it to EngClip
// unchecked, so only an EngClip may be passed.
std::atomic<ULONG> clipUniq{0};

// QRect's right and bottom are the last pixels inside, RECTL's lie one past them: QRect(10, 20, 5,
// 3) ends at 14 and 22 and becomes {10, 20, 15, 23}.
RECTL ClipRectl(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

EngClip::EngClip(const QRegion* region, QRect surface) : CLIPOBJ{} {
  iUniq = ++clipUniq;
  iMode = TC_RECTANGLES;
  if (!region) {
    iDComplexity = DC_TRIVIAL;
    iFComplexity = FC_RECT;
    rclBounds = ClipRectl(surface);
    rects.push_back(rclBounds);
    return;
  }
  for (const QRect& r : *region) rects.push_back(ClipRectl(r));
  rclBounds = region->isEmpty() ? RECTL{0, 0, 0, 0} : ClipRectl(region->boundingRect());
  // An empty region has no rectangles and still counts as DC_RECT, so Region() yields nothing for
  // it instead of the whole surface.
  iDComplexity = rects.size() <= 1 ? DC_RECT : DC_COMPLEX;
  iFComplexity = rects.size() <= 1 ? FC_RECT : rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
}

QRegion EngClip::Region(QRect surface) const {
  if (iDComplexity == DC_TRIVIAL) return QRegion(surface);
  QRegion out;
  for (const RECTL& r : rects) out += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  return out.intersected(surface);
}

QRegion ClipRegion(CLIPOBJ* clip, QRect surface) {
  return clip ? static_cast<EngClip*>(clip)->Region(surface) : QRegion(surface);
}

}  // namespace ddi

using namespace ddi;

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG iDirection, ULONG) {
  if (!pco) return 0xFFFFFFFF;
  auto* clip = static_cast<EngClip*>(pco);
  clip->order = clip->rects;
  // The stored order is right-down: rows top to bottom, each left to right.
  const bool left = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
  const bool up = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
  std::stable_sort(clip->order.begin(), clip->order.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  });
  clip->next = 0;
  return static_cast<ULONG>(clip->order.size());
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (!pco || !pul || cj < sizeof(ENUMRECTS)) return FALSE;
  auto* clip = static_cast<EngClip*>(pco);
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  // With a four-byte count and 16-byte rectangles, a buffer of 84 bytes has room for (84 - 4) / 16
  // = 5.
  const size_t room = (cj - sizeof(ULONG)) / sizeof(RECTL);
  ULONG n = 0;
  for (; n < room && clip->next < clip->order.size(); ++n)
    std::memcpy(&out->arcl[0] + n, &clip->order[clip->next++], sizeof(RECTL));
  out->c = n;
  // The batch that holds the last rectangle already answers FALSE, so a caller must use the buffer
  // before it acts on the result.
  return clip->next < clip->order.size() ? TRUE : FALSE;
}

PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco) return nullptr;
  auto* clip = static_cast<EngClip*>(pco);
  QPainterPath outline;
  for (const RECTL& r : clip->rects) outline.addRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Merging drops the edges that neighbouring rectangles share and leaves the region's outline.
  outline = outline.simplified();
  PathFigures figures;
  for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
    if (polygon.size() < 2) continue;
    PathFigure f;
    f.start = {static_cast<FIX>(polygon[0].x() * 16), static_cast<FIX>(polygon[0].y() * 16)};
    PathRun run;
    // A subpath polygon repeats its first point at the end; the figure closes instead.
    for (qsizetype i = 1; i + 1 < polygon.size(); ++i)
      run.points.push_back({static_cast<FIX>(polygon[i].x() * 16), static_cast<FIX>(polygon[i].y() * 16)});
    f.runs.push_back(std::move(run));
    f.closed = true;
    figures.push_back(std::move(f));
  }
  auto* path = new EngPath(std::move(figures));
  path->ownedByCaller = false;
  return path;
}
