// How coordinates become integers and four-decimal values.
#pragma once

#include <cstdint>

// Halves away from zero: 2.5 gives 3, -2.5 gives -3.
double RoundHalfAway(double value);
double RoundTo4Places(double value);
bool IsIdentityMatrix(double m11, double m12, double m21, double m22, double dx, double dy);
// Beyond the 32-bit range a value is clamped; NaN gives 0.
std::int32_t ClampToInt32(double value);
