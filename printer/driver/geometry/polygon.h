// Polygons as arrays of points, and where two segments meet.
#pragma once

#include <vector>

struct PathPoint {
  double x;
  double y;

  bool operator==(const PathPoint&) const = default;
};

using Polyline = std::vector<PathPoint>;

enum SegmentMeeting {
  kSegmentsApart = 0,
  kSegmentsMeet = 1,     // in one point, an end point included
  kSegmentsOverlap = 2,  // on one line, sharing a stretch
  kSegmentsInLine = 3,   // on one line, at most touching
};

// Segment p1 p2 against segment p3 p4; where they meet in one point, that
// point goes to at (when given).
SegmentMeeting SegmentIntersection(PathPoint p1, PathPoint p2, PathPoint p3, PathPoint p4, PathPoint* at = nullptr);
