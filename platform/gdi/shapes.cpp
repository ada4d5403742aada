// Lines and shapes with GDI's pixel rules: a line leaves out its last point,
// a rectangle covers [left, right) x [top, bottom), styled pens repeat GDI's
// cosmetic patterns, and every pixel goes through the DC's ROP2 mode.
#include <QPolygon>
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/ddi/ddi_objects.h"
#include "platform/gdi/printer_dc.h"
#include "platform/gdi/raster.h"

using namespace gdi;

namespace {

// On/off run lengths of the cosmetic styles, in pixels.
const std::vector<int>& StylePattern(int type) {
  // Entries alternate between drawn and skipped, starting with drawn. Each list has an even count,
  // so a period ends in a gap and the next begins with a dash. The lists are static because
  // callers keep a reference to them.
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      alternate{1, 1}, solid{};
  switch (type) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
  }
}

// Whether the pattern draws at a phase, and for how many pixels from there
// it stays so.
int RunAt(const std::vector<int>& pattern, int phase, bool& on) {
  on = true;
  // A solid pen is one endless run, which lets CosmeticLine cover a level line in a single step.
  if (pattern.empty()) return std::numeric_limits<int>::max();
  int period = 0;
  for (int n : pattern) period += n;
  // With the dash pattern {18, 6}, phase 44 wraps to 20, passes the 18 drawn pixels and lands 2
  // into the gap, so on is false and 4 pixels of gap remain.
  phase %= period;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (phase < pattern[i]) {
      on = (i % 2) == 0;
      return pattern[i] - phase;
    }
    phase -= pattern[i];
  }
  return std::numeric_limits<int>::max();
}

// A pen of width 0, or one scaled down to nothing, still draws one pixel wide.
int PenWidth(Dc& dc, Pen* pen) { return std::max(1, dc.ToDeviceLengthX(pen->width)); }

// A shape's box noted as drawn, with the reach of a wide pen's half width
// beyond it.
void NoteShapeDrawn(Dc& dc, const QRect& box) {
  Pen* pen = dc.CurrentPen();
  const int reach = pen ? PenWidth(dc, pen) : 0;
  dc.NoteDrawn(box.adjusted(-reach, -reach, reach + 1, reach + 1));
}

// A DC pen takes its colour from the DC at the time of drawing, not from the pen object.
QRgb PenColor(Dc& dc, Pen* pen) { return dc.DrawColor(pen->dcPen ? dc.s.dcPenColor : pen->color); }

// Extends the last run by a point next to its end along it, or starts a new
// one: a straight stretch of pixels of one kind fills as one rectangle.
void AddToRuns(std::vector<QRect>& runs, QPoint point) {
  if (!runs.empty()) {
    QRect& run = runs.back();
    // A run of a single pixel is both one high and one wide, so it can grow either way; after that
    // it grows only along its direction. A run over (3,5) and (4,5) takes (5,5), while the
    // diagonal (5,6) starts a new one.
    const bool alongRow =
        run.height() == 1 && point.y() == run.top() && (point.x() == run.left() - 1 || point.x() == run.right() + 1);
    const bool alongColumn =
        run.width() == 1 && point.x() == run.left() && (point.y() == run.top() - 1 || point.y() == run.bottom() + 1);
    if (alongRow || alongColumn) {
      run |= QRect(point, QSize(1, 1));
      return;
    }
  }
  runs.push_back(QRect(point, QSize(1, 1)));
}

// Every pixel of the runs once, through the DC's ROP2 mode; the runs share
// no pixel, so a mixing mode sees each pixel as a single point would.
void FillRuns(Dc& dc, const std::vector<QRect>& runs, QRgb colour) {
  if (runs.empty() || dc.s.rop2 == R2_NOP) return;
  QPainter& p = dc.Painter();
  dc.ApplyClip(p);
  p.setCompositionMode(Rop2Mode(dc.s.rop2));
  const QColor fill = QColor::fromRgb(colour);
  for (const QRect& run : runs) {
    p.fillRect(run, fill);
    dc.NoteDrawn(run);
  }
}

// A one-pixel line from a to b without b, in the pen's style. A level or
// upright line goes a dash or gap at a time; a slanted one steps pixel by
// pixel and joins the straight stretches.
void CosmeticLine(Dc& dc, Pen* pen, QPoint a, QPoint b) {
  const auto& pattern = StylePattern(pen->Type());
  std::vector<QRect> on, gaps;
  bool drawn = true;
  if (a.x() == b.x() || a.y() == b.y()) {
    // The count leaves out b, so equal points give 0 steps: nothing is drawn and the style phase
    // stays put.
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
    // A dash pen at phase 0 going from x = 0 to x = 30 draws 0 to 17, skips 18 to 23 and draws 24
    // to 29. The phase ends at 30, where a following line picks the pattern up.
    for (int done = 0; done < steps;) {
      const int length = std::min(RunAt(pattern, dc.stylePhase, drawn), steps - done);
      const QPoint first = a + step * done, last = a + step * (done + length - 1);
      (drawn ? on : gaps)
          .push_back(QRect(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                           QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y()))));
      done += length;
      dc.stylePhase += length;
    }
  } else {
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    // This is Bresenham's method with dy kept negative, so one error term serves both axes. From
    // (0,0) to (3,1) it visits (0,0), (1,0) and (2,1), then stops on reaching b without drawing
    // it.
    int err = dx + dy, x = a.x(), y = a.y();
    while (x != b.x() || y != b.y()) {
      // The phase advances by one for each pixel visited, so a dash on a slanted line is counted
      // in pixels, not in true length.
      RunAt(pattern, dc.stylePhase++, drawn);
      AddToRuns(drawn ? on : gaps, QPoint(x, y));
      // Both tests must use the error from before this step, hence the copy; when both pass, the
      // step is diagonal.
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
  }
  FillRuns(dc, on, PenColor(dc, pen));
  // Gaps take the background colour only in OPAQUE mode; otherwise what lies under them shows
  // through. A solid pen has no gaps.
  if (dc.s.bkMode == OPAQUE) FillRuns(dc, gaps, dc.DrawColor(dc.s.bkColor));
}

void WideLine(Dc& dc, Pen* pen, QPoint a, QPoint b) {
  if (dc.s.rop2 == R2_NOP) return;
  QPainter& p = dc.Painter();
  dc.ApplyClip(p);
  p.setCompositionMode(Rop2Mode(dc.s.rop2));
  // Any cap that is neither flat nor square is drawn round. The line itself is solid whatever the
  // pen's style, so dashes appear on one-pixel pens only.
  Qt::PenCapStyle cap = (pen->style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT     ? Qt::FlatCap
                        : (pen->style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                                                            : Qt::RoundCap;
  p.setPen(QPen(QColor::fromRgb(PenColor(dc, pen)), PenWidth(dc, pen), Qt::SolidLine, cap, Qt::RoundJoin));
  // The half pixel moves both ends from the corner of their pixel to its centre, so the width
  // spreads evenly around it.
  p.drawLine(QPointF(a) + QPointF(0.5, 0.5), QPointF(b) + QPointF(0.5, 0.5));
  const int reach = PenWidth(dc, pen);
  dc.NoteDrawn(QRect(a, b).normalized().adjusted(-reach, -reach, reach, reach));
}

void Line(Dc& dc, QPoint a, QPoint b) {
  Pen* pen = dc.CurrentPen();
  if (!pen || pen->Type() == PS_NULL) return;
  // A PS_ALTERNATE pen stays one pixel wide whatever width it was given.
  if (PenWidth(dc, pen) > 1 && pen->Type() != PS_ALTERNATE)
    WideLine(dc, pen, a, b);
  else
    CosmeticLine(dc, pen, a, b);
}

// The ternary code that does to pattern and destination what a ROP2 mode does
// to pen and destination.
DWORD Rop2AsRop3(int rop2) {
  // Pattern is bit 2 of k and destination bit 0; the source bit is ignored. R2_MASKPEN, which is
  // 9, has the table 1000 and answers only where both are 1, at k = 5 and 7, giving 0xA0.
  DWORD code = 0;
  for (int k = 0; k < 8; ++k) {
    int p = (k >> 2) & 1, d = k & 1;
    if (((rop2 - 1) >> ((p << 1) | d)) & 1) code |= 1u << k;
  }
  return code << 16;
}

void FillDevice(Dc& dc, const QRegion& area, const Pattern& pattern, int rop2) {
  if (pattern.IsNull() || area.isEmpty() || rop2 == R2_NOP) return;
  dc.NoteDrawn(area.boundingRect());
  QPainter& p = dc.Painter();
  dc.ApplyClip(p);
  p.setCompositionMode(Rop2Mode(rop2));
  QBrush brush = pattern.ToQBrush();
  bool gaps = !pattern.IsSolid();
  if (gaps && rop2 != R2_COPYPEN) {
    // Hatched and patterned fills under a raster mode go pixel by pixel.
    dc.EndPainting();
    // ApplyRop3 gets the same mix mode as a ternary code. The painter is ended first, since this
    // path does not draw through it.
    for (const QRect& r : area) ApplyRop3(dc, r, nullptr, &pattern, Rop2AsRop3(rop2));
    return;
  }
  // Source-over lets any transparent parts of the brush keep what is beneath them.
  if (gaps) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const QRect& r : area) p.fillRect(r, brush);
}

// The four bands of a frame of width w inside the device rectangle r.
QRegion FrameBands(const QRect& r, int w) {
  // With w = 1, a box over 0 to 9 has the inside 1 to 8. When the bands meet, as in a box two
  // pixels wide, no inside is left and the whole box is frame.
  QRegion outer(r);
  QRect inner = r.adjusted(w, w, -w, -w);
  return inner.isValid() ? outer.subtracted(QRegion(inner)) : outer;
}

// The outline of a rectangle for the current pen: its bands and the interior
// left for the brush, both in device space.
void RectangleParts(Dc& dc, QRect box, QRegion& outline, QRect& interior, bool& cosmetic) {
  Pen* pen = dc.CurrentPen();
  cosmetic = false;
  if (!pen || pen->Type() == PS_NULL) {
    outline = QRegion();
    interior = box.adjusted(0, 0, -1, -1);  // a rectangle without pen is one pixel smaller
    return;
  }
  int w = PenWidth(dc, pen);
  // For these pens outline is left as the caller passed it; the caller draws four styled lines
  // instead, and the interior starts one pixel in.
  if (w == 1 || pen->Type() == PS_ALTERNATE) {
    cosmetic = true;
    interior = box.adjusted(1, 1, -1, -1);
    return;
  }
  // A wide pen straddles the box edge, except PS_INSIDEFRAME, which stays within it. For a box
  // over 0 to 9 and w = 3 the frame spans -1 to 10, its left band covers -1 to 1 and the interior
  // is 2 to 7. In a small box the interior can come out invalid, so callers must check it.
  QRect frame = pen->Type() == PS_INSIDEFRAME ? box : box.adjusted(-w / 2, -w / 2, w - w / 2 - 1, w - w / 2 - 1);
  outline = FrameBands(frame, w);
  interior = frame.adjusted(w, w, -w, -w);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (Recording(dc)) Record(dc, "MoveTo " + std::to_string(x) + "," + std::to_string(y));
  // The old position is written before it is replaced. It is kept in logical units and mapped only
  // when a line is drawn.
  if (old) *old = {dc->s.current.x(), dc->s.current.y()};
  dc->s.current = QPoint(x, y);
  // Only a move restarts the dash pattern here; LineTo leaves the phase alone, so dashes run on
  // round the corners of a chain of lines.
  dc->stylePhase = 0;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (Recording(dc)) Record(dc, "LineTo " + std::to_string(x) + "," + std::to_string(y));
  if (dc->printer) {
    PrinterStroke(*dc, {QPolygon({dc->ToDevice(dc->s.current.x(), dc->s.current.y()), dc->ToDevice(x, y)})}, false);
    dc->s.current = QPoint(x, y);
    return TRUE;
  }
  Line(*dc, dc->ToDevice(dc->s.current.x(), dc->s.current.y()), dc->ToDevice(x, y));
  // The position moves even if the pen drew nothing.
  dc->s.current = QPoint(x, y);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  Dc* dc = AsDc(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  if (Recording(dc)) Record(dc, "Polyline " + std::to_string(cpt));
  if (dc->printer) {
    QPolygon device;
    for (int i = 0; i < cpt; ++i) device << dc->ToDevice(apt[i].x, apt[i].y);
    PrinterStroke(*dc, {device}, false);
    return TRUE;
  }
  // The phase is reset once for the whole figure, not for each segment. With a one-pixel pen each
  // segment leaves out its end, which the next one draws as its start, so under a mixing mode a
  // joint is not drawn twice. The DC's current position is neither used nor moved.
  dc->stylePhase = 0;
  for (int i = 1; i < cpt; ++i) Line(*dc, dc->ToDevice(apt[i - 1].x, apt[i - 1].y), dc->ToDevice(apt[i].x, apt[i].y));
  return TRUE;
}

BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt) {
  Dc* dc = AsDc(hdc);
  // One starting point and three more for each curve: 4, 7 or 10 points pass, 5 or 6 do not.
  if (!dc || !apt || cpt < 4 || (cpt - 1) % 3 != 0) return FALSE;
  if (Recording(dc)) Record(dc, "PolyBezier " + std::to_string(cpt));
  std::vector<QPoint> device;
  for (DWORD i = 0; i < cpt; ++i) device.push_back(dc->ToDevice(apt[i].x, apt[i].y));
  if (dc->printer) {
    PrinterBezier(*dc, device);
    return TRUE;
  }
  // Curves are drawn as the lines the printer engine flattens them into.
  ddi::PathFigure figure{{device[0].x() * 16, device[0].y() * 16}, {ddi::PathRun{true, {}}}, false};
  // FigurePolygons takes device pixels times 16, so pixel 5 goes in as 80. Its result is used as
  // device pixels again.
  for (DWORD i = 1; i < cpt; ++i) figure.runs[0].points.push_back({device[i].x() * 16, device[i].y() * 16});
  const QPolygon flat = ddi::FigurePolygons({figure}).front();
  dc->stylePhase = 0;
  for (qsizetype i = 1; i < flat.size(); ++i) Line(*dc, flat[i - 1], flat[i]);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  Dc* dc = AsDc(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  if (Recording(dc)) Record(dc, "Polygon " + std::to_string(cpt));
  QPolygon device;
  for (int i = 0; i < cpt; ++i) device << dc->ToDevice(apt[i].x, apt[i].y);
  if (dc->printer) {
    PrinterPolygon(*dc, device);
    return TRUE;
  }
  // The inside is filled first, so that the outline lies on top of it.
  Pattern pattern(*dc, dc->CurrentBrush());
  if (!pattern.IsNull() && dc->s.rop2 != R2_NOP) {
    QRegion area(device, dc->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    FillDevice(*dc, area, pattern, dc->s.rop2);
  }
  dc->stylePhase = 0;
  // The modulo closes the figure: with three points the last line runs from point 2 back to point
  // 0.
  for (int i = 0; i < cpt; ++i) Line(*dc, device[i], device[(i + 1) % cpt]);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (Recording(dc))
    Record(dc, "Rectangle " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                   std::to_string(bottom));
  QRect box = dc->ToDeviceRect(left, top, right, bottom);
  // A box without area draws nothing but still counts as success.
  if (box.width() < 1 || box.height() < 1) return TRUE;
  if (dc->printer) {
    // The closed polygon repeats its first corner as a fifth point, which is dropped here.
    PrinterPolygon(*dc, QPolygon(box, true).mid(0, 4));
    return TRUE;
  }
  QRegion outline;
  QRect interior;
  bool cosmetic;
  RectangleParts(*dc, box, outline, interior, cosmetic);
  Pattern brush(*dc, dc->CurrentBrush());
  // A box too small for its pen has no valid interior, and only the outline is drawn.
  if (interior.isValid()) FillDevice(*dc, QRegion(interior), brush, dc->s.rop2);
  Pen* pen = dc->CurrentPen();
  if (cosmetic) {
    QPoint tl = box.topLeft(), br = box.bottomRight();
    dc->stylePhase = 0;
    // Each line leaves out its end, which the next line draws, so in a box larger than one pixel
    // each way every corner is drawn once. For a box over 0 to 9 the top covers columns 0 to 8 and
    // the right side rows 0 to 8. The dashes run on round the corners.
    Line(*dc, tl, QPoint(br.x(), tl.y()));
    Line(*dc, QPoint(br.x(), tl.y()), br);
    Line(*dc, br, QPoint(tl.x(), br.y()));
    Line(*dc, QPoint(tl.x(), br.y()), tl);
  } else if (!outline.isEmpty()) {
    // A wide outline is filled as an area, using a temporary solid brush in the pen's colour. The
    // brush must outlive the Pattern built from it, so it is deleted after the fill. A pen is
    // present here, since without one outline is empty.
    LOGBRUSH lb{BS_SOLID, pen->dcPen ? dc->s.dcPenColor : pen->color, 0};
    HBRUSH solid = CreateBrushIndirect(&lb);
    FillDevice(*dc, outline, Pattern(*dc, AsBrush(solid)), dc->s.rop2);
    DeleteObject(solid);
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (Recording(dc))
    Record(dc, "Ellipse " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
                   std::to_string(bottom));
  QRect box = dc->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 2 || box.height() < 2 || dc->s.rop2 == R2_NOP) return TRUE;
  if (dc->printer) {
    PrinterEllipse(*dc, box);
    return TRUE;
  }
  NoteShapeDrawn(*dc, box);
  QPainter& p = dc->Painter();
  dc->ApplyClip(p);
  p.setCompositionMode(Rop2Mode(dc->s.rop2));
  Pattern brush(*dc, dc->CurrentBrush());
  Pen* pen = dc->CurrentPen();
  p.setBrush(brush.ToQBrush());
  if (pen && pen->Type() != PS_NULL) {
    int w = PenWidth(*dc, pen);
    // Qt centres a stroke on the rectangle it is given, so an inside-frame pen needs it pulled in
    // by half the width: a box over 0 to 9 with w = 4 becomes 2 to 7.
    QRect frame = pen->Type() == PS_INSIDEFRAME && w > 1 ? box.adjusted(w / 2, w / 2, -(w - w / 2), -(w - w / 2))
                                                         : box.adjusted(0, 0, -1, -1);
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    p.setPen(QPen(QColor::fromRgb(PenColor(*dc, pen)), w == 1 ? 0 : w));
    p.drawEllipse(frame);
  } else {
    p.setPen(Qt::NoPen);
    p.drawEllipse(box.adjusted(0, 0, -1, -1));
  }
  // The painter belongs to the DC, and a brush left on it could reach later drawing.
  p.setBrush(Qt::NoBrush);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  Dc* dc = AsDc(hdc);
  if (!dc) return FALSE;
  if (Recording(dc)) Record(dc, "RoundRect " + std::to_string(left) + "," + std::to_string(top));
  QRect box = dc->ToDeviceRect(left, top, right, bottom).adjusted(0, 0, -1, -1);
  if (box.width() < 1 || box.height() < 1 || dc->s.rop2 == R2_NOP) return TRUE;
  NoteShapeDrawn(*dc, box);
  QPainter& p = dc->Painter();
  dc->ApplyClip(p);
  p.setCompositionMode(Rop2Mode(dc->s.rop2));
  Pattern brush(*dc, dc->CurrentBrush());
  Pen* pen = dc->CurrentPen();
  p.setBrush(brush.ToQBrush());
  if (pen && pen->Type() != PS_NULL)
    p.setPen(QPen(QColor::fromRgb(PenColor(*dc, pen)), PenWidth(*dc, pen) == 1 ? 0 : PenWidth(*dc, pen)));
  else
    p.setPen(Qt::NoPen);
  // GDI gives the full width and height of the corner ellipse, Qt wants radii, so a width of 10
  // becomes 5.
  p.drawRoundedRect(box, dc->ToDeviceLengthX(width) / 2.0, dc->ToDeviceLengthY(height) / 2.0);
  p.setBrush(Qt::NoBrush);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH hbr) {
  Dc* dc = AsDc(hdc);
  Brush* brush = AsBrush(hbr);
  if (!dc || !r || !brush) return 0;
  if (Recording(dc))
    Record(dc, "FillRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                   "," + std::to_string(r->bottom));
  // Tested on the logical values before mapping: a reversed or empty rectangle draws nothing, yet
  // reports success.
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  if (dc->printer) {
    PrinterFill(*dc, dc->ToDeviceRect(r->left, r->top, r->right, r->bottom), hbr, PATCOPY);
    return 1;
  }
  // R2_COPYPEN is passed instead of the DC's own mode, so the fill overwrites whatever that mode
  // is.
  FillDevice(*dc, QRegion(dc->ToDeviceRect(r->left, r->top, r->right, r->bottom)), Pattern(*dc, brush), R2_COPYPEN);
  return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH hbr) {
  Dc* dc = AsDc(hdc);
  Brush* brush = AsBrush(hbr);
  if (!dc || !r || !brush) return 0;
  if (Recording(dc))
    Record(dc, "FrameRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                   "," + std::to_string(r->bottom));
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  QRect box = dc->ToDeviceRect(r->left, r->top, r->right, r->bottom);
  // The frame is one device pixel thick under any map mode, because the bands are cut after
  // mapping.
  FillDevice(*dc, FrameBands(box, 1), Pattern(*dc, brush), R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  Dc* dc = AsDc(hdc);
  if (!dc || !r) return FALSE;
  if (Recording(dc))
    Record(dc, "InvertRect " + std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
                   "," + std::to_string(r->bottom));
  ApplyRop3(*dc, dc->ToDeviceRect(r->left, r->top, r->right, r->bottom), nullptr, nullptr, DSTINVERT);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* r) {
  Dc* dc = AsDc(hdc);
  if (!dc || !r) return FALSE;
  if (Recording(dc)) Record(dc, "DrawFocusRect " + std::to_string(r->left) + "," + std::to_string(r->top));
  // A dotted frame drawn by XOR, so that drawing it again removes it.
  QRect box = dc->ToDeviceRect(r->left, r->top, r->right, r->bottom);
  QRegion frame = FrameBands(box, 1);
  dc->NoteDrawn(box);
  dc->EndPainting();
  QImage& s = dc->Surface();
  // Writing to the image goes round the painter's clip, so the visible region is applied by hand.
  // Pixels are chosen by their own device position, so a repeated call flips the same ones.
  // 0xFF102030 becomes 0xFFEFDFCF and flips back the next time.
  for (const QRect& band : frame.intersected(dc->Visible()))
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if ((x + y) % 2 == 0) s.setPixel(x, y, (~s.pixel(x, y) & 0x00FFFFFF) | 0xFF000000u);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  // On a display context nothing is written; the answer is the colour the screen shows at that
  // point, taken without mapping.
  if (dc->display) return Dc::ScreenPixel(x, y);
  QPoint d = dc->ToDevice(x, y);
  if (!dc->Visible().contains(d)) return CLR_INVALID;
  dc->EndPainting();
  QRgb c = dc->DrawColor(color);
  dc->Surface().setPixel(d, c);
  dc->NoteDrawn(QRect(d, QSize(1, 1)));
  // Returns the colour actually written, which can differ from the one asked for after DrawColor.
  return FromRgb(c);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = AsDc(hdc);
  if (!dc) return CLR_INVALID;
  if (dc->display) return Dc::ScreenPixel(x, y);
  QPoint d = dc->ToDevice(x, y);
  if (!dc->Visible().contains(d)) return CLR_INVALID;
  // Painting is ended before the surface is read, so that what was drawn through the painter is in
  // it.
  dc->EndPainting();
  const QImage& s = dc->Surface();
  // 32-bit surfaces answer their bytes as they are, alpha or not.
  if (s.format() == QImage::Format_ARGB32_Premultiplied || s.format() == QImage::Format_RGB32)
    return FromRgb(reinterpret_cast<const QRgb*>(s.constScanLine(d.y()))[d.x()]);
  return FromRgb(s.pixel(d));
}
