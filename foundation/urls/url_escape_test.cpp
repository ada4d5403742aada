/*
 * Runs tables of texts through the escaping and unescaping calls and compares the exact results,
 * then checks the query and fragment splitters call by call. The splitter checks reuse their
 * output variables, so a value left over from the call before shows up as a mismatch. A failing
 * row does not stop the rows after it.
 */
#include "foundation/urls/url_escape.h"

#include <gtest/gtest.h>

namespace {

// Without raw a "%" stays only before two hex digits, so "%41%zz" gives "%41%25zz"; with raw it
// gives "%2541%25zz". The letter e with a combining accent is composed first and so becomes the
// bytes C3 A9.
TEST(URLEscape, EscapesWhatURLsMayNotHold) {
  struct Case {
    const char16_t* text;
    bool raw;
    int codePage;
    const char16_t* escaped;
  };
  const Case cases[] = {
      {u"a b<c>%41%zz", false, 65001, u"a%20b%3Cc%3E%41%25zz"},
      {u"a b<c>%41%zz", true, 65001, u"a%20b%3Cc%3E%2541%25zz"},
      {u"javascript:alert('a b')", false, 65001, u"javascript:alert('a b')"},
      {u"caf\u00E9 'x' ~{}", false, 65001, u"caf%C3%A9%20%27x%27%20%7E%7B%7D"},
      {u"caf\u00E9", false, 1252, u"caf%E9"},
      {u"cafe\u0301", false, 65001, u"caf%C3%A9"},
      {u"\U0001F600", false, 65001, u"%F0%9F%98%80"},
      {u"a.php?id=<?php echo $x ?>&b=c d", false, 65001, u"a.php?id=<?php echo $x ?>&b=c%20d"},
      {u"a.php?id=<?php echo $x ?>", true, 65001, u"a.php?id=%3C?php%20echo%20$x%20?%3E"},
      {u"#/:;=?@!$()*,-._|&+", false, 65001, u"#/:;=?@!$()*,-._|&+"},
  };
  for (const Case& c : cases) {
    CString out;
    EscapeURL(c.text, out, c.raw, c.codePage);
    EXPECT_EQ(out, c.escaped);
  }
}

// A lone "%E9" is not valid UTF-8, so with -1 it goes to the system's code page; that row holds
// where the page maps E9 to U+00E9.
TEST(URLEscape, UnescapesAndDecidesTheCodePage) {
  struct Case {
    const char16_t* text;
    int codePage;
    const char16_t* result;
  };
  const Case cases[] = {
      {u"a%20b%3ac%3A", -1, u"a b:c%3A"},
      {u"%C3%A9", -1, u"\u00E9"},
      {u"&#65;x", -1, u"Ax"},
      {u"%E9", -1, u"\u00E9"},
      {u"%zz%4", -1, u"%zz%4"},
      {u"%E9t\u00E9", 1252, u"\u00E9t\u00E9"},
      {u"\u65E5%C3%A9", -1, u"\u65E5\u00E9"},
      {u"JavaScript:%20", -1, u"JavaScript:%20"},
      {u"&#9999999999;", -1, u"\uFFFD"},
  };
  for (const Case& c : cases) {
    CString out;
    UnescapeURL(c.text, out, nullptr, c.codePage);
    EXPECT_EQ(out, c.result);
  }
  CString out;
  // The markup starts at 4 in the input, but "%20" shrinks to one character, which puts it at 2 in
  // the result.
  int position = 99;
  UnescapeURL(u"x%20<%= a %>", out, &position, -1);
  EXPECT_EQ(out, u"x <%= a %>");
  EXPECT_EQ(position, 2);
  UnescapeURL(u"plain", out, &position, -1);
  EXPECT_EQ(position, -1);
}

TEST(URLEscape, QueriesAndFragments) {
  CString url = u"a?b?c";
  EXPECT_TRUE(StripURLQuery(url));
  EXPECT_EQ(url, u"a?b");
  url = u"abc";
  EXPECT_FALSE(StripURLQuery(url));

  CString base;
  CString tail;
  bool hasTail = true;
  EXPECT_EQ(SplitURLFragment(u"p.htm?q#f", base, hasTail, tail), 7);
  EXPECT_TRUE(hasTail);
  EXPECT_EQ(base, u"p.htm?q");
  EXPECT_EQ(tail, u"#f");
  EXPECT_EQ(SplitURLFragment(u"p.htm##f", base, hasTail, tail), 6);
  EXPECT_EQ(base, u"p.htm");
  EXPECT_EQ(SplitURLFragment(u"p.htm?q", base, hasTail, tail), 5);
  EXPECT_EQ(tail, u"?q");
  EXPECT_EQ(SplitURLFragment(u"p.htm", base, hasTail, tail), -1);
  EXPECT_FALSE(hasTail);
  EXPECT_EQ(base, u"p.htm");
  EXPECT_EQ(tail, u"");

  CString query;
  int position = 0;
  EXPECT_TRUE(SplitURLQueryOutsideMarkup(u"a<?php f('?') ?>.php?x=1", query, position));
  EXPECT_EQ(query, u"?x=1");
  // The "?" at 2, 10 and 14 lie inside the markup and are passed over.
  EXPECT_EQ(position, 20);
  EXPECT_FALSE(SplitURLQueryOutsideMarkup(u"a<?php ? ?>", query, position));
}

}  // namespace
