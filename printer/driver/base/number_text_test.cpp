/*
 * Checks the number conversions with tables of inputs and expected results, concentrating on range
 * limits, refused text and truncation. The test for reals builds and selects a locale with a
 * decimal comma, because under the default one a missing comma replacement would go unnoticed.
 */
#include "printer/driver/base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs/scratch_folder.h"

namespace GrendakBase {
namespace {

TEST(NumberText, FormatsIntegers) {
  // INT32_MIN tests the widened negation, 0 the single digit, and 1000 the search for the highest
  // place at an exact power of ten.
  const struct {
    std::int32_t value;
    std::u16string_view text;
  } ints[] = {{INT32_MIN, u"-2147483648"},
              {12345678, u"12345678"},
              {9999999, u"9999999"},
              {0, u"0"},
              {-7, u"-7"},
              {1000, u"1000"}};
  for (const auto& c : ints) EXPECT_EQ(FormatInt(c.value).View(), c.text);
  EXPECT_EQ(FormatUnsigned(4294967295u).View(), u"4294967295");
  EXPECT_EQ(FormatUnsigned(0).View(), u"0");

  // Widths 0 and 20 are clamped to 1 and 8; 0xABCDEF01 at width 2 shows that the width pads but
  // does not cut.
  const struct {
    std::uint32_t value;
    int digits;
    std::u16string_view text;
  } hex[] = {{255, 0, u"ff"}, {255, 4, u"00ff"}, {1, 20, u"00000001"}, {0xABCDEF01, 2, u"abcdef01"}};
  for (const auto& c : hex) EXPECT_EQ(FormatHex(c.value, c.digits).View(), c.text);
}

// A locale of the test's own whose decimal separator is a comma, as the C
// runtime's "%f" would write it.
bool UseCommaLocale(const pl::ScratchFolder& scratch) {
  const std::string source = scratch.Write("comma",
                                           "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                           "grouping 3;3\nEND LC_NUMERIC\n");
  // -c: the other categories are left undefined on purpose.
  const std::string command =
      "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + scratch.path() + "/commas' >/dev/null 2>&1";
  // Only a failure to start the command counts here; whether the locale is usable is decided by
  // the check at the end.
  if (std::system(command.c_str()) == -1) return false;
  // The C library looks for compiled locales in this folder, which is how "commas" is found.
  setenv("LOCPATH", scratch.path().c_str(), 1);
  return std::setlocale(LC_NUMERIC, "commas") && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

TEST(NumberText, FormatsRealsWithAPointInAnyLocale) {
  const pl::ScratchFolder scratch("printer-locale");
  ASSERT_TRUE(UseCommaLocale(scratch));
  // 3e9 is whole but outside the int32 range, so it keeps its decimals, while -2147483648 just
  // fits. -0.0 compares equal to 0 and loses its sign.
  const struct {
    double value;
    std::u16string_view text;
  } cases[] = {{0.1, u"0.100000"},
               {2.0, u"2"},
               {-0.0, u"0"},
               {2.5, u"2.500000"},
               {1e-7, u"0.000000"},
               {3e9, u"3000000000.000000"},
               {-2147483648.0, u"-2147483648"}};
  for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value).View(), c.text) << c.value;
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
}

TEST(NumberText, ParsesDigitsOnly) {
  const struct {
    const char16_t* text;
    bool parsed;
    std::uint32_t value;
  } cases[] = {
      {u"", false, 99}, {u"12a", false, 99}, {u"-1", false, 99}, {u"007", true, 7}, {u"4294967295", true, 4294967295u}};
  for (const auto& c : cases) {
    // A value no successful case expects, so a write on failure would show.
    std::uint32_t value = 99;
    EXPECT_EQ(ParseUnsigned(c.text, value), c.parsed);
    EXPECT_EQ(value, c.value);
  }
}

TEST(NumberText, ParsesIntegersAndRealsBackwards) {
  // "5-3" ends at the minus sign before the 5 is reached, and "1.5" fails at its point.
  const struct {
    const char16_t* text;
    bool parsed;
    std::int32_t value;
  } ints[] = {{u"42", true, 42},   {u"-7", true, -7},   {u" -7", true, -7}, {u"12abc", true, 12},
              {u" 12", false, 99}, {u"1.5", false, 99}, {u"5-3", true, -3}};
  for (const auto& c : ints) {
    std::int32_t value = 99;
    EXPECT_EQ(ParseInt(c.text, value), c.parsed) << c.value;
    EXPECT_EQ(value, c.value);
  }
  // "1.2.3" runs 3, 0.3, 2.3, 0.23, 1.23.
  const struct {
    const char16_t* text;
    bool parsed;
    float value;
  } reals[] = {
      {u"1.25", true, 1.25f}, {u"-0.5", true, -0.5f}, {u"1.2.3", true, 1.23f}, {u"", false, 9}, {u"1x", false, 9}};
  for (const auto& c : reals) {
    float value = 9;
    EXPECT_EQ(ParseReal(c.text, value), c.parsed);
    EXPECT_FLOAT_EQ(value, c.value);
  }
}

TEST(NumberText, WidensAndCopiesWithinCapacity) {
  char16_t buffer[8];
  // The full text has nine units; capacity 8 keeps seven and the terminator.
  FormatToWide(buffer, 8, "%d-%s", 42, "abcdef");
  EXPECT_EQ(std::u16string_view(buffer), u"42-abcd");
  CopyWideBounded(buffer, u"0123456789", 4);
  EXPECT_EQ(std::u16string_view(buffer), u"012");
}

}  // namespace
}  // namespace GrendakBase
