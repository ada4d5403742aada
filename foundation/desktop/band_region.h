// BandRegion: an area of the integer plane made of horizontal bands, with
// Boolean operations between areas. Without band data a region is exactly its
// bounding rectangle; with it, an immutable buffer shared by reference count
// holds, after the count, the bands from the top down, each as
//   height, n, x1 ... xn
// where the x values are deltas from the region's left: inside and outside
// alternate at each transition, and with an odd n the last inside span runs
// to the region's right. A band with n = 0 is a gap. Every operation that
// builds band data leaves it in normal form: no gap band at the top or
// bottom, bounds tight, no two equal bands in a row, a span reaching the
// right edge written without its end, and one full-width band stored as a
// plain rectangle.
#pragma once

#include "platform/base/system/windef.h"

// Rectangle helpers of the regions; a rectangle is empty when left >= right or
// top >= bottom.
inline bool IsBandRectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline void SetBandRectEmpty(RECT& r) { r = RECT{0, 0, 0, 0}; }
RECT IntersectBandRects(const RECT& a, const RECT& b);
// An empty rectangle leaves the bounds as they are; empty bounds take it.
RECT UnionBandRects(const RECT& bounds, const RECT& r);
// Both non-empty and overlapping with strict comparisons.
bool BandRectsOverlap(const RECT& a, const RECT& b);
inline bool SameBandRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Where NextRect continues; starts zeroed.
struct BandRegionIterator {
  int offset = 0;
  int span = 0;
  LONG bandTop = 0;
  LONG x = 0;
};

class BandRegion {
 public:
  // Operations of Combine: bit b is set when the output covers points that
  // are in neither region (b = 0), only A (1), only B (2) or both (3).
  static constexpr int kUnion = 14;
  static constexpr int kIntersection = 8;
  static constexpr int kAMinusB = 2;

  BandRegion() = default;
  explicit BandRegion(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
  BandRegion(const BandRegion& other);
  BandRegion(BandRegion&& other) noexcept;
  BandRegion& operator=(const BandRegion& other) {
    Assign(other);
    return *this;
  }
  BandRegion& operator=(BandRegion&& other) noexcept;
  ~BandRegion() { ReleaseData(); }

  RECT Bounds() const { return RECT{left, top, right, bottom}; }
  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool HasBands() const { return data != nullptr; }

  // New regions moved by (dx, dy) and by (-dx, -dy), sharing the band data.
  BandRegion Offset(LONG dx, LONG dy) const;
  BandRegion OffsetBack(LONG dx, LONG dy) const { return Offset(-dx, -dy); }

  void Assign(const BandRegion& other);
  void Assign(const RECT& r);

  void UnionRect(const RECT& r);
  void Subtract(const BandRegion& other);
  void Intersect(const BandRegion& other);
  // This minus other, as a new region.
  BandRegion Difference(const BandRegion& other) const;
  // The part within t of the region's edge.
  BandRegion Frame(LONG t) const;

  // The next rectangle: bands from the top, spans left to right, gaps
  // skipped; a plain rectangle yields its bounds once (nothing when empty).
  bool NextRect(BandRegionIterator& it, RECT& out) const;

  static BandRegion Combine(const BandRegion& a, const BandRegion& b, const RECT& clip, int op);

  // The five words.
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  LONG* data = nullptr;  // reference count, then the bands

 private:
  void ReleaseData();
  void TakeData(LONG* shared);
};

// The empty region (all zeros, no data).
const BandRegion& EmptyBandRegion();
