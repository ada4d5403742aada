/*
 * Checks the text helpers on literal strings and the insertion on a small tree with an empty P in
 * a BODY. The insertion tests look at the position handed in as well as at the tree, since the
 * call moves it on success. The failure test compares free-list counts to show that an unused run
 * went back to the factory.
 */
#include "engine/model/history/text_insertion.h"

#include <gtest/gtest.h>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "platform/base/strings/utf.h"

namespace {

std::u16string Text(const CString& text) { return std::u16string(text.View()); }

TEST(LineEndings, BreaksBecomeOneLineFeedEach) {
  // Five characters become three: two pairs and a lone CR at the very end, where there is no next
  // character to look at.
  CString text(u"\r\n\r\n\r");
  EXPECT_EQ(NormalizeLineEndings(text), 1);
  EXPECT_EQ(Text(text), u"\n\n\n");
}

TEST(LineEndings, PlainFormStopsAtTheFirstNulCountedFormDoesNot) {
  const char16_t chars[] = {u'a', u'\r', u'\n', u'\0', u'b', u'\r', u'c'};
  // The length is given because the NUL is inside the text. The plain form works on the three
  // characters before it and leaves two.
  CString plain(chars, 7);
  EXPECT_EQ(NormalizeLineEndings(plain), 1);
  EXPECT_EQ(Text(plain), u"a\n");
  CString counted(chars, 7);
  EXPECT_EQ(NormalizeLineEndingsCounted(counted), 1);
  // Six of the seven characters remain: just the LF of the one pair is dropped, and the NUL and
  // the text after it stay.
  EXPECT_EQ(Text(counted), std::u16string(u"a\n\0b\nc", 6));
}

TEST(FileURLToURI, OnlyDrivePathsAtTheirIndexesAreConverted) {
  const struct {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"file:///C:\\dir", u"file:///C:\\dir"},  // fewer than 18 characters
      // ":\" at index 10, not 19: unchanged.
      {u"file:///C:\\folder\\page one.htm", u"file:///C:\\folder\\page one.htm"},
      {u"file:///0123456789C:\\folder\\page one.htm", u"file:///C|/folder/page%20one.htm"},
      {u"file://localhostD:\\site\\a.htm", u"file:///D|/site/a.htm"},
      {u"file:///01234567E:\\x\\b.htm", u"file:///E|/x/b.htm"},
      {u"http://localhostD:\\site\\a.htm", u"http://localhostD:\\site\\a.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(FileURLToURI(CString(c.text))), c.expected) << pl::ToUtf8(c.text);
}

TEST(FindCharInText, SearchesOnlyTheCountedCharacters) {
  const char16_t text[] = {u'a', u'\0', u'b', u'c', u'b'};
  EXPECT_EQ(FindCharInText(text, u'b', 5), text + 2);
  // The first c is at index 3, one past the three counted characters.
  EXPECT_EQ(FindCharInText(text, u'c', 3), nullptr);
  // A NUL is searched for like any other character and does not end the search.
  EXPECT_EQ(FindCharInText(text, u'\0', 5), text + 1);
  EXPECT_EQ(FindCharInText(nullptr, u'a', 3), nullptr);
}

class InsertTextAtPositionTest : public ::testing::Test {
 protected:
  // Members are initialized in the order they are declared, so the tree exists before top, and top
  // before the elements built under it.
  InsertTextAtPositionTest() : top(tree.Top()), paragraph(tree.Element(tree.Element(top, TAG_BODY), TAG_P)) {}

  TestTree tree;
  ::Run* top;
  ::Run* paragraph;
};

TEST_F(InsertTextAtPositionTest, TextGoesInAsARunOrMergesWithItsNeighbour) {
  RunPos at{paragraph, kOffsetInsideStart};
  ASSERT_TRUE(InsertTextAtPosition(&tree.Factory(), at, u"one", 3, -1));
  ::Run* text = paragraph->FirstChildRaw();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Chars(text), u"one");
  // The position moves past the inserted text, so a following insertion would continue after it.
  EXPECT_EQ(at, (RunPos{text, kOffsetAfter}));

  RunPos inside{text, 1};
  ASSERT_TRUE(InsertTextAtPosition(&tree.Factory(), inside, u"xy", 2, 1252));
  // One child means the new run was merged into the old text and not linked beside it.
  EXPECT_EQ(paragraph->FirstChildRaw(), paragraph->LastChildRaw());
  EXPECT_EQ(Chars(text), u"oxyne");
  // Offset 1 plus the two inserted characters gives 3, between the y and the n.
  EXPECT_EQ(inside, (RunPos{text, 3}));
}

TEST_F(InsertTextAtPositionTest, FailureLeavesNoRunBehind) {
  // A freed text run goes to the free list; with one already there, a run
  // made and freed again leaves the count as it was.
  tree.Factory().Free(tree.Factory().CreateText(1));
  const int freeTexts = tree.Factory().FreeCount(RUN_TEXT);
  ::Run* detached = tree.Factory().CreateEmptyTag(TAG_BR, nullptr, nullptr, false);
  const struct {
    RunPos pos;
    const char16_t* text;
    int count;
  } cases[] = {
      {RunPos{detached, kOffsetAfter}, u"abc", 3},  // nowhere to link it
      {RunPos{paragraph, 5}, u"abc", 3},            // not a container offset
  };
  for (const auto& c : cases) {
    RunPos at = c.pos;
    EXPECT_FALSE(InsertTextAtPosition(&tree.Factory(), at, c.text, c.count, -1));
    // A failed call must leave the caller's position as it was.
    EXPECT_EQ(at, c.pos);
  }
  EXPECT_EQ(paragraph->FirstChildRaw(), nullptr);
  // Both cases fail after the run was made, so an unchanged count shows that it was freed.
  EXPECT_EQ(tree.Factory().FreeCount(RUN_TEXT), freeTexts);
  // This run was never linked into the tree, so the test frees it by itself.
  tree.Factory().Free(detached);
}

}  // namespace
