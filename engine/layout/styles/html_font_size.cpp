/*
 * Turns HTML size numbers into points by table or factor, steps between neighbouring sizes, and
 * parses SIZE text. Parsed sizes run from 1 to 7 while table indexes run from 0 to 6, so a caller
 * subtracts one.
 */
#include "engine/layout/styles/html_font_size.h"

#include <algorithm>
#include <cmath>

namespace {

struct SizeRow {
  int proportional;
  int points[7];
};

constexpr SizeRow kRows[] = {
    {9, {6, 8, 9, 10, 12, 16, 18}},     {10, {7, 9, 10, 12, 16, 20, 26}},   {12, {7, 10, 12, 14, 18, 24, 35}},
    {14, {10, 12, 14, 16, 22, 28, 42}}, {16, {12, 14, 16, 18, 24, 32, 48}}, {18, {12, 15, 18, 21, 27, 36, 54}},
    {24, {13, 19, 24, 28, 36, 48, 72}},
};

constexpr double kOtherFactors[7] = {0.6666, 0.8333, 1.0, 1.2, 1.5, 2.0, 3.0};

}  // namespace

double HtmlSizeToPoints(int index, double proportionalSize) {
  index = std::clamp(index, 0, 6);
  for (const SizeRow& row : kRows)
    if (proportionalSize == row.proportional) return row.points[index];
  return static_cast<int>(proportionalSize * kOtherFactors[index]);
}

double StepHtmlSize(double points, int step, double proportionalSize) {
  for (int index = 0; index < 7; ++index) {
    const int neighbour = index + step;
    // At a base of 12, stepping 24 up gives 35; 35 has no upper neighbour and becomes 42 through
    // the factor below.
    if (std::abs(HtmlSizeToPoints(index, proportionalSize) - points) < 0.5 && neighbour >= 0 && neighbour < 7)
      return HtmlSizeToPoints(neighbour, proportionalSize);
  }
  return step < 0 ? points / 1.2 : points * 1.2;
}

int ParseFontSizeAttribute(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t') ++text;
  const bool relative = *text == u'+' || *text == u'-';
  const bool negative = *text == u'-';
  if (relative) ++text;
  if (*text < u'0' || *text > u'9') return 0;
  int n = 0;
  // Stopping once n reaches 100 prevents overflow on long digit strings; "1234" stops at 123 and
  // still clamps to 7.
  for (; *text >= u'0' && *text <= u'9' && n < 100; ++text) n = n * 10 + (*text - u'0');
  if (negative) n = -n;
  if (relative) n += 3;
  return std::clamp(n, 1, 7);
}
