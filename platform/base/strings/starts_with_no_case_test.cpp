/*
 * Runs the ASCII-only and the full-folding prefix tests over the same rows, so that the cases
 * where they differ stand side by side. An empty prefix matches any text, even an empty one.
 */
#include "platform/base/strings/starts_with_no_case.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/base/strings/ascii_case.h"

namespace {

TEST(StartsWithNoCase, FoldsAsciiOrAllLetters) {
  struct Case {
    std::u16string_view text, prefix;
    bool ascii, full;
  } cases[] = {
      {u"HTTP://x", u"http:", true, true},
      {u"http://x", u"HTTP:", true, true},
      {u"file", u"file:", false, false},  // shorter than the prefix
      {u"", u"", true, true},
      {u"abc", u"", true, true},
      {u"\u00c9t\u00e9", u"\u00e9T", false, true},  // accented letters fold only fully
      {u"\u212aey", u"key", false, true},           // Kelvin sign folds to k
      {u"ftp:", u"http", false, false},
  };
  // Numbers the rows in failure traces, counting from 0.
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(row++);
    EXPECT_EQ(StartsWithAsciiNoCase(c.text, c.prefix), c.ascii);
    EXPECT_EQ(pl::StartsWithNoCase(c.text, c.prefix), c.full);
  }
}

TEST(StartsWithNoCase, NarrowTextFoldsAsciiLetters) {
  EXPECT_TRUE(StartsWithAsciiNoCase(std::string_view("Content-Type: x"), std::string_view("content-type:")));
  EXPECT_FALSE(StartsWithAsciiNoCase(std::string_view("Content"), std::string_view("content-type:")));
  // These bytes are an accented letter's two cases in Latin-1; outside ASCII, narrow text must
  // match exactly.
  EXPECT_FALSE(StartsWithAsciiNoCase(std::string_view("\xc9"), std::string_view("\xe9")));
}

}  // namespace
