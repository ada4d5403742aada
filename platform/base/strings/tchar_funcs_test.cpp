/*
 * Checks the UTF-16 runtime functions: comparison, search, bounded copying and number reading. The
 * number tables compare both the value and how far end moved, so a reader that returns the right
 * number but stops at the wrong place fails as well.
 */
#include "platform/base/strings/tchar_funcs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace {

TEST(TcharFuncs, ComparesAndSearches) {
  EXPECT_EQ(_tcslen(u"abc"), 3u);
  EXPECT_EQ(_tcscmp(u"abc", u"abd"), -1);
  EXPECT_EQ(_tcscmp(u"b", u"ab"), 1);
  EXPECT_EQ(_tcscmp(u"\uffff", u"a"), 1) << "code units compare unsigned";
  EXPECT_EQ(_tcsncmp(u"abcx", u"abcy", 3), 0);
  EXPECT_EQ(_tcsncmp(u"ab", u"abc", 5), -1);
  EXPECT_EQ(_tcsicmp(u"\u00c9T\u00c9", u"\u00e9t\u00e9"), 0);
  EXPECT_EQ(_tcsnicmp(u"HELLO world", u"hello there", 6), 0);
  // The seventh characters are 'w' and 't', so the longer count turns equality into 1.
  EXPECT_EQ(_tcsnicmp(u"HELLO world", u"hello there", 7), 1);

  const char16_t* text = u"a/b/c";
  EXPECT_EQ(_tcschr(text, u'/'), text + 1);
  EXPECT_EQ(_tcschr(text, u'x'), nullptr);
  // Index 5 is the terminator, which counts as part of the searched text.
  EXPECT_EQ(_tcschr(text, 0), text + 5);
  EXPECT_EQ(_tcsrchr(text, u'/'), text + 3);
  EXPECT_EQ(_tcsrchr(text, u'x'), nullptr);
  EXPECT_EQ(_tcsstr(text, u"b/"), text + 2);
  EXPECT_EQ(_tcsstr(text, u"c/"), nullptr);
  EXPECT_EQ(_tcsstr(text, u""), text);
}

TEST(TcharFuncs, CopiesOnlyWhatFits) {
  // Four units hold three characters and the terminator, so "abc" just fits and "abcd" does not.
  char16_t dest[4];
  EXPECT_EQ(_tcscpy_s(dest, u"abc"), 0);
  EXPECT_EQ(std::u16string_view(dest), u"abc");
  EXPECT_EQ(_tcscpy_s(dest, u"abcd"), ERANGE);
  EXPECT_EQ(dest[0], 0);
  EXPECT_EQ(_tcscpy_s(dest, nullptr), EINVAL);
  EXPECT_EQ(_tcscpy_s(nullptr, 4, u"a"), EINVAL);
}

TEST(TcharFuncs, ReadsIntegers) {
  // consumed is the number of units from the start of text to end, including white space and sign.
  // It is 0 when no number was found, and it covers all the digits even when the value is limited.
  struct Case {
    const char16_t* text;
    int base;
    LONG value;
    int consumed;
  } cases[] = {
      {u"  42xyz", 10, 42, 4},
      {u"-17", 10, -17, 3},
      {u"+8", 10, 8, 2},
      {u"0x1F", 16, 31, 4},
      {u"0x1F", 0, 31, 4},
      {u"017", 0, 15, 3},
      {u"0xg", 16, 0, 1},
      {u"zz", 36, 1295, 2},
      {u"abc", 10, 0, 0},
      {u"-", 10, 0, 0},
      {u"99999999999", 10, INT32_MAX, 11},
      {u"-2147483648", 10, INT32_MIN, 11},
      {u"-99999999999", 10, INT32_MIN, 12},
      {u"12", 1, 0, 0},
  };
  for (const auto& c : cases) {
    char16_t* end = nullptr;
    EXPECT_EQ(_tcstol(c.text, &end, c.base), c.value) << static_cast<const void*>(c.text);
    EXPECT_EQ(end - c.text, c.consumed);
  }
  // Rows above leave ERANGE or EINVAL behind, so errno must be cleared before it can prove
  // anything.
  errno = 0;
  EXPECT_EQ(_tcstol(u"3000000000", nullptr, 10), INT32_MAX);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(_tcstoul(u"4294967295", nullptr, 10), 4294967295u);
  EXPECT_EQ(_tcstoul(u"-1", nullptr, 10), 4294967295u);
  EXPECT_EQ(_tcstoul(u"99999999999", nullptr, 10), 4294967295u);
  EXPECT_EQ(_wtoi(u" 12 apples"), 12);
  // Index 11 is the '7'; reading stops at the closing bracket.
  EXPECT_EQ(_ttoi(&u"Crash log (7)"[11]), 7);
  EXPECT_EQ(_wtol(u"-5"), -5);
  EXPECT_EQ(_wtoi(u""), 0);
}

TEST(TcharFuncs, ReadsFloatingPoint) {
  // An exponent without digits is left unread, so "7e" consumes one unit.
  struct Case {
    const char16_t* text;
    double value;
    int consumed;
  } cases[] = {
      {u"1.5", 1.5, 3},     {u" -2.25e2x", -225.0, 8}, {u"1.23e+003", 1230.0, 9},
      {u"1e-005", 1e-5, 6}, {u".5", 0.5, 2},           {u"5.", 5.0, 2},
      {u"7e", 7.0, 1},      {u"7e+", 7.0, 1},          {u"abc", 0.0, 0},
      {u".", 0.0, 0},       {u"1e400", HUGE_VAL, 5},   {u"-1e400", -HUGE_VAL, 6},
      {u"1e-400", 0.0, 6},  {u"INF", HUGE_VAL, 3},     {u"-infinity", -HUGE_VAL, 9},
  };
  for (const auto& c : cases) {
    char16_t* end = nullptr;
    EXPECT_EQ(_tcstod(c.text, &end), c.value) << static_cast<const void*>(c.text);
    EXPECT_EQ(end - c.text, c.consumed);
  }
  // NaN is not equal to itself and so cannot be a row of the table.
  EXPECT_TRUE(std::isnan(_tcstod(u"nan", nullptr)));
  EXPECT_EQ(_wtof(u"1.23e+003"), 1230.0);
  EXPECT_EQ(_ttof(u"0.5"), 0.5);
}

}  // namespace
