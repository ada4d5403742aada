/*
 * Checks the regular-expression wrapper against a real engine, from single Exec calls through
 * copies and engine restarts to whole-text tests and match-by-match searches. The fixture stops
 * the engine after each of its tests, so none inherits a running engine from the one before. The
 * replacement test needs no engine and stands outside the fixture. The last test covers the
 * property and string helpers the script layer uses beside the wrapper.
 */
#include "script/runtime/script_regexp.h"

#include "script/runtime/js_engine.h"
#include "script/runtime/script_test_fixture.h"
#include "script/runtime/script_value_helpers.h"

namespace {

using script_test::ScriptTest;

// Each test ends by stopping the engine it started.
class ScriptRegExpTest : public ScriptTest {
 protected:
  // The test body's local patterns are already destroyed here, so their roots are removed before
  // the engine stops.
  void TearDown() override {
    StopScriptEngine();
    ScriptTest::TearDown();
  }
};

void SetGroups(CStringArray& groups, std::initializer_list<const char16_t*> texts) {
  groups.RemoveAll();
  for (const char16_t* text : texts) groups.Add(text);
}

TEST_F(ScriptRegExpTest, ExecFindsMatchesAndGroups) {
  ScriptRegExp regexp;
  ASSERT_TRUE(regexp.Compile(u"(\\w+)@(\\w+)\\.com", 0, u"g"));
  CStringArray groups;
  int length = 0;
  const CString text = u"mail ann@example.com or bob@site.com";
  // The start of -1 counts as 0. "mail " fills 0 to 4, so the address begins at 5 and its 15
  // characters end before 20.
  EXPECT_EQ(regexp.Exec(text, 0, -1, length, &groups), 5);
  EXPECT_EQ(length, 15);
  ASSERT_EQ(groups.GetSize(), 2);
  EXPECT_EQ(groups[0], u"ann");
  EXPECT_EQ(groups[1], u"example");
  EXPECT_EQ(regexp.Exec(text, 0, 6, length, &groups), 6);  // from inside the first address
  EXPECT_EQ(groups[0], u"nn");
  // From 20 the search passes over " or " and finds the second address at 24; its "@" is at 27, so
  // a start of 28 leaves nothing to match.
  EXPECT_EQ(regexp.Exec(text, 0, 20, length, &groups), 24);
  EXPECT_EQ(groups[0], u"bob");
  EXPECT_EQ(regexp.Exec(text, 0, 28, length, nullptr), -1);  // beyond the last match
  EXPECT_EQ(regexp.Exec(text, 0, 1000, length, nullptr), -1);
}

TEST_F(ScriptRegExpTest, CaseFlagAndRejectedPatterns) {
  ScriptRegExp regexp;
  ASSERT_TRUE(regexp.CompileWithCase(u"title", 0, true));
  EXPECT_EQ(regexp.Flags(), u"gi");
  int length = 0;
  EXPECT_EQ(regexp.Exec(u"<TITLE>", 0, 0, length, nullptr), 1);
  ASSERT_TRUE(regexp.CompileWithCase(u"title", 0, false));
  EXPECT_EQ(regexp.Exec(u"<TITLE>", 0, 0, length, nullptr), -1);

  // The same object held a working pattern until now; the failed compile has to drop it, or the
  // Exec below could still run "title".
  EXPECT_FALSE(regexp.Compile(u"(unclosed", 0, u"g"));
  EXPECT_EQ(regexp.Error(), ScriptRegExp::kNotCompiled);
  EXPECT_FALSE(regexp.IsUsable());
  EXPECT_EQ(regexp.Exec(u"(unclosed", 0, 0, length, nullptr), -1);
  // The pattern is fine here; the unknown letter "q" alone makes the compile fail.
  EXPECT_FALSE(regexp.Compile(u"a", 0, u"gq"));
}

TEST_F(ScriptRegExpTest, CopiesCompileTheirOwnObject) {
  ScriptRegExp original;
  ASSERT_TRUE(original.Compile(u"b+", 0, u"g"));
  ScriptRegExp copy(original);
  // Usable before it has an object, because the copy is marked to compile at its first Exec.
  EXPECT_TRUE(copy.IsUsable());
  int length = 0;
  EXPECT_EQ(copy.Exec(u"abbbc", 0, 0, length, nullptr), 1);
  EXPECT_EQ(length, 3);

  // After the engine has stopped and started again the pattern still works.
  StopScriptEngine();
  // No Compile call is needed: Exec sees that the object's engine run is over and compiles again
  // from the stored pattern and flags.
  EXPECT_EQ(original.Exec(u"xxb", 0, 0, length, nullptr), 2);
}

TEST_F(ScriptRegExpTest, WholeTextAndSearches) {
  EXPECT_TRUE(RegExpMatchesWholeText(u"[a-z]+", u"Heading", true, nullptr, 0));
  EXPECT_FALSE(RegExpMatchesWholeText(u"[a-z]+", u"Heading", false, nullptr, 0));  // matches "eading" only
  // The match "head" starts at 0 but covers four of the seven characters.
  EXPECT_FALSE(RegExpMatchesWholeText(u"head", u"heading", false, nullptr, 0));

  RegExpSearch search;
  ASSERT_TRUE(search.Setup(u"<(b|i)>", 0, u"a <b>bold</b> and <i>it</i>", 65001, false));
  RegExpMatchRange range;
  CString matched;
  CStringArray groups;
  ASSERT_TRUE(search.Next(range, matched, 0, &groups));
  EXPECT_EQ(range.start, 2);
  EXPECT_EQ(range.end, 5);
  EXPECT_EQ(groups[0], u"b");
  // Continuing from 5 skips "</b>", where a slash follows the bracket, and reaches "<i>" at 18 to
  // 21; from 21 only "it</i>" is left, so the third search fails.
  ASSERT_TRUE(search.Next(range, matched, range.end, &groups));
  EXPECT_EQ(matched, u"<i>");
  EXPECT_FALSE(search.Next(range, matched, range.end, &groups));
  EXPECT_FALSE(search.Setup(u"[", 0, u"x", 65001, false));

  ScriptRegExp shared;
  ASSERT_TRUE(shared.Compile(u"\\d+", 0, u"g"));
  // Binding replaces the pattern that failed to compile just above, so the same search object
  // works again.
  ASSERT_TRUE(search.Bind(&shared, u"page 12 of 30", 65001));
  // Position 6 lies inside "12", and a search may start in the middle of a number, so the match is
  // "2" and not "12".
  ASSERT_TRUE(search.Next(range, matched, 6, nullptr));
  EXPECT_EQ(matched, u"2");
}

TEST(ExpandReplacementTest, GroupReferences) {
  CStringArray ab;
  SetGroups(ab, {u"a", u"b"});
  // With two groups, "$3" and "$12" are out of range and "$0" is below it, so they stay as
  // written, as does a "$" with no digit after it.
  struct Case {
    const char16_t* replacement;
    const char16_t* expanded;
  } cases[] = {
      {u"$2-$1", u"b-a"}, {u"$3", u"$3"},   {u"\\$1", u"\\$1"}, {u"$0 $", u"$0 $"},
      {u"$1$1$", u"aa$"}, {u"$12", u"$12"}, {u"x$2y", u"xby"},
  };
  for (const Case& c : cases) {
    CString out;
    ExpandReplacement(out, c.replacement, &ab);
    EXPECT_EQ(out, c.expanded) << pl::ToUtf8(c.replacement);
  }
  // Group 1 itself reads as a reference; a second scan would turn the result into "z".
  CStringArray dollars;
  SetGroups(dollars, {u"$2", u"z"});
  CString out;
  ExpandReplacement(out, u"$1", &dollars);  // inserted text is not scanned again
  EXPECT_EQ(out, u"$2");
  ExpandReplacement(out, u"$1", nullptr);
  EXPECT_EQ(out, u"$1");
}

TEST_F(ScriptRegExpTest, ValueHelpers) {
  JSContext* cx = GetJSContext();
  ASSERT_NE(cx, nullptr);
  JSAutoRealm realm(cx, GetJSGlobalObject());
  JS::RootedObject object(cx, JS_NewPlainObject(cx));
  // The zero in the middle shows that the helper goes by the string's length: stopping at the zero
  // would give 1 instead of 3.
  const char16_t withZero[] = {u'a', 0, u'b'};
  JS::RootedString str(cx, JS_NewUCStringCopyN(cx, withZero, 3));
  JS::RootedValue value(cx, JS::StringValue(str));
  ASSERT_TRUE(JS_DefineUCProperty(cx, object, u"n\u00e4me", 4, value, JSPROP_ENUMERATE));
  JS::RootedValue read(cx);
  ASSERT_TRUE(JSGetProperty(cx, object, u"n\u00e4me", &read));
  ASSERT_TRUE(read.isString());
  CString text;
  ScriptStringToCString(read.toString(), text);
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_EQ(text[2], u'b');
  // A missing property is no failure: the call succeeds and the value is undefined.
  ASSERT_TRUE(JSGetProperty(cx, object, u"missing", &read));
  EXPECT_TRUE(read.isUndefined());
}

}  // namespace
