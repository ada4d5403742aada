/*
 * Runs date texts through the whole parser and tests the mask matcher and the two field
 * conversions separately. The tables hold a text per row, and a failing row prints its text. Since
 * 0 is both the failure value and the start of 1970, the parser's result alone does not tell these
 * apart.
 */
#include "foundation/strings/date_text.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
  const char* text;
  std::int32_t seconds;
};

TEST(ParseDateTextTest, KnownLayoutsAndLimits) {
  // Many rows write the same moment, 784111777, in different layouts. Without seconds it is 37
  // less, 784111740. A zone of +0100 takes off 3600 (784108177) and -0130 adds 5400 (784117177).
  // For 2100 the local time is clamped first and the zone applied afterwards, so +0100 ends 3600
  // below the limit while -0500 is clamped again.
  const DateCase cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Sun, 6 Nov 1994 08:49:37 GMT", 784111777},
      {"Sun, 06 Nov 94 08:49:37 GMT", 784111777},
      {"Sun, 06 Nov 94 08:49 GMT", 784111740},
      {"Sun, 6 Nov 94 08:49 +0100", 784111740},  // this layout has no zone
      {"Sun, 06 Nov 94 8:49:37 GMT", 784111777},
      {"Sun, 6 Nov 94 8:49:37 GMT", 784111777},
      {"Mon,  7 Jan 2002 07:21:22 GMT", 1010388082},
      {"06 Nov 1994 08:49:37 GMT", 784111777},  // no weekday
      {"Sun, 06 Nov 1994 08:49:37 +0100", 784108177},
      {"Sun, 6 Nov 94 08:49:37 +0100", 784108177},
      {"Sun, 06 Nov 1994 08:49:37 -0130", 784117177},
      {"Sun, 06 Nov 1994 08:49:37 +01", 784111777},  // not hhmm: UTC
      {"Sun, 06 Nov 1994 08:49:60 GMT", 784111800},  // leap second counts on
      {"Tue, 29 Feb 2000 00:00:00 GMT", 951782400},
      {"Fri, 01 Jan 2100 00:00:00 GMT", 2147483647},
      {"Fri, 01 Jan 2100 00:00:00 -0500", 2147483647},  // clamped, no overflow
      {"Fri, 01 Jan 2100 00:00:00 +0100", 2147483647 - 3600},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
  };
  for (const DateCase& c : cases) EXPECT_EQ(ParseDateText(c.text), c.seconds) << c.text;
}

TEST(ParseDateTextTest, TextsThatAreNotDates) {
  // The rows fail at different stages: some match no mask, others match one but hold an impossible
  // field, and the 1969 and 1970 rows are valid dates that fall before the start of the count.
  const char* const texts[] = {
      "06 nov 1994 08:49:37 GMT",       // lower-case month
      "Sun, 06 Nvm 1994 08:49:37 GMT",  // no such month
      "Thu, 29 Feb 1900 00:00:00 GMT",  // 1900 is not a leap year
      "Sun, 31 Apr 1994 00:00:00 GMT",
      "Sun, 30 Feb 1996 00:00:00 GMT",
      "Sun, 29 Feb 1995 00:00:00 GMT",
      "Sun, 00 Nov 1994 08:49:37 GMT",
      "Sun, 06 Nov 1994 24:00:00 GMT",
      "Sun, 06 Nov 1994 08:60:00 GMT",
      "Sun, 06 Nov 1994 08:49:62 GMT",
      "Sun, 06 Nov 1894 08:49:37 GMT",    // before 1900
      "Wed, 31 Dec 1969 23:59:59 GMT",    // before 1970
      "Thu, 01 Jan 1970 00:30:00 +0100",  // negative after the zone
      "Sun, 06 Nov 1994 08:49:37",        // the zone's space is missing
      "Sunday",
      "   ",
      "",
  };
  for (const char* text : texts) EXPECT_EQ(ParseDateText(text), 0) << '"' << text << '"';
  EXPECT_EQ(ParseDateText(nullptr), 0);
}

TEST(DateMaskMatchesTest, MaskCharacters) {
  EXPECT_TRUE(DateMaskMatches("7a Bc f 9", "#$ @$ & ~"));
  // The tilde takes a space as well as a digit, which the asctime day needs; the last mask
  // character insists on a digit.
  EXPECT_TRUE(DateMaskMatches("  1", "~~#"));
  EXPECT_TRUE(DateMaskMatches("12 anything at all", "## *"));
  EXPECT_FALSE(DateMaskMatches("12", "## *"));  // the literal space is missing
  EXPECT_FALSE(DateMaskMatches("123", "##"));   // the mask's end needs the text's end
  EXPECT_FALSE(DateMaskMatches("1", "##"));
  EXPECT_FALSE(DateMaskMatches("g", "&"));
  EXPECT_FALSE(DateMaskMatches("A", "$"));
}

TEST(FieldsToSecondsTest, LocalAndUniversal) {
  DateFields f;
  f.year = 94;
  f.month = 10;
  f.day = 6;
  f.hour = 8;
  f.minute = 49;
  f.second = 37;
  f.zoneOffset = 3600;
  std::int32_t seconds = 0;
  ASSERT_TRUE(FieldsToSeconds(f, seconds));
  // The zone offset of 3600 is set but has no effect on the local seconds; the UTC result below is
  // 3600 less.
  EXPECT_EQ(seconds, 784111777);
  ASSERT_TRUE(FieldsToUTCSeconds(f, seconds));
  EXPECT_EQ(seconds, 784108177);
  f.year = 69;
  EXPECT_FALSE(FieldsToSeconds(f, seconds));
  // The year is made valid again so that the month alone causes the next failure: months run from
  // 0 to 11.
  f.year = 94;
  f.month = 12;
  EXPECT_FALSE(FieldsToSeconds(f, seconds));
}

}  // namespace
