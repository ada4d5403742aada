// Custom page sides as the user reads them: millimetres to 0.1, inches to
// 0.01, written as "%g" writes them whatever the locale.
#pragma once

#include <cstdint>
#include <string>

double RoundedSide(std::uint32_t thousandthsOfMm, bool millimetres);
std::u16string FormatSide(double value);
// The format with its first two "%g" replaced by the two values.
std::u16string FormatTwoSides(const std::u16string& format, double first, double second);
