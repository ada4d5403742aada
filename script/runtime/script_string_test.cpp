/*
 * Checks the quoting against a table of raw texts and the exact literals expected for them, the
 * empty text included.
 */
#include "script/runtime/script_string.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace {

TEST(QuoteScriptStringTest, NothingInTheTextEndsTheStringOrTheLine) {
  const struct {
    const char16_t* text;
    const char16_t* quoted;
  } cases[] = {
      {u"images/a.gif", u"'images/a.gif'"},
      {u"it's", u"'it\\'s'"},
      {u"a\\'); alert(1); ('", u"'a\\\\\\'); alert(1); (\\''"},
      {u"say \"hi\"", u"'say \\\"hi\\\"'"},
      {u"one\r\ntwo", u"'one\\r\\ntwo'"},
      {u"a\u2028b\u2029c", u"'a\\u2028b\\u2029c'"},
      {u"", u"''"},
  };
  // The expected literal is printed as UTF-8, so a failure tells which row it came from.
  for (const auto& c : cases) EXPECT_EQ(QuoteScriptString(c.text), c.quoted) << pl::ToUtf8(c.quoted);
}

}  // namespace
