// Regions on QRegion, and the DC's clip region (kept in device coordinates,
// as GDI keeps it).
#include <QPolygon>

#include "platform/gdi/dc.h"
#include "platform/gdi/gui_runtime.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// An empty QRegion holds no rectangles, so without the first test its count of 0 would be reported
// as COMPLEXREGION.
int TypeOf(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The Region is allocated here and its address becomes the handle, so it outlives the call and
// belongs to whoever holds the handle.
HRGN Keep(QRegion r) {
  auto* o = new Region;
  o->region = std::move(r);
  Register(o);
  return reinterpret_cast<HRGN>(o);
}

// Takes the corners in any order and turns the exclusive right and bottom edges into QRect's
// inclusive ones: x from 10 to 4 becomes columns 4 to 9. Equal edges give a width or height of 0,
// which callers test with isEmpty().
QRect Normalised(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  EnsureGuiApplication();
  QRect r = Normalised(x1, y1, x2, y2);
  // A box without area still yields a valid handle, holding an empty region, so a caller can
  // create one as a target for CombineRgn.
  return Keep(r.isEmpty() ? QRegion() : QRegion(r));
}
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  EnsureGuiApplication();
  return Keep(QRegion(Normalised(x1, y1, x2, y2), QRegion::Ellipse));
}
HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  // Fewer than three points enclose nothing, so the caller gets no handle. Any mode other than
  // WINDING is later taken as the alternate fill.
  if (!pts || n < 3) return nullptr;
  EnsureGuiApplication();
  QPolygon polygon;
  for (int i = 0; i < n; ++i) polygon << QPoint(pts[i].x, pts[i].y);
  return Keep(QRegion(polygon, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  Region* rg = AsRegion(h);
  if (!rg) return FALSE;
  QRect box = Normalised(l, t, r, b);
  rg->region = box.isEmpty() ? QRegion() : QRegion(box);
  return TRUE;
}

// Each result is computed in full before it is assigned, so dst may be the same region as a or b.
// RGN_COPY ignores b, which may then be null. On ERROR dst keeps its old contents.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region *d = AsRegion(dst), *ra = AsRegion(a), *rb = AsRegion(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  switch (mode) {
    case RGN_AND: d->region = ra->region.intersected(rb->region); break;
    case RGN_OR: d->region = ra->region.united(rb->region); break;
    case RGN_XOR: d->region = ra->region.xored(rb->region); break;
    case RGN_DIFF: d->region = ra->region.subtracted(rb->region); break;
    case RGN_COPY: d->region = ra->region; break;
    default: return ERROR;
  }
  return TypeOf(d->region);
}

int OffsetRgn(HRGN h, int x, int y) {
  Region* r = AsRegion(h);
  if (!r) return ERROR;
  r->region.translate(x, y);
  return TypeOf(r->region);
}

int GetRgnBox(HRGN h, LPRECT out) {
  Region* r = AsRegion(h);
  if (!r || !out) return ERROR;
  // QRect's right and bottom name the last pixel inside, a RECT's the first one outside, hence the
  // added 1. An empty region answers all zeros.
  QRect b = r->region.boundingRect();
  *out = r->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return TypeOf(r->region);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  Region* r = AsRegion(h);
  return r && r->region.contains(QPoint(x, y));
}
BOOL RectInRegion(HRGN h, const RECT* rc) {
  Region* r = AsRegion(h);
  if (!r || !rc) return FALSE;
  QRect box = Normalised(rc->left, rc->top, rc->right, rc->bottom);
  // A rectangle with no area touches nothing, even when it lies inside the region.
  return !box.isEmpty() && r->region.intersects(box);
}
BOOL EqualRgn(HRGN a, HRGN b) {
  Region *ra = AsRegion(a), *rb = AsRegion(b);
  return ra && rb && ra->region == rb->region;
}

namespace {
// A region is given in logical units; drawing wants device space.
QRegion ToDeviceRegion(Dc& dc, const QRegion& r) {
  QPoint shift = dc.ToDevice(0, 0);
  // In MM_TEXT one unit is one pixel, so moving the region by where the logical origin lands is
  // enough. Other modes scale, and there each rectangle has to be mapped by itself.
  if (dc.s.mapMode == MM_TEXT) return r.translated(shift);
  QRegion out;
  // The added 1 restores the exclusive edge ToDeviceRect works with. Columns 0 to 9 go in as 0 and
  // 10, so a neighbour starting at 10 shares that edge before scaling and no seam opens between
  // the two.
  for (const QRect& rc : r) out += dc.ToDeviceRect(rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1);
  return out;
}
BOOL FillRegionWith(HDC hdc, HRGN h, Brush* brush, DWORD rop) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(h);
  if (!dc || !r || !brush) return FALSE;
  Pattern pattern(*dc, brush);
  // The rectangles of a QRegion do not overlap, so the operation hits each pixel once, which
  // matters for operations that read the destination.
  for (const QRect& rc : ToDeviceRegion(*dc, r->region)) ApplyRop3(*dc, rc, nullptr, &pattern, rop);
  return TRUE;
}

// The raster operation of a mix mode, the brush standing for the pen: bit
// k of the operation is the mode's answer for the pattern and destination
// bits at k (the mode's truth table is R2 code - 1, indexed by pattern * 2
// + destination).
DWORD Rop3OfMixMode(int rop2) {
  const int table = rop2 - 1;
  DWORD code = 0;
  // For R2_XORPEN, which is 7, the table is binary 0110: it answers 1 where pattern and
  // destination differ. That holds at k = 1, 3, 4 and 6, giving 0x5A, the operation byte of
  // PATINVERT.
  for (int k = 0; k < 8; ++k) {
    const int p = (0xF0 >> k) & 1;
    const int d = (0xAA >> k) & 1;
    code |= static_cast<DWORD>((table >> (p * 2 + d)) & 1) << k;
  }
  // Raster operation codes carry the operation in bits 16 to 23.
  return code << 16;
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH hbr) {
  Record(AsDc(hdc), "FillRgn");
  // PATCOPY writes the brush whatever mix mode the DC has, unlike PaintRgn.
  return FillRegionWith(hdc, h, AsBrush(hbr), PATCOPY);
}
BOOL PaintRgn(HDC hdc, HRGN h) {
  Dc* dc = AsDc(hdc);
  Record(dc, "PaintRgn");
  // Painting mixes the brush in by the mix mode, as a pen draws.
  return dc && FillRegionWith(hdc, h, dc->CurrentBrush(), Rop3OfMixMode(dc->s.rop2));
}
BOOL InvertRgn(HDC hdc, HRGN h) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(h);
  Record(dc, "InvertRgn");
  if (!dc || !r) return FALSE;
  // DSTINVERT reads only the destination, so no pattern is passed, and a second call over the same
  // region restores the pixels.
  for (const QRect& rc : ToDeviceRegion(*dc, r->region)) ApplyRop3(*dc, rc, nullptr, nullptr, DSTINVERT);
  return TRUE;
}
BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH hbr, int w, int hgt) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(h);
  Brush* brush = AsBrush(hbr);
  Record(dc, "FrameRgn");
  if (!dc || !r || !brush || w < 1 || hgt < 1) return FALSE;
  // The frame is the region less the region eroded by w and h on each side.
  QRegion inner = r->region;
  // A point stays inside only if the points w to either side and hgt above and below it are in the
  // region too. For columns and rows 0 to 9 with w = 2 and hgt = 1, columns 2 to 7 and rows 1 to 8
  // remain.
  inner &= r->region.translated(w, 0);
  inner &= r->region.translated(-w, 0);
  inner &= r->region.translated(0, hgt);
  inner &= r->region.translated(0, -hgt);
  Pattern pattern(*dc, brush);
  // The erosion is done in the region's logical units and mapped afterwards, so the frame's
  // thickness scales with the map mode.
  for (const QRect& rc : ToDeviceRegion(*dc, r->region.subtracted(inner)))
    ApplyRop3(*dc, rc, nullptr, &pattern, PATCOPY);
  return TRUE;
}

int SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  Region* r = AsRegion(h);
  Record(dc, "SelectClipRgn");
  if (!r) {
    // Only a plain copy may come without a region; combining with nothing is an error and leaves
    // the clip alone.
    if (mode != RGN_COPY) return ERROR;
    dc->s.hasClip = false;  // a null region removes the clip
    dc->s.clip = QRegion();
    return SIMPLEREGION;
  }
  // The clip region is in device units already.
  QRegion current = dc->s.hasClip ? dc->s.clip : QRegion(dc->Bounds());
  // Without a clip the modes combine with the whole surface, so RGN_DIFF cuts a hole in it. The DC
  // stores its own copy of the result, and an unknown mode changes nothing.
  switch (mode) {
    case RGN_COPY: dc->s.clip = r->region; break;
    case RGN_AND: dc->s.clip = current.intersected(r->region); break;
    case RGN_OR: dc->s.clip = current.united(r->region); break;
    case RGN_XOR: dc->s.clip = current.xored(r->region); break;
    case RGN_DIFF: dc->s.clip = current.subtracted(r->region); break;
    default: return ERROR;
  }
  dc->s.hasClip = true;
  return TypeOf(dc->Visible());
}

// Answers -1 on failure, 0 when no clip is set, leaving h as it was, and 1 after copying the clip,
// in device units, into h.
int GetClipRgn(HDC hdc, HRGN h) {
  Dc* dc = AsDc(hdc);
  Region* r = AsRegion(h);
  if (!dc || !r) return -1;
  if (!dc->s.hasClip) return 0;
  r->region = dc->s.clip;
  return 1;
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  // The rectangle comes in logical units and is mapped here, unlike the region given to
  // ExtSelectClipRgn. If nothing is left, hasClip is still set: an empty clip hides everything,
  // while no clip hides nothing.
  QRegion box(dc->ToDeviceRect(l, t, r, b));
  dc->s.clip = (dc->s.hasClip ? dc->s.clip : QRegion(dc->Bounds())).intersected(box);
  dc->s.hasClip = true;
  return TypeOf(dc->Visible());
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  QRegion box(dc->ToDeviceRect(l, t, r, b));
  dc->s.clip = (dc->s.hasClip ? dc->s.clip : QRegion(dc->Bounds())).subtracted(box);
  dc->s.hasClip = true;
  return TypeOf(dc->Visible());
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return ERROR;
  // The offset is a logical length, so it is scaled but not shifted by the origin. With no clip
  // there is nothing to move.
  if (dc->s.hasClip) dc->s.clip.translate(dc->ToDeviceLengthX(x), dc->ToDeviceLengthY(y));
  return TypeOf(dc->Visible());
}

int GetClipBox(HDC hdc, LPRECT out) {
  Dc* dc = AsDc(hdc);
  if (!dc || !out) return ERROR;
  QRegion visible = dc->Visible();
  if (visible.isEmpty()) {
    *out = {0, 0, 0, 0};
    return NULLREGION;
  }
  QRect b = visible.boundingRect();
  // Mapping back can swap the edges when an axis runs the other way, as y does in the metric
  // modes, so the smaller and larger values are picked afresh.
  QPoint a = dc->ToLogical(b.left(), b.top()), c = dc->ToLogical(b.right() + 1, b.bottom() + 1);
  *out = {std::min(a.x(), c.x()), std::min(a.y(), c.y()), std::max(a.x(), c.x()), std::max(a.y(), c.y())};
  return TypeOf(visible);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  return dc && dc->Visible().contains(dc->ToDevice(x, y));
}

BOOL RectVisible(HDC hdc, const RECT* r) {
  Dc* dc = AsDc(hdc);
  if (!dc || !r) return FALSE;
  QRect box = dc->ToDeviceRect(r->left, r->top, r->right, r->bottom);
  return !box.isEmpty() && dc->Visible().intersects(box);
}
