// The ticks of one ruler strip, apart from drawing: which values a strip
// of a given length shows from its origin, in pixels (a tick every 5, a
// number every 50) or in inches and centimetres (subdivisions doubled until
// ticks lie at least 5 pixels apart).
#pragma once

#include <vector>

struct RulerTick {
  enum Kind { kSmall, kHalf, kFull };
  int offset;  // from the content edge: the value's pixel less the origin
  Kind kind;
  long number;  // shown beside a full tick
};

// Ruler units.
constexpr int kRulerPixels = 0;
constexpr int kRulerInches = 1;
constexpr int kRulerCentimetres = 2;

// `origin`: the ruler value at the content edge; `span`: the strip's
// length beyond the content edge less one.
std::vector<RulerTick> PixelRulerTicks(int origin, int span);
// Units 1, 3 and 4 measure inches, 2 centimetres; `dpi` is the DC's
// pixels per inch along the strip.
std::vector<RulerTick> UnitRulerTicks(int units, int dpi, int origin, int span);
