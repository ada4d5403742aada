/*
 * Checks splitting against a table of lines with their expected arguments, then checks that a
 * joined list splits back into the same list. The table needs no round trip, since different lines
 * can give the same arguments.
 */
#include "platform/sys/command_line.h"

#include <gtest/gtest.h>

#include "platform/base/strings/utf.h"

namespace pl {
namespace {

using Args = std::vector<std::u16string>;

TEST(CommandLine, SplitsByTheRuntimeRules) {
  struct Case {
    std::u16string_view line;
    Args args;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"  prog   a\tb  ", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" \"a b\" c", {u"C:\\Program Files\\x.exe", u"a b", u"c"}},
      {u"C:\\dir\\prog.exe a\\b a\\\\b", {u"C:\\dir\\prog.exe", u"a\\b", u"a\\\\b"}},
      {u"p a\\\"b", {u"p", u"a\"b"}},
      {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},
      {u"p \"\" x", {u"p", u"", u"x"}},
      {u"p \"unterminated arg", {u"p", u"unterminated arg"}},
      {u"p a\"b c\"d", {u"p", u"ab cd"}},
      {u"\"pro\\\"g a", {u"pro\\g", u"a"}},
      {u"", {}},
  };
  // EXPECT_EQ goes on after a mismatch, so one run reports each failing line, printed as UTF-8.
  for (const Case& c : cases) EXPECT_EQ(CommandLineToArgs(c.line), c.args) << ToUtf8(c.line);
}

TEST(CommandLine, QuotingRoundTrips) {
  const Args args = {u"C:\\Program Files\\prog.exe",
                     u"plain",
                     u"with space",
                     u"quote\"inside",
                     u"trailing\\",
                     u"both \\\"",
                     u"",
                     u"\\\\server\\share\\",
                     u"tab\there",
                     u"\u00e9\U0001F600"};
  const std::u16string line = ArgsToCommandLine(args);
  EXPECT_EQ(CommandLineToArgs(line), args) << ToUtf8(line);
  // Backslashes alone call for no quotes. Once a blank forces them, a backslash at the end is
  // doubled to keep the closing quote a quote.
  EXPECT_EQ(QuoteArgument(u"a\\b"), u"a\\b");
  EXPECT_EQ(QuoteArgument(u"a b\\"), u"\"a b\\\\\"");
}

}  // namespace
}  // namespace pl
