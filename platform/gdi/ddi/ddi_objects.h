// The engine's side of the driver interface objects: each public object is
// the base of the engine's own, which keeps what the queries enumerate. The
// engine builds them for one call (on its stack) and a driver sees only the
// public part. Internal to the drawing layer.
#pragma once

#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/ddi/ddi.h"
#include "platform/gdi/gdi_objects.h"

namespace ddi {

class DdiFeeder;

struct EngSurface : SURFOBJ {
  std::unique_ptr<BYTE[]> owned;
  FLONG hooks = 0;
  bool banding = false;
  DdiFeeder* feeder = nullptr;  // the device it is associated with
};
EngSurface* AsEngSurface(HSURF h);
inline EngSurface* AsEngSurface(SURFOBJ* so) { return static_cast<EngSurface*>(so); }
// A surface over memory the engine does not own: a source bitmap of a call,
// of one bit a pixel for a QImage::Format_Mono image, else of 32.
EngSurface WrapImage(const QImage& image);

// One run of a figure: its points, and whether they are Bézier groups of
// three (control, control, end).
struct PathRun {
  bool bezier = false;
  std::vector<POINTFIX> points;
};
struct PathFigure {
  POINTFIX start{};
  std::vector<PathRun> runs;
  bool closed = false;
};
using PathFigures = std::vector<PathFigure>;
bool HasBeziers(const PathFigures& figures);
// Curves replaced by lines no more than a quarter pixel away.
PathFigures Flattened(const PathFigures& figures);
// Each figure as a polygon of device pixels (28.4 rounded to the nearest).
std::vector<QPolygon> FigurePolygons(const PathFigures& figures);
// The pixels a fill of the figures covers: what the engine's own fill paints
// and what a refused fill is sent as.
QRegion FillRegion(const PathFigures& figures, bool winding);
PathFigures Translated(const PathFigures& figures, QPoint by);

struct EngPath : PATHOBJ {
  explicit EngPath(PathFigures f);
  PathFigures figures;
  // Enumeration: the run (figure, run) handed out next.
  size_t figure = 0, run = 0;
  std::vector<POINTFIX> scratch;  // the points of the run handed out
  bool ownedByCaller = true;      // false for a path EngDeletePath frees
};

struct EngClip : CLIPOBJ {
  // No region: trivial (the whole surface).
  EngClip(const QRegion* region, QRect surface);
  std::vector<RECTL> rects;  // right-down order
  std::vector<RECTL> order;  // the enumeration's order
  size_t next = 0;
  QRegion Region(QRect surface) const;
};
// The pixels a clip object lets through on a surface of the given bounds.
QRegion ClipRegion(CLIPOBJ* clip, QRect surface);

struct EngBrush : BRUSHOBJ {
  // A solid brush gives its colour; any other is drawn from its handle.
  explicit EngBrush(HBRUSH handle);
  HBRUSH handle;
};

struct EngXlate : XLATEOBJ {
  // The source palette as 0x00RRGGBB entries; none for a source of true colour.
  explicit EngXlate(std::vector<ULONG> palette);
  std::vector<ULONG> source;
};

struct EngXform : XFORMOBJ {
  XFORML m{1, 0, 0, 1, 0, 0};
  ULONG kind = GX_IDENTITY;
};

struct EngFont : FONTOBJ {
  explicit EngFont(const LOGFONTW& lf, ULONG uniq);
  LOGFONTW logFont;
  std::shared_ptr<gdi::FontEngine> engine;
  std::vector<ULONG_PTR> ifiBlock;    // IFIMETRICS followed by its names
  std::vector<ULONG_PTR> glyphBlock;  // FD_GLYPHSET with its runs
  std::vector<HGLYPH> handles;
  EngXform xform;
};

struct EngString : STROBJ {
  // Glyph handles are the UTF-16 units; positions are baseline origins.
  EngString(std::u16string text, std::vector<POINTL> positions);
  std::u16string text;
  std::vector<GLYPHPOS> glyphs;
  bool enumerated = false;
};

struct EngPalette {
  ULONG mode = PAL_BGR;
  std::vector<ULONG> colours;
};

}  // namespace ddi
