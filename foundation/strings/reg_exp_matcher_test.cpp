/*
 * Checks the matcher on literal texts: offsets and groups along a walk of two matches, the case
 * option, and a malformed pattern. The second test binds one matcher several times, so it also
 * covers what a new Bind does to the former one.
 */
#include "foundation/strings/reg_exp_matcher.h"

#include <gtest/gtest.h>

namespace {

TEST(RegExpMatcher, WalksMatchesWithTheirOffsetsAndGroups) {
  const RegExp expression(u"(inc)lude\\s+\"([^\"]*)\"");
  RegExpMatcher matcher;
  ASSERT_TRUE(matcher.Bind(expression, u"x include \"a.php\"; include \"b.php\""));
  ASSERT_TRUE(matcher.FindNext());
  // The match follows "x " and is 15 units long (7 + 1 + 7), hence 2 to 17.
  EXPECT_EQ(matcher.MatchStart(), 2);
  EXPECT_EQ(matcher.MatchEnd(), 17);
  EXPECT_EQ(matcher.MatchedText(), u"include \"a.php\"");
  EXPECT_EQ(matcher.Groups(), (std::vector<CString>{u"inc", u"a.php"}));
  ASSERT_TRUE(matcher.FindNext());
  EXPECT_EQ(matcher.Group(2), u"b.php");
  EXPECT_TRUE(matcher.Group(3).IsEmpty());
  EXPECT_FALSE(matcher.FindNext());
}

TEST(RegExpMatcher, CaseIsIgnoredOnlyWhenAskedAndBadPatternsDoNotBind) {
  RegExpMatcher matcher;
  const RegExp exact(u"abc");
  ASSERT_TRUE(matcher.Bind(exact, u"ABC"));
  EXPECT_FALSE(matcher.FindNext());
  const RegExp folded(u"abc", true);
  ASSERT_TRUE(matcher.Bind(folded, u"xABC"));
  EXPECT_TRUE(matcher.FindNext());
  const RegExp broken(u"(unclosed");
  EXPECT_FALSE(broken.IsCompiled());
  EXPECT_FALSE(matcher.Bind(broken, u"unclosed"));
  // The refused Bind has dropped the earlier "xABC" as well.
  EXPECT_FALSE(matcher.FindNext());
}

}  // namespace
