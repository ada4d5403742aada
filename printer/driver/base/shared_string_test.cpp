/*
 * Checks SharedString through its public methods, using equal Text pointers as proof that two
 * handles share a block and Capacity to see when a block is kept, grown or dropped.
 */
#include "printer/driver/base/shared_string.h"

#include <gtest/gtest.h>

namespace GrendakBase {
namespace {

TEST(SharedString, CopiesShareUntilOneChanges) {
  SharedString first(u"abc");
  SharedString second(first);
  EXPECT_EQ(first.Text(), second.Text());
  second.Append(u"def");
  EXPECT_EQ(first.View(), u"abc");
  EXPECT_EQ(second.View(), u"abcdef");
  EXPECT_EQ(second.AppendChar(u'g').View(), u"abcdefg");
  EXPECT_EQ(second.AppendChar(0).View(), u"abcdefg");
  // The source is the string's own block, which has to grow during the append.
  second.Append(second);
  EXPECT_EQ(second.View(), u"abcdefgabcdefg");
  // Offset 12 of 14 points at the final "fg" inside the same block.
  second.Append(second.Text() + 12, 2);
  EXPECT_EQ(second.View(), u"abcdefgabcdefgfg");
}

TEST(SharedString, KeepsThePowerOfTwoCapacityRule) {
  // The terminator counts: four letters need 5 units and get 8, sixteen need 17 and get 32.
  const struct {
    const char16_t* text;
    std::uint32_t capacity;
  } cases[] = {{u"a", 4}, {u"abc", 4}, {u"abcd", 8}, {u"abcdefghijklmnop", 32}};
  for (const auto& c : cases) EXPECT_EQ(SharedString(c.text).Capacity(), c.capacity) << c.capacity;
  EXPECT_EQ(SharedString(u"").Capacity(), 0u);
}

TEST(SharedString, FindsComparesAndCuts) {
  const SharedString abcabc(u"abcabc");
  // A start of 6 equals the length and finds nothing, even for text that occurs earlier.
  const struct {
    const char16_t* sought;
    int start;
    int at;
  } finds[] = {{u"", 0, -1}, {u"c", 3, 5}, {u"c", 0, 2}, {u"x", 0, -1}, {u"a", 6, -1}, {u"bca", 1, 1}};
  for (const auto& f : finds) EXPECT_EQ(abcabc.Find(f.sought, f.start), f.at) << f.at;
  EXPECT_EQ(abcabc.FindChar(u'a', 1), 3);
  EXPECT_EQ(abcabc.FindChar(u'a', 6), -1);

  // "b" precedes "aa" because length decides first; U+00E9 follows "z" because units compare as
  // unsigned.
  const struct {
    const char16_t* a;
    const char16_t* b;
    int order;
  } compares[] = {{u"b", u"aa", -1}, {u"aa", u"b", 1}, {u"ab", u"ab", 0}, {u"\xE9", u"z", 1}, {u"", u"", 0}};
  for (const auto& c : compares) EXPECT_EQ(Compare(SharedString(c.a), c.b), c.order);

  EXPECT_EQ(abcabc.Substring(2, 3).View(), u"cab");
  EXPECT_EQ(abcabc.Substring(4, 10).View(), u"bc");
  EXPECT_EQ(abcabc.Substring(6, 1).Length(), 0u);
  // The whole range returns the same block, not a copy.
  EXPECT_EQ(abcabc.Substring(0, 6).Text(), abcabc.Text());

  SharedString cut(abcabc);
  // Takes two units off the end, leaving four; the next call asks for more than remain and empties
  // the string.
  cut.Truncate(2);
  EXPECT_EQ(cut.View(), u"abca");
  cut.Truncate(100);
  EXPECT_EQ(cut.Length(), 0u);
  SharedString upper(u"ÀB\u0130");
  upper.ToLower();
  EXPECT_EQ(upper.View(), u"àbi");
}

TEST(SharedString, DecodesUtf8UnitByUnit) {
  // The four-byte lead is refused at once, leaving nothing, while the stray 0x80 stops decoding
  // after "ab".
  const struct {
    const char* bytes;
    bool complete;
    std::u16string_view text;
  } cases[] = {
      {"\xC3\xA9", true, u"\u00E9"}, {"\xF0\x9F\x98\x80", false, u""}, {"a\xE4\xB8\xAD", true, u"a\u4E2D"},
      {"ab\x80z", false, u"ab"},     {"\xE4\xB8", true, u"\u0138"},  // cut off: the bits present, 0100 111000
  };
  for (const auto& c : cases) {
    // Old content that must be gone even when decoding fails.
    SharedString text(u"old");
    EXPECT_EQ(text.AssignUtf8(c.bytes), c.complete) << c.bytes;
    EXPECT_EQ(text.View(), c.text) << c.bytes;
  }
}

TEST(SharedString, ClearKeepsAUniqueBlockAndDropsASharedOne) {
  SharedString unique(u"abcdef");
  unique.Clear();
  // Six letters and a terminator took 8 units, and clearing keeps them.
  EXPECT_EQ(unique.Capacity(), 8u);
  SharedString shared(u"abc");
  const SharedString other(shared);
  shared.Clear();
  EXPECT_EQ(shared.Capacity(), 0u);
  EXPECT_EQ(other.View(), u"abc");
}

}  // namespace
}  // namespace GrendakBase
