/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, for sound text and for ill-formed
 * input.
 */
#include "platform/base/utf.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf32(ToUtf32(text)), text);
  // Six UTF-16 units but five code points, as the emoji is a surrogate pair.
  EXPECT_EQ(ToUtf32(text).size(), 5u);
}

TEST(Utf, IllFormedInputBecomesReplacement) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xC3", u"\uFFFD"},                 // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"a\xE2\x82z", u"a\uFFFDz"},
  };
  // A truncated sequence gives one replacement in all, whereas bytes that cannot begin or continue
  // a sequence give one each.
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace pl
