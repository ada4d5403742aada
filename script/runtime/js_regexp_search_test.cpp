/*
 * Checks searches given as script literals against a table of texts and starts, then checks the
 * captured groups. The length is preset to 99, which shows that a search without a match leaves it
 * alone.
 */
#include "script/runtime/js_regexp_search.h"

#include "script/runtime/js_engine.h"
#include "script/runtime/script_test_fixture.h"

namespace {

using script_test::ScriptTest;

class JSRegExpSearchTest : public ScriptTest {
 protected:
  void TearDown() override {
    StopScriptEngine();
    ScriptTest::TearDown();
  }
};

// In "aBbc", /b+/i finds "Bb" at 1 with length 2; without the flag it finds only "b" at 2.
TEST_F(JSRegExpSearchTest, AnswersPositionLengthAndGroups) {
  const struct {
    const char16_t* text;
    const char16_t* expression;
    int start;
    int position;
    int length;  // the output's value after the call (preset 99)
  } cases[] = {
      {u"aBbc", u"/b+/i", -1, 1, 2},  {u"aBbc", u"/b+/", -1, 2, 1},
      {u"aBbc", u"/b+/i", 3, -1, 99}, {u"a/b/c", u"/b\\/c/", 0, 2, 3},  // the flags follow the last slash
      {u"abc", u"/x*/", 0, -1, 99},                                     // an empty match is no match
      {u"abc", u"/(/", 0, -2, 99},    {u"abc", u"/a/q", 0, -2, 99},
  };
  for (const auto& c : cases) {
    int length = 99;
    JSRegExpRequest request{c.text, c.expression, c.start, &length, nullptr};
    EXPECT_EQ(JSRegExpSearch(request), c.position) << pl::ToUtf8(CString(c.expression).View());
    EXPECT_EQ(length, c.length) << pl::ToUtf8(CString(c.expression).View());
  }

  CStringArray groups;
  // The old entry shows that groups are replaced, not appended to.
  groups.Add(u"old");
  int length = 0;
  JSRegExpRequest request{u"key=value", u"/(\\w+)=(\\w+)/", -1, &length, &groups};
  EXPECT_EQ(JSRegExpSearch(request), 0);
  // One entry for each pair of parentheses; the whole match is not among them.
  ASSERT_EQ(groups.GetSize(), 2);
  EXPECT_EQ(groups[0], u"key");
  EXPECT_EQ(groups[1], u"value");
}

}  // namespace
