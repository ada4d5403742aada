/*
 * Checks the function finder on single texts and then as a loop over a whole text. The expected
 * positions count UTF-16 characters, with the end just past the closing brace.
 */
#include "script/runtime/script_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/cstring.h"

namespace {

// In the first row the quoted brace is ignored and the keyword stands at 13; the depth then runs
// 1, 2, 1, 0, and the last brace at 45 gives the end 46.
TEST(FindNextScriptFunctionTest, FindsTopLevelFunctionsPastQuotesAndComments) {
  const struct {
    const char16_t* text;
    const char* name;  // empty: none found
    int start;
    int end;
  } cases[] = {
      {u"var a = '{'; function f(x) { if (x) { x++; } }", "f", 13, 46},
      {u"var a = \"{\"; function  g ( ) {}", "g", 13, 31},
      // An escaped quote does not close the text: the brace inside stays text.
      {u"var s = 'it\\'s {'; function h() {}", "h", 19, 34},
      {u"/* function c() { */ function d() {}", "d", 21, 36},
      {u"// function c() {\nfunction e() {}", "e", 18, 33},
      {u"{ function inner() {} } function outer() {}", "outer", 24, 43},
      {u"function first() { var t = 'never closed; }", "", 0, 0},
      {u"function open() { /* runs off", "", 0, 0},
      {u"var x = 1;", "", 0, 0},
  };
  for (const auto& c : cases) {
    const CString text = c.text;
    // Starts non-empty so that the rows without a match prove the name is emptied.
    CString name = u"stale";
    int start = 0;
    int end = 0;
    const bool found = FindNextScriptFunction(text, name, start, end);
    const std::string label = pl::ToUtf8(text.View());
    EXPECT_EQ(found, *c.name != 0) << label;
    EXPECT_EQ(pl::ToUtf8(name.View()), c.name) << label;
    // Positions mean nothing after a failed search: in the unclosed quote row start was already
    // set when the text ran out.
    if (found) {
      EXPECT_EQ(start, c.start) << label;
      EXPECT_EQ(end, c.end) << label;
    }
  }
}

TEST(FindNextScriptFunctionTest, WalksEveryFunctionOnceFromTheLastEnd) {
  const CString text = u"function a() {} var q = 'it\\'s {'; function b() { return '}'; } function c() {}";
  std::string names;
  CString name;
  int start = 0;
  // The start position is passed by value, so end can serve as both input and output. The first
  // call begins at 0 and sets end to 15, where the second resumes.
  for (int end = 0; FindNextScriptFunction(text, name, start, end, end);) names += pl::ToUtf8(name.View());
  EXPECT_EQ(names, "abc");
}

}  // namespace
