/*
 * Turns an origin and a strip length into ticks in rising order, each with its distance from the
 * content edge, its kind and, on a full tick, its number.
 */
#include "shell/controls/views/ruler_scale.h"

namespace {

constexpr double kRulerInchesPerCentimetre = 0.39370078740157477;
constexpr double kRulerSmallestTickStep = 5.0;

}  // namespace

std::vector<RulerTick> PixelRulerTicks(int origin, int span) {
  std::vector<RulerTick> ticks;
  // Rounds a positive origin up to a multiple of 5: 23 gives 27 / 5 * 5 = 25, so the first tick
  // lies 2 pixels in.
  const int first = (origin + 4) / 5 * 5;
  const int last = first + span;
  for (int value = first; value <= last; value += 5) {
    if (value % 50 == 0) {
      ticks.push_back({value - origin, RulerTick::kFull, value});
    } else {
      ticks.push_back({value - origin, value % 25 == 0 ? RulerTick::kHalf : RulerTick::kSmall, 0});
    }
  }
  return ticks;
}

std::vector<RulerTick> UnitRulerTicks(int units, int dpi, int origin, int span) {
  const bool centimetres = units == kRulerCentimetres;
  const int subdivisions = centimetres ? 10 : 8;
  const int halfCount = centimetres ? 5 : 4;
  const double pixelsPerUnit = centimetres ? dpi * kRulerInchesPerCentimetre : dpi;
  double step = pixelsPerUnit / subdivisions;
  long multiplier = 1;
  std::vector<RulerTick> ticks;
  if (step <= 0) return ticks;
  // Centimetres at 96 dpi start at 3.78 pixels a tick. One doubling gives 7.56 and a multiplier of
  // 2, so the full ticks read 0, 2, 4.
  while (step < kRulerSmallestTickStep) {
    step *= 2;
    multiplier *= 2;
  }
  long n = static_cast<long>(origin / step) + (origin > 0 ? 1 : 0);
  int pixel = static_cast<int>(n * step);
  const int last = pixel + span;
  while (pixel <= last) {
    if (n % subdivisions == 0) {
      ticks.push_back({pixel - origin, RulerTick::kFull, n / subdivisions * multiplier});
    } else {
      ticks.push_back({pixel - origin, n % halfCount == 0 ? RulerTick::kHalf : RulerTick::kSmall, 0});
    }
    ++n;
    // Computed afresh from n, so rounding errors do not add up along the strip.
    pixel = static_cast<int>(n * step + 0.5);
  }
  return ticks;
}
