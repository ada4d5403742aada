/*
 * Rounds doubles, converts them to 32-bit integers and tests a matrix for identity by exact
 * comparison.
 */
#include "printer/driver/geometry/rounding.h"

#include <climits>
#include <cmath>

double RoundHalfAway(double value) { return std::round(value); }

double RoundTo4Places(double value) { return RoundHalfAway(value * 10000) * 0.0001; }

bool IsIdentityMatrix(double m11, double m12, double m21, double m22, double dx, double dy) {
  return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
}

std::int32_t ClampToInt32(double value) {
  // Tested first because NaN fails both comparisons below, and casting it is undefined.
  if (std::isnan(value)) return 0;
  if (value <= INT32_MIN) return INT32_MIN;
  if (value >= INT32_MAX) return INT32_MAX;
  // The cast drops the fraction, so callers round or floor beforehand.
  return static_cast<std::int32_t>(value);
}
