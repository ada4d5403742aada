/*
 * Runs the three script-text scanners over tables of small scripts, where each row pairs an input
 * with what the scanner must give back. Results are compared as UTF-8 text, and a failed row
 * prints the script it came from. The rows dwell on what must not be taken for code: names in
 * quoted texts, braces in comments and quotes that never close.
 */
#include "script/documents/script_function_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/strings/utf.h"

namespace {

std::string ScannedText(const CString& text) { return pl::ToUtf8(text.View()); }

// Each side that still has text adds one line break towards the gap: text on both sides leaves two
// breaks between them, text only in front ends in one, and no text at all gives an empty result.
TEST(RemoveFunctionFromScriptTextTest, TakesOutTheDeclarationAndJoinsTheRestByLineBreaks) {
  const struct {
    const char16_t* text;
    const char16_t* name;
    const char16_t* left;
  } cases[] = {
      {u"function a() { return 1; }", u"a", u""},
      {u"var x = 1;\n\n  function a(p) { if (p) { x++; } }  \n\n function b() {}", u"a",
       u"var x = 1;\n\nfunction b() {}"},
      // A name that only begins with the wanted one is not it.
      {u"function ab() {}\nfunction a () {}", u"a", u"function ab() {}\n"},
      {u"function ab() {}", u"a", u"function ab() {}"},
      // Braces and declarations inside texts and comments are passed over,
      // escaped quotes included.
      {u"var s = 'it\\'s } function a() {';\nfunction a() { /* } */ return '}'; }\nvar t;", u"a",
       u"var s = 'it\\'s } function a() {';\n\nvar t;"},
      // A text the scan cannot follow is left alone.
      {u"function a() { var s = 'open; }", u"a", u"function a() { var s = 'open; }"},
      {u"{ function a() {} }", u"a", u"{ function a() {} }"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScannedText(RemoveFunctionFromScriptText(c.text, c.name)), ScannedText(c.left)) << ScannedText(c.text);
  }
}

TEST(ParseSimpleFunctionCallTest, TakesOneCallOfANamedFunction) {
  const struct {
    const char16_t* text;
    const char* name;  // empty: not a simple call
  } cases[] = {
      {u"f()", "f"},
      {u"  QV_swap ( 'a', \"b\" ) ", "QV_swap"},
      {u"/* note */ g(1) /* end */", "g"},
      {u"f();", ""},
      {u"f", ""},
      {u"(f)()", ""},
      {u"f + 1", ""},
      {u"f(1) /* open", ""},
  };
  for (const auto& c : cases) {
    // The stale name proves that a failed parse empties it. An empty name in the row also stands
    // for the expected false.
    CString name = u"stale";
    EXPECT_EQ(ParseSimpleFunctionCall(c.text, name), *c.name != 0) << ScannedText(c.text);
    EXPECT_EQ(ScannedText(name), c.name) << ScannedText(c.text);
  }
}

TEST(FindFunctionCallTest, FindsACallButNotItsDeclaration) {
  const struct {
    const char16_t* text;
    int start;  // -1: none
    int end;
  } cases[] = {
      {u"function f(a) { return a; } f(g(1), ')');", 28, 40},
      {u"xf(1)", 1, 5},
      {u"while (ok) { f (2); }", 13, 18},
      {u"var s = 'f(1)'; // f(2)\nf(3)", 24, 28},
      {u"var s = 'it\\'s f(1)'; f(2)", 22, 26},
      {u"function f(a) {}", -1, 0},
      {u"f = 1;", -1, 0},
      {u"var s = 'open f(1)", -1, 0},
  };
  // Positions count UTF-16 units and the end is one past the parenthesis: f (2) standing at 13 to
  // 17 gives 13 and 18.
  for (const auto& c : cases) {
    int start = -1;
    int end = 0;
    EXPECT_EQ(FindFunctionCall(c.text, u"f", start, end), c.start >= 0) << ScannedText(c.text);
    // Without a call only the result counts; the end in such a row is a filler.
    if (c.start < 0) continue;
    EXPECT_EQ(start, c.start) << ScannedText(c.text);
    EXPECT_EQ(end, c.end) << ScannedText(c.text);
  }
}

}  // namespace
