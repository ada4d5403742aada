#include "platform/base/strings/utf.h"

#include <gtest/gtest.h>

namespace pl {
namespace {

TEST(Utf, RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
  EXPECT_EQ(ToUtf8(text), "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z");
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf32(ToUtf32(text)), text);
  EXPECT_EQ(ToUtf32(text).size(), 5u);
}

TEST(Utf, IllFormedInputBecomesReplacement) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xC3", u"\uFFFD"},                                // truncated
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"a\xE2\x82z", u"a\uFFFDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\xDC00x"), "\xEF\xBF\xBDx");
}

TEST(Utf, WellFormedUtf8IsTheUtf8ThatEncodesBackToItself) {
  const std::string cases[] = {
      "",
      "plain ASCII longer than eight bytes",
      "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80 and then more ASCII",
      "\xEF\xBF\xBD",      // the replacement character itself
      "\xF4\x8F\xBF\xBF",  // U+10FFFF
      "\xEF\xBF\xBF",      // U+FFFF
      std::string("nul\0inside", 11),
      "\xC3",                  // truncated
      "twelve bytes\xE2\x82",  // truncated after a long ASCII stretch
      "thirty-three plain ASCII bytes go\xFF"
      "and on",                // a bad byte after two blocks of sixteen
      "\xC0\xAF",              // overlong
      "\xE0\x80\xAF",          // overlong
      "\xED\xA0\x80",          // encoded surrogate
      "\xF4\x90\x80\x80",      // past U+10FFFF
      "\xF8\x88\x80\x80\x80",  // five bytes
      "\xBF",                  // lone continuation
      "\xEF\xBF\xBDx\xFF",     // a replacement, then a bad byte
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(IsWellFormedUtf8(bytes), ToUtf8(FromUtf8(bytes)) == bytes) << bytes;
  }
}

}  // namespace
}  // namespace pl
