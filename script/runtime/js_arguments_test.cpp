/*
 * Checks the pieces, offsets and lengths that JSArgumentArray makes from literal texts, and the
 * joined text.
 */
#include "script/runtime/js_arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SplitCase {
  const char16_t* text;
  int offset;
  std::vector<std::u16string> arguments;
  std::vector<int> offsets;
};

// The first piece has 11 units and the text lies at 10, so the second starts at 10 + 11 + 1 = 22.
TEST(JSArgumentArray, SplitsAtTopLevelCommasOnly) {
  const SplitCase cases[] = {
      {u"f(1, 'a,b'), {x: 1, y: 2}, 'c'", 10, {u"f(1, 'a,b')", u" {x: 1, y: 2}", u" 'c'"}, {10, 22, 36}},
      {u"[1, 2]", -1, {u"[1", u" 2]"}, {-1, -1}},
      {u"", 0, {}, {}},
      {u"a,,b", 0, {u"a", u"", u"b"}, {0, 2, 3}},
      {u"a,", 5, {u"a"}, {5}},
      {u"\"x,\\\"y\" /* , */ // ,\n, z", 0, {u"\"x,\\\"y\" /* , */ // ,\n", u" z"}, {0, 22}},
  };
  for (const SplitCase& c : cases) {
    const JSArgumentArray args(c.text, c.offset);
    // Must stop the test on a mismatch, because the loop below indexes args by the expected count.
    ASSERT_EQ(args.GetSize(), static_cast<INT_PTR>(c.arguments.size())) << pl::ToUtf8(c.text);
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      EXPECT_EQ(std::u16string(args[i].text.View()), c.arguments[i]);
      EXPECT_EQ(args[i].offset, c.offsets[i]);
      EXPECT_EQ(args[i].length, static_cast<int>(c.arguments[i].size()));
    }
    EXPECT_EQ(args.WholeText(), c.text);
  }
}

// The empty piece between the two commas has to survive for this to hold.
TEST(JSArgumentArray, JoinsWithCommas) {
  const JSArgumentArray args(u"a, b,,c", -1);
  EXPECT_EQ(args.JoinArguments(), u"a, b,,c");
}

}  // namespace
