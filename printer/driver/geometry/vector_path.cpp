/*
 * Records drawing calls as a list of elements in call order, painting calls among the outline's
 * own. moveto and lineto look at the last element to avoid redundant points; the other calls
 * append without looking.
 */
#include "printer/driver/geometry/vector_path.h"

void VectorPath::Add(std::int32_t kind, std::uint32_t colour, std::initializer_list<double> values) {
  PathElement element{kind, colour, {}};
  int i = 0;
  // Takes at most six values, the size of the array; places not given stay 0.
  for (double value : values) element.values[i++] = value;
  elements_.push_back(element);
}

void VectorPath::Clear() { elements_.clear(); }

void VectorPath::moveto(double x, double y) {
  if (!elements_.empty() && elements_.back().kind == kMoveTo) {
    elements_.back().values[0] = x;
    elements_.back().values[1] = y;
    return;
  }
  Add(kMoveTo, 0, {x, y});
}

void VectorPath::lineto(double x, double y) {
  if (!elements_.empty()) {
    const PathElement& last = elements_.back();
    // After a curve the first two values are a control point, not the end, so only movetos and
    // linetos are compared.
    if ((last.kind == kMoveTo || last.kind == kLineTo) && last.values[0] == x && last.values[1] == y) return;
  }
  Add(kLineTo, 0, {x, y});
}

void VectorPath::quadto(double controlX, double controlY, double endX, double endY) {
  Add(kQuadTo, 0, {controlX, controlY, endX, endY});
}

void VectorPath::curveto(double x1, double y1, double x2, double y2, double endX, double endY) {
  Add(kCurveTo, 0, {x1, y1, x2, y2, endX, endY});
}

void VectorPath::rect(double x1, double y1, double x2, double y2) {
  // Appends directly, past the checks in moveto and lineto, so a box without width or height still
  // has the five points that IsRectanglePath asks for.
  Add(kMoveTo, 0, {x1, y1});
  Add(kLineTo, 0, {x1, y2});
  Add(kLineTo, 0, {x2, y2});
  Add(kLineTo, 0, {x2, y1});
  Add(kLineTo, 0, {x1, y1});
}

void VectorPath::solidfill(std::uint32_t colour) { Add(kSolidFill, colour, {}); }
void VectorPath::clearfill() { Add(kClearFill, 0, {}); }
void VectorPath::solidstroke(std::uint32_t colour, double width) { Add(kSolidStroke, colour, {width}); }
void VectorPath::clearstroke() { Add(kClearStroke, 0, {}); }
