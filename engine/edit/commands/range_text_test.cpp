/*
 * Builds small run trees by hand and checks which text a range yields, how its line endings come
 * out and what the visible variant leaves out. The ranges run over the whole body, between two
 * text runs, over nothing, or to a position the walk cannot reach.
 */
#include "engine/edit/commands/range_text.h"

#include <gtest/gtest.h>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

std::u16string Text(const CString& text) { return std::u16string(text.View()); }

class RangeTextTest : public ::testing::Test {
 protected:
  RangeTextTest() : top(tree.Top()), body(tree.Element(top, TAG_BODY)) {}

  // An object element holding a paragraph of the text; visibility, when
  // given, is its "qvVisible" value.
  ::Run* Object(const char16_t* visibility, std::u16string_view text) {
    ::Run* object = tree.ObjectElement(body, TAG_OBJECT);
    if (visibility) object->SetAttribute(AttrNameToIdIgnoringCase(u"qvVisible", true), visibility, nullptr);
    tree.Text(tree.Element(object, TAG_P), text);
    return object;
  }

  RunRange WholeBody() const {
    RunRange range;
    range.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
    return range;
  }

  // Declared before top and body, because members are initialised in this order and both are made
  // from the tree.
  TestTree tree;
  ::Run* top;
  ::Run* body;
};

TEST_F(RangeTextTest, CoveredCharactersOfTwoRunsJoinWithoutSeparator) {
  ::Run* first = tree.Text(tree.Element(body, TAG_P), u"alpha beta");
  tree.EmptyTag(body, TAG_HR);
  ::Run* second = tree.Text(tree.Element(tree.Element(body, TAG_P), TAG_B), u"gamma delta");
  RunRange range;
  // Offset 6 starts at "beta" and offset 5 ends after "gamma". The HR and the paragraph change
  // between them add nothing, and the text already in the string stays in front.
  range.Set(first, 6, second, 5, 2);
  CString out(u"kept:");
  EXPECT_TRUE(GetRangeText(range, out, kLineEndLF));
  EXPECT_EQ(Text(out), u"kept:betagamma");
}

TEST_F(RangeTextTest, LineEndingsTakeTheChosenForm) {
  tree.Text(tree.Element(body, TAG_PRE), u"a\r\nb\rc\nd");
  // The source mixes all three forms, with "\r\n" counting as one break. The code 0 gives the same
  // result as kLineEndCRLF.
  const struct {
    int code;
    std::u16string_view expected;
  } cases[] = {
      {kLineEndLF, u"a\nb\nc\nd"},
      {kLineEndCR, u"a\rb\rc\rd"},
      {kLineEndCRLF, u"a\r\nb\r\nc\r\nd"},
      {0, u"a\r\nb\r\nc\r\nd"},
  };
  for (const auto& c : cases) {
    CString out;
    EXPECT_TRUE(GetRangeText(WholeBody(), out, c.code));
    EXPECT_EQ(Text(out), c.expected) << "code " << c.code;
  }
}

TEST_F(RangeTextTest, ConvertedLineEndsCountEachBreakOnce) {
  // Two "\r\n" pairs, one "\n" and two single "\r" make five breaks.
  CString text(u"\r\n\r\n\n\r\r");
  ConvertTextLineEndings(text, kLineEndLF);
  EXPECT_EQ(Text(text), u"\n\n\n\n\n");
  CString plain(u"no breaks");
  ConvertTextLineEndings(plain, kLineEndCRLF);
  EXPECT_EQ(Text(plain), u"no breaks");
}

TEST_F(RangeTextTest, HiddenObjectContentIsLeftOutOfVisibleTextOnly) {
  tree.Text(body, u"[");
  // The comparison is exact: "false" hides the object, while "FALSE" and "False" leave it shown.
  Object(u"false", u"hidden");
  Object(u"FALSE", u"upper");
  Object(u"False", u"title");
  Object(nullptr, u"plain");
  tree.Text(body, u"]");
  CString all;
  CString visible;
  EXPECT_TRUE(GetRangeText(WholeBody(), all, kLineEndLF));
  EXPECT_TRUE(GetVisibleRangeText(WholeBody(), visible, kLineEndLF));
  EXPECT_EQ(Text(all), u"[hiddenuppertitleplain]");
  EXPECT_EQ(Text(visible), u"[uppertitleplain]");
}

TEST_F(RangeTextTest, EmptyRangeYieldsNoText) {
  ::Run* text = tree.Text(tree.Element(body, TAG_P), u"abc");
  RunRange caret;
  caret.Set(text, 1, text, 1, 2);
  CString out;
  // The return value is not checked, as the test is about the text; the second call appends to the
  // same string, which must still be empty.
  GetRangeText(caret, out, kLineEndLF);
  EXPECT_TRUE(out.IsEmpty());
  GetVisibleRangeText(caret, out, kLineEndLF);
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(RangeTextTest, WalkThatCannotReachTheEndKeepsWhatItGathered) {
  ::Run* start = tree.Text(tree.Element(body, TAG_P), u"start");
  ::Run* elsewhere = tree.Text(tree.Top(), u"other tree");
  RunRange range;
  // The end lies under a second top, so the walk leaves the first tree without meeting it. It
  // answers false and keeps "art", the text from offset 2 of "start".
  range.Set(start, 2, elsewhere, 3, 2);
  CString out;
  EXPECT_FALSE(GetRangeText(range, out, kLineEndLF));
  EXPECT_EQ(Text(out), u"art");
}

}  // namespace
