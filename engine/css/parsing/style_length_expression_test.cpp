/*
 * Runs a table of expressions through the length evaluator, each as its own parameterized test. A
 * case gives the text, the target unit, the expected answer code and the expected value. The value
 * is compared only when the expected answer is not 0, so the 0 result in a failing row is just a
 * filler.
 */
#include <gtest/gtest.h>

#include "engine/css/parsing/style_test_support.h"

namespace {

struct LengthCase {
  std::u16string_view text;
  int unit;
  int answer;
  double result;
};

// GoogleTest finds this by argument-dependent lookup and shows the parameter with it instead of
// dumping its bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << Visible(c.text) << " in unit " << c.unit; }

class LengthExpressionTest : public testing::TestWithParam<LengthCase> {};

TEST_P(LengthExpressionTest, Evaluates) {
  const LengthCase& c = GetParam();
  StyleParser::UnderConstructionStack stack{std::u16string(c.text)};
  double result = -1;
  EXPECT_EQ(StyleParser::EvaluateLengthExpression(stack, c.unit, result), c.answer);
  if (c.answer) {
    // The tolerance allows for rounding in unit conversion and decimal fractions.
    EXPECT_NEAR(result, c.result, 1e-9);
  }
}

// Mixed units meet in the target unit: 1in - 36pt in points is 72 - 36 = 36. Among the failures,
// the text 10+5 is valid, but em is outside the range of units accepted as a target.
INSTANTIATE_TEST_SUITE_P(
    Cases, LengthExpressionTest,
    testing::Values(LengthCase{u"10+5", STYLE_UNIT_HORZ_PIXELS, 2, 15}, LengthCase{u"10+5", STYLE_UNIT_PX, 2, 15},
                    LengthCase{u"1in", STYLE_UNIT_HORZ_PIXELS, 1, 96}, LengthCase{u" 12 ", STYLE_UNIT_PT, 1, 12},
                    LengthCase{u"-5px", STYLE_UNIT_PX, 1, -5}, LengthCase{u"2*3+4", STYLE_UNIT_PX, 2, 10},
                    LengthCase{u"2*(3+4)", STYLE_UNIT_PX, 2, 14}, LengthCase{u"(7)", STYLE_UNIT_PX, 2, 7},
                    LengthCase{u"10-2-3", STYLE_UNIT_PX, 2, 5}, LengthCase{u"8/4/2", STYLE_UNIT_PX, 2, 1},
                    LengthCase{u"1in - 36pt", STYLE_UNIT_PT, 2, 36}, LengthCase{u"10px-5px", STYLE_UNIT_PX, 2, 5},
                    LengthCase{u"1cm+10mm", STYLE_UNIT_MM, 2, 20}, LengthCase{u"1pc*2", STYLE_UNIT_PT, 2, 24},
                    LengthCase{u"-(2+3)", STYLE_UNIT_PX, 2, -5}, LengthCase{u"1.5in", STYLE_UNIT_PX, 1, 144},
                    // Failures: other units or tokens, bad syntax, division by zero, a full stack.
                    LengthCase{u"2em", STYLE_UNIT_PX, 0, 0}, LengthCase{u"10%", STYLE_UNIT_PX, 0, 0},
                    LengthCase{u"auto", STYLE_UNIT_PX, 0, 0}, LengthCase{u"", STYLE_UNIT_PX, 0, 0},
                    LengthCase{u"1+", STYLE_UNIT_PX, 0, 0}, LengthCase{u"(1", STYLE_UNIT_PX, 0, 0},
                    LengthCase{u"1)", STYLE_UNIT_PX, 0, 0}, LengthCase{u"1 2", STYLE_UNIT_PX, 0, 0},
                    LengthCase{u"1/0", STYLE_UNIT_PX, 0, 0}, LengthCase{u"10+5", STYLE_UNIT_EM, 0, 0},
                    LengthCase{u"1+(2+(3+(4+(5+6))))", STYLE_UNIT_PX, 0, 0},
                    LengthCase{u"1+(2+(3+4))", STYLE_UNIT_PX, 2, 10}));

}  // namespace
