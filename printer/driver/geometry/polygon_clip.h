// Sutherland–Hodgman clipping; intersections land on four decimals.
#pragma once

#include "printer/driver/geometry/polygon.h"

// Keeps the part where a·x + b·y + c >= 0; false when an edge's
// intersection cannot be computed.
bool ClipPolygonToHalfPlane(double a, double b, double c, const Polyline& in, Polyline& out);
// On failure both polygons are emptied.
bool ClipPolygonToRect(double left, double top, double right, double bottom, Polyline& in, Polyline& out);
