/*
 * Checks hexadecimal digit values at both ends of each accepted range and on the characters just
 * outside, where a bound off by one would show.
 */
#include "platform/base/strings/hex_digit.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigit, ValuesOfDigitsAndRefusals) {
  struct Case {
    char16_t ch;
    int value;
  } cases[] = {
      {u'0', 0},  {u'9', 9},  {u'a', 10}, {u'f', 15}, {u'A', 10}, {u'F', 15},      {u'g', -1},
      {u'G', -1}, {u'/', -1}, {u':', -1}, {u'@', -1}, {u'`', -1}, {u'\uff10', -1},  // full-width zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    EXPECT_EQ(HexValue(c.ch), c.value);
  }
}

}  // namespace
