/*
 * Implements regions of the plane as a bounding rectangle plus optional shared band data. Without
 * data the region is the whole rectangle. The data starts with a reference count, followed by
 * bands from top to bottom, each holding its height, a number of transitions and the transitions
 * as distances from the one before, the first from the left edge. Union, subtraction and
 * intersection handle the simple cases themselves and leave the rest to Combine, which walks both
 * regions with SliceCursor and RunCursor and builds a new region. NextRect turns the bands back
 * into rectangles.
 */
#include "foundation/desktop/band_region.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Words of band data, in place up to 100; beyond, on the heap, growing to
// twice the words used plus 10.
class BandWords {
 public:
  BandWords() = default;
  BandWords(const BandWords&) = delete;
  BandWords& operator=(const BandWords&) = delete;

  // A pointer from here goes stale when Push grows the storage, so Combine keeps positions as
  // indices.
  LONG* Words() { return heap_ ? heap_.get() : inPlace_; }
  int Size() const { return size_; }
  void Push(LONG value) {
    if (size_ == capacity_) Grow();
    Words()[size_++] = value;
  }
  void Truncate(int size) { size_ = size; }
  LONG& operator[](int index) { return Words()[index]; }

 private:
  void Grow() {
    const int capacity = 2 * size_ + 10;
    auto bigger = std::make_unique<LONG[]>(static_cast<size_t>(capacity));
    // Copied before heap_ is replaced, since Words() may point into the block that the assignment
    // frees.
    std::memcpy(bigger.get(), Words(), sizeof(LONG) * static_cast<size_t>(size_));
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }

  static constexpr int kInPlace = 100;
  LONG inPlace_[kInPlace];
  std::unique_ptr<LONG[]> heap_;
  int size_ = 0;
  int capacity_ = kInPlace;
};

constexpr LONG kLongMax = std::numeric_limits<LONG>::max();
constexpr LONG kLongMin = std::numeric_limits<LONG>::min();
// One transition at distance 0: inside from the left edge to the right.
constexpr LONG kFullBand[] = {0};

// Slices of a region over the clip's rows: gaps outside it, a full slice
// inside a plain rectangle, its own bands otherwise.
class SliceCursor {
 public:
  // Keeps a reference, so the region must outlive the cursor. The first band follows the reference
  // count.
  explicit SliceCursor(const BandRegion& region) : region_(region) {
    if (region.data) {
      band_ = region.data + 1;
      bandTop_ = region.top;
    }
  }

  // The slice holding row y: its values and where it ends.
  void SliceAt(LONG y, const LONG*& values, int& count, LONG& end) {
    if (region_.IsEmpty() || y >= region_.bottom) {
      values = nullptr, count = 0, end = kLongMax;
      return;
    }
    if (y < region_.top) {
      values = nullptr, count = 0, end = region_.top;
      return;
    }
    if (!band_) {
      values = kFullBand, count = 1, end = region_.bottom;
      return;
    }
    // The cursor moves forward only, so rows must be asked for in ascending order. A band takes 2
    // words plus its transitions.
    while (y >= bandTop_ + band_[0]) {
      bandTop_ += band_[0];
      band_ += 2 + band_[1];
    }
    values = band_ + 2, count = band_[1], end = bandTop_ + band_[0];
  }

 private:
  const BandRegion& region_;
  const LONG* band_ = nullptr;
  LONG bandTop_ = 0;
};

// Inside and outside stretches of one slice across the clip's columns.
class RunCursor {
 public:
  RunCursor(const BandRegion& region, const LONG* values, int count, LONG from)
      : region_(region), values_(values), count_(count) {
    // Boundaries at or left of the starting column are passed at once, so Inside() is right from
    // the first column.
    next_ = FirstBoundary();
    while (next_ <= from) Pass();
  }
  // Each boundary passed switches between outside and inside, so an odd number means inside.
  bool Inside() const { return (passed_ & 1) != 0; }
  LONG NextBoundary() const { return next_; }
  void AdvanceTo(LONG x) {
    while (next_ <= x) Pass();
  }

 private:
  LONG FirstBoundary() const { return count_ > 0 ? region_.left + values_[0] : kLongMax; }
  // An odd number of transitions leaves the last stretch open, and the region's right edge closes
  // it. With left 10, right 50 and values 0, 5, 10 the boundaries are 10, 15, 25 and 50: inside
  // from 10 to 15 and from 25 to 50.
  void Pass() {
    ++passed_;
    if (passed_ < count_) {
      next_ += values_[passed_];
    } else if (passed_ == count_ && (count_ & 1)) {
      next_ = region_.right;
    } else {
      next_ = kLongMax;
    }
  }

  const BandRegion& region_;
  const LONG* values_;
  int count_;
  int passed_ = 0;
  LONG next_;
};

bool SameValues(const LONG* a, const LONG* b, int count) { return std::equal(a, a + count, b); }

}  // namespace

// Rectangles that do not meet give one with its edges crossed or equal, so callers test the result
// for emptiness.
RECT IntersectBandRects(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

RECT UnionBandRects(const RECT& bounds, const RECT& r) {
  // An empty rectangle must not stretch the bounds towards its position.
  if (IsBandRectEmpty(r)) return bounds;
  if (IsBandRectEmpty(bounds)) return r;
  return RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
              std::max(bounds.bottom, r.bottom)};
}

bool BandRectsOverlap(const RECT& a, const RECT& b) {
  // Right and bottom edges are exclusive: 0 to 10 and 10 to 20 touch without overlapping.
  return !IsBandRectEmpty(a) && !IsBandRectEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
         b.top < a.bottom;
}

const BandRegion& EmptyBandRegion() {
  static const BandRegion empty;
  return empty;
}

BandRegion::BandRegion(const BandRegion& other)
    : left(other.left), top(other.top), right(other.right), bottom(other.bottom), data(other.data) {
  // Copies share the bands; the count says how many regions hold them.
  if (data) ++data[0];
}

BandRegion::BandRegion(BandRegion&& other) noexcept
    : left(other.left), top(other.top), right(other.right), bottom(other.bottom), data(other.data) {
  // The reference changes hands, so the count stays. The source keeps its bounds and from now on
  // reads as a plain rectangle.
  other.data = nullptr;
}

BandRegion& BandRegion::operator=(BandRegion&& other) noexcept {
  if (this != &other) {
    ReleaseData();
    left = other.left, top = other.top, right = other.right, bottom = other.bottom;
    data = other.data;
    other.data = nullptr;
  }
  return *this;
}

void BandRegion::ReleaseData() {
  if (data && --data[0] == 0) delete[] data;
  data = nullptr;
}

void BandRegion::TakeData(LONG* shared) {
  // Counted up before the old data is released, so that a block already held here is not freed in
  // between.
  if (shared) ++shared[0];
  ReleaseData();
  data = shared;
}

// The bands hold distances and heights but no absolute positions, so moving the bounds is enough
// and the data stays shared.
BandRegion BandRegion::Offset(LONG dx, LONG dy) const {
  BandRegion moved(*this);
  moved.left += dx, moved.right += dx;
  moved.top += dy, moved.bottom += dy;
  return moved;
}

void BandRegion::Assign(const BandRegion& other) {
  if (this == &other) return;
  TakeData(other.data);
  left = other.left, top = other.top, right = other.right, bottom = other.bottom;
}

void BandRegion::Assign(const RECT& r) {
  ReleaseData();
  left = r.left, top = r.top, right = r.right, bottom = r.bottom;
}

void BandRegion::UnionRect(const RECT& r) {
  const RECT u = UnionBandRects(Bounds(), r);
  // A plain rectangle that already contains r stays as it is. The next test covers the opposite
  // case, where r contains the whole region.
  if (!data && SameBandRect(u, Bounds())) return;
  if (SameBandRect(u, r)) {
    Assign(r);
    return;
  }
  *this = Combine(*this, BandRegion(r), u, kUnion);
}

void BandRegion::Subtract(const BandRegion& other) {
  // Subtraction cannot enlarge a region, so its own bounds serve as the clip below.
  if (!BandRectsOverlap(Bounds(), other.Bounds())) return;
  *this = Combine(*this, other, Bounds(), kAMinusB);
}

void BandRegion::Intersect(const BandRegion& other) {
  const RECT common = IntersectBandRects(Bounds(), other.Bounds());
  if (IsBandRectEmpty(common)) {
    Assign(EmptyBandRegion());
    return;
  }
  // A plain rectangle around the whole region cuts nothing off.
  if (data && !other.data && SameBandRect(common, Bounds())) return;
  *this = Combine(*this, other, common, kIntersection);
}

BandRegion BandRegion::Difference(const BandRegion& other) const {
  BandRegion result(*this);
  result.Subtract(other);
  return result;
}

// Intersecting copies shifted by t both ways, first across and then down, leaves the points at
// least t from the edge; removing them leaves a border t wide. A square from 0 to 10 with t = 1
// loses its inside from 1 to 9.
BandRegion BandRegion::Frame(LONG t) const {
  BandRegion h = Offset(t, 0);
  h.Intersect(OffsetBack(t, 0));
  BandRegion eroded = h.Offset(0, t);
  eroded.Intersect(h.OffsetBack(0, t));
  return Difference(eroded);
}

// An offset of 0 marks a fresh iterator. Afterwards it is the index of the current band in the
// data, or, for a plain rectangle, the sign that it has been given out. The region must not change
// during the walk.
bool BandRegion::NextRect(BandRegionIterator& it, RECT& out) const {
  if (!data) {
    if (it.offset != 0 || IsEmpty()) return false;
    it.offset = 1;
    out = Bounds();
    return true;
  }
  if (it.offset == 0) {
    it.offset = 1;
    it.bandTop = top;
    it.span = 0;
  }
  while (it.bandTop < bottom) {
    const LONG* band = data + it.offset;
    const LONG height = band[0];
    const int count = band[1];
    const LONG* values = band + 2;
    if (2 * it.span < count) {
      if (it.span == 0) it.x = left;
      const LONG start = it.x + values[2 * it.span];
      // A span without a closing transition runs to the right edge. With left 10, right 50 and
      // values 0, 5, 10 the spans are 10 to 15 and 25 to 50.
      const LONG end = 2 * it.span + 1 < count ? start + values[2 * it.span + 1] : right;
      it.x = end;
      ++it.span;
      out = RECT{start, it.bandTop, end, it.bandTop + height};
      return true;
    }
    // Also reached at once for a gap band, which has no transitions and gives no rectangle.
    it.offset += 2 + count;
    it.bandTop += height;
    it.span = 0;
  }
  return false;
}

// Cuts the clip into strips in which neither region changes, and each strip into runs. op is a
// truth table of four bits, indexed by 1 for inside a plus 2 for inside b: bit 1 keeps what is in
// a alone, bit 3 what is in both.
BandRegion BandRegion::Combine(const BandRegion& a, const BandRegion& b, const RECT& clip, int op) {
  if (IsBandRectEmpty(clip)) return BandRegion();

  BandWords words;
  int previousBand = -1;
  LONG leastX = kLongMax;
  LONG greatestX = kLongMin;
  SliceCursor sliceA(a), sliceB(b);
  for (LONG y = clip.top; y < clip.bottom;) {
    const LONG* valuesA;
    const LONG* valuesB;
    int countA, countB;
    LONG endA, endB;
    sliceA.SliceAt(y, valuesA, countA, endA);
    sliceB.SliceAt(y, valuesB, countB, endB);
    const LONG height = std::min({endA, endB, clip.bottom}) - y;

    const int bandStart = words.Size();
    words.Push(height);
    // Holds the place of the transition count, known once the strip has been walked.
    words.Push(0);
    RunCursor runA(a, valuesA, countA, clip.left), runB(b, valuesB, countB, clip.left);
    bool inside = false;
    LONG lastTransition = clip.left;
    for (LONG x = clip.left; x < clip.right;) {
      const int which = (runA.Inside() ? 1 : 0) + (runB.Inside() ? 2 : 0);
      const bool covered = ((op >> which) & 1) != 0;
      if (covered != inside) {
        words.Push(x - lastTransition);
        lastTransition = x;
        inside = covered;
        if (covered) {
          leastX = std::min(leastX, x);
        } else {
          greatestX = std::max(greatestX, x);
        }
      }
      // Both cursors have passed every boundary up to x, so the next ones lie further right and
      // the loop advances.
      x = std::min({runA.NextBoundary(), runB.NextBoundary(), clip.right});
      runA.AdvanceTo(x);
      runB.AdvanceTo(x);
    }
    const int count = words.Size() - bandStart - 2;
    words[bandStart + 1] = count;
    // A span still open at the clip's edge gets no closing transition and leaves the count odd.
    if (inside) greatestX = clip.right;

    // A strip with the same transitions as the band above is merged into it: heights 3 and 5
    // become one band of 8. Neighbouring bands therefore differ, and at most one gap band can
    // stand at each end.
    if (previousBand >= 0 && words[previousBand + 1] == count &&
        SameValues(&words[previousBand + 2], &words[bandStart + 2], count)) {
      words[previousBand] += height;
      words.Truncate(bandStart);
    } else {
      previousBand = bandStart;
    }
    y += height;
  }
  // No covered run was found, so the result is empty.
  if (leastX == kLongMax) return BandRegion();

  // Gap bands at the ends give way to tighter bounds.
  int first = 0;
  LONG resultTop = clip.top;
  if (words[1] == 0) {
    resultTop += words[0];
    first = 2;
  }
  int end = words.Size();
  if (previousBand >= first && words[previousBand + 1] == 0) end = previousBand;

  LONG height = 0;
  int bands = 0;
  for (int at = first; at < end; at += 2 + words[at + 1]) {
    height += words[at];
    ++bands;
    const int count = words[at + 1];
    if (count == 0) continue;
    // The first distance was measured from the clip's left edge and must now start at the tighter
    // one: with the clip at 0 and leastX at 10, a distance of 12 becomes 2. The others are
    // relative to their predecessors and stay.
    words[at + 2] -= leastX - clip.left;
    if ((count & 1) == 0) {
      LONG x = leastX;
      for (int i = 0; i < count; ++i) x += words[at + 2 + i];
      if (x == greatestX) {
        // The span reaches the right edge: no end transition.
        std::memmove(&words[at + 2 + count - 1], &words[at + 2 + count],
                     sizeof(LONG) * static_cast<size_t>(end - (at + 2 + count)));
        // The loop steps by this count, so it and the end must shrink together with the words
        // moved down. Values 0, 40 from 10 with the right edge at 50 become the single value 0.
        --words[at + 1];
        --end;
      }
    }
  }

  BandRegion result;
  result.left = leastX;
  result.top = resultTop;
  result.right = greatestX;
  result.bottom = resultTop + height;
  // One band, open from the left edge to the right, is a full rectangle and is kept without data.
  if (bands == 1 && words[first + 1] == 1 && words[first + 2] == 0) return result;
  const int used = end - first;
  // The extra word is the reference count, which starts at 1 for the result itself.
  result.data = new LONG[static_cast<size_t>(used) + 1];
  result.data[0] = 1;
  std::memcpy(result.data + 1, &words[first], sizeof(LONG) * static_cast<size_t>(used));
  return result;
}
