/*
 * Turns an engine path into moves, lines and curves on a PathSink, and holds the fill and stroke
 * set for one drawing call. EmitInto picks the route: with line attributes, EmitDashedPath joins
 * the points by straight segments and a DashWalker cuts those into separate strokes; without them,
 * EmitPathObject passes the records on undashed. Both walk the path with ForEachPathRecord and
 * convert points from sixteenths of a pixel before adding the source's offsets. The fill and
 * stroke getters answer from flag bits that the setters raise.
 */
#include "printer/driver/hooks/path_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "printer/driver/hooks/path_records.h"

namespace {

struct DashPoint {
  double x;
  double y;
};

// The dash pattern as lengths in pixels, walked along the path.
class DashWalker {
 public:
  DashWalker(const LINEATTRS& attributes, PathSink& sink) : sink_(sink) {
    const bool alternate = (attributes.fl & LA_ALTERNATE) != 0;
    const bool geometric = (attributes.fl & LA_GEOMETRIC) != 0;
    unit_ = alternate || geometric ? 1 : 3;
    if (alternate) {
      values_ = {1, 1};
    } else {
      // Stays empty when there is no style array or it has no entries; DrawsAnything then answers
      // false.
      for (ULONG i = 0; i < attributes.cstype && attributes.pstyle; ++i)
        values_.push_back(geometric ? attributes.pstyle[i].e : attributes.pstyle[i].l);
    }
    // The style state says where the pattern starts: the high half picks the element, the low half
    // is how much of it is already used, in pattern units. With a cosmetic style {4, 2} and state
    // 2, the walk starts in element 0 with (4 - 2) * 3 = 6 pixels left.
    const auto state = static_cast<std::uint32_t>(attributes.elStyleState.l);
    const std::uint32_t high = state >> 16;
    if (!values_.empty()) element_ = alternate ? (high & 1) : high % values_.size();
    used_ = state & 0xFFFF;
    on_ = (attributes.fl & LA_STARTGAP) == 0;
  }

  // Must hold before Segment is called: an empty pattern has no element to index, and one of zeros
  // alone would never advance along a segment.
  bool DrawsAnything() const {
    return std::any_of(values_.begin(), values_.end(), [](double v) { return v != 0; });
  }

  // Measures dashes along the longer axis, not along the true length. From (0,0) to (30,10) with a
  // fresh cosmetic {4, 2}, the pieces span x 0-12, 12-18 and 18-30, giving strokes (0,0)-(12,4)
  // and (18,6)-(30,10). The place in the pattern is kept between calls, so a dash carries on round
  // a corner.
  void Segment(DashPoint from, DashPoint to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const double major = alongX ? std::abs(dx) : std::abs(dy);
    if (major == 0) return;
    for (double done = 0; done < major;) {
      const double remaining = values_[element_] * unit_ - used_ * unit_;
      const double piece = std::min(remaining, major - done);
      if (on_) {
        DashPoint a = At(from, dx, dy, done / major);
        DashPoint b = At(from, dx, dy, (done + piece) / major);
        // A zero-length dash has identical ends, so its end moves one pixel along the longer axis
        // in the direction of travel.
        if (a.x == b.x && a.y == b.y) {
          const double step = (alongX ? dx : dy) < 0 ? -1 : 1;
          (alongX ? b.x : b.y) += step;
        }
        sink_.moveto(a.x, a.y);
        sink_.lineto(b.x, b.y);
      }
      done += piece;
      if (piece >= remaining) {
        element_ = (element_ + 1) % values_.size();
        used_ = 0;
        on_ = !on_;
      } else {
        // Divided by unit_ because used_ counts pattern units while piece is in pixels.
        used_ += piece / unit_;
      }
    }
  }

 private:
  static DashPoint At(DashPoint from, double dx, double dy, double t) { return {from.x + dx * t, from.y + dy * t}; }

  PathSink& sink_;
  std::vector<double> values_;
  double unit_ = 1;
  std::size_t element_ = 0;
  double used_ = 0;
  bool on_ = true;
};

}  // namespace

bool EnginePathSource::EmitInto(PathSink& sink, bool keep) {
  if (!keep) sink.Clear();
  return dashes_ ? EmitDashedPath(*this, sink) : EmitPathObject(*this, sink);
}

// Leaves rop untouched when none has been set, so the answer must be tested before rop is read.
bool EnginePathSource::GetFillRop(std::uint8_t& rop) const {
  if (!(flags_ & kFillRopFlag)) return false;
  rop = fillRop_;
  return true;
}

bool EnginePathSource::GetFillColour(std::uint32_t& colour) const {
  if (!HasFill()) return false;
  colour = fill_;
  return true;
}

void EnginePathSource::SetFillColour(std::uint32_t colour) {
  fill_ = colour;
  flags_ |= kFillFlag;
}

bool EnginePathSource::GetStroke(std::uint32_t& colour, float& width) const {
  if (!HasStroke()) return false;
  colour = stroke_;
  width = width_;
  return true;
}

void EnginePathSource::SetStroke(std::uint32_t colour, float width) {
  stroke_ = colour;
  width_ = width;
  flags_ |= kStrokeFlags;
}

void EnginePathSource::SetFillRop(std::uint8_t rop) {
  fillRop_ = rop;
  flags_ |= kFillRopFlag;
}

bool EmitPathObject(const EnginePathSource& source, PathSink& sink) {
  PATHOBJ* path = source.Object();
  if (!path) return false;
  auto x = [&](const POINTFIX& p) { return p.x / 16.0 + source.XOffset(); };
  auto y = [&](const POINTFIX& p) { return p.y / 16.0 + source.YOffset(); };
  bool emitted = false;
  // Held outside the visitor because a subpath may run over several records, and a later one can
  // close it.
  POINTFIX first{}, last{};
  ForEachPathRecord(path, [&](const PATHDATA& data) {
    if (data.count == 0 || !data.pptfx) return true;
    ULONG i = 0;
    if (data.flags & PD_BEGINSUBPATH) {
      first = data.pptfx[0];
      sink.moveto(x(first), y(first));
      last = first;
      i = 1;
    }
    if (data.flags & PD_BEZIERS) {
      // Each curve takes three points and starts from the last one emitted. An opening record of 7
      // points gives its start and two curves, at i = 1 and i = 4; a remainder of fewer than three
      // is not drawn.
      for (; i + 2 < data.count; i += 3) {
        const POINTFIX* p = data.pptfx + i;
        sink.curveto(x(p[0]), y(p[0]), x(p[1]), y(p[1]), x(p[2]), y(p[2]));
        last = p[2];
      }
    } else {
      for (; i < data.count; ++i) {
        sink.lineto(x(data.pptfx[i]), y(data.pptfx[i]));
        last = data.pptfx[i];
      }
    }
    if ((data.flags & PD_CLOSEFIGURE) && (last.x != first.x || last.y != first.y)) sink.lineto(x(first), y(first));
    emitted = true;
    return true;
  });
  return emitted;
}

bool EmitDashedPath(const EnginePathSource& source, PathSink& sink) {
  PATHOBJ* path = source.Object();
  const LINEATTRS* attributes = source.Dashes();
  if (!path || !attributes) return false;
  DashWalker walker(*attributes, sink);
  if (!walker.DrawsAnything()) return false;
  auto point = [&](const POINTFIX& p) {
    return DashPoint{p.x / 16.0 + source.XOffset(), p.y / 16.0 + source.YOffset()};
  };
  DashPoint first{}, last{};
  ForEachPathRecord(path, [&](const PATHDATA& data) {
    if (data.count == 0 || !data.pptfx) return true;
    ULONG i = 0;
    if (data.flags & PD_BEGINSUBPATH) {
      first = last = point(data.pptfx[0]);
      i = 1;
    }
    for (; i < data.count; ++i) {
      const DashPoint next = point(data.pptfx[i]);
      walker.Segment(last, next);
      last = next;
    }
    // Needs no test for a figure that already ends on its first point, since Segment returns at
    // once when both ends match.
    if (data.flags & PD_CLOSEFIGURE) {
      walker.Segment(last, first);
      last = first;
    }
    return true;
  });
  return true;
}
