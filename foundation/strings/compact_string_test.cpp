/*
 * Checks both string forms through the public methods, comparing text pointers to tell a shared or
 * kept buffer from a new one.
 */
#include "foundation/strings/compact_string.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::u16string_view View(const CompactString& s) { return {s.Text(), static_cast<size_t>(s.Length())}; }

TEST(CompactStringTest, StaticFormIsSharedOwnedFormIsCopied) {
  CompactString literal;
  // Indexing past the leading zero unit gives the static form its marker byte, so the handle does
  // not try to free the literal.
  literal.Attach(&u"\0static"[1]);  // byte before the text is 0
  EXPECT_FALSE(literal.IsOwned());
  EXPECT_EQ(literal.Length(), 6);

  CompactString shared;
  shared.CopyFrom(literal);
  EXPECT_EQ(shared.Text(), literal.Text());

  CompactString owned;
  owned.FromText(u"owned");
  EXPECT_TRUE(owned.IsOwned());
  EXPECT_EQ(owned.Tag(), 0);
  CompactString copy;
  copy.CopyFrom(owned);
  EXPECT_NE(copy.Text(), owned.Text());
  EXPECT_EQ(View(copy), u"owned");
}

TEST(CompactStringTest, BuffersGrowByPowersOfTwo) {
  // 2 * length + 5 gives 11, 15 and 17 for these lengths, so 6 is the first to need the next power
  // of two.
  EXPECT_EQ(CompactString::BufferBytes(3), 16u);
  EXPECT_EQ(CompactString::BufferBytes(5), 16u);
  EXPECT_EQ(CompactString::BufferBytes(6), 32u);

  CompactString s;
  s.FromText(u"abc");
  const char16_t* before = s.Text();
  s.Resize(3, 4);
  EXPECT_EQ(s.Text(), before);  // 16-byte buffer kept
  EXPECT_EQ(s.Length(), 4);
  EXPECT_EQ(s.Text()[4], 0);

  CompactString t;
  t.FromText(u"abcde");
  const char16_t* small = t.Text();
  t.Resize(5, 6);
  EXPECT_NE(t.Text(), small);  // moved to a 32-byte buffer
  // Only the first five characters are compared, because Resize leaves the sixth unset.
  EXPECT_EQ(View(t).substr(0, 5), u"abcde");
  EXPECT_EQ(t.Text()[6], 0);
}

TEST(CompactStringTest, ResizeToZeroGivesTheSharedEmptyString) {
  CompactString s;
  s.FromText(u"text");
  s.Resize(4, 0);
  EXPECT_EQ(s.Text(), CompactString::EmptyText());
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.Equals(u""));
}

TEST(CompactStringTest, AppendKeepsTagAndTermination) {
  CompactString s;
  s.Create(3, u"ab", 2);
  EXPECT_EQ(s.Tag(), 3);
  // Length 2 to 6 moves from 16 bytes to 32, and the next append to 7 stays in place, so the tag
  // is checked after both ways of resizing.
  s.Append(u"cdef", 4);
  s.AppendChar(u'g');
  EXPECT_EQ(View(s), u"abcdefg");
  EXPECT_EQ(s.Tag(), 3);
  EXPECT_FALSE(s.Equals(u"abcdefg"));  // a tagged string never equals plain text

  CompactString plain;
  plain.FromText(u"x");
  // Growing from 1 to 2 characters moves from 8 bytes to 16, so Append must find its source again.
  // Growing from 2 to 4 stays within 16 bytes.
  plain.AppendString(plain);  // reads its own characters before they move
  plain.AppendString(plain);
  EXPECT_TRUE(plain.Equals(u"xxxx"));
  EXPECT_FALSE(plain.Equals(u"xxx"));
}

TEST(CompactStringTest, AppendToStaticFormMakesAnOwnedCopy) {
  CompactString s;
  s.Attach(&u"\0lit"[1]);
  // The literal cannot be extended in place; Resize copies its three characters into a new buffer
  // before the four are added.
  s.Append(u"eral", 4);
  EXPECT_TRUE(s.IsOwned());
  EXPECT_TRUE(s.Equals(u"literal"));
}

}  // namespace
