#include "engine/markup/tags/invalid_char_context.h"

#include <gtest/gtest.h>

#include "engine/markup/tags/markup_test_tree.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

class InvalidCharContextTest : public ::testing::Test {
 protected:
  InvalidCharContextTest() : top_(tree_.Top()), body_(tree_.Element(top_, TAG_BODY)) {}

  RunRange Inside(::Run* container) {
    RunRange range;
    range.Set(container, kOffsetInsideStart, container, kOffsetInsideEnd, 2);
    return range;
  }

  bool FindAndRepair(const RunRange& range, int tagId) {
    RunRange widened;
    if (!context_.FindInvalidRuns(range, widened, tagId)) return false;
    RunRange working = range;
    RunRange result = range;
    EXPECT_TRUE(context_.Repair(widened, working, result));
    return true;
  }

  MarkupTestTree tree_;
  ::Run* top_;
  ::Run* body_;
  InvalidCharContext context_{WritingTagRules(), tree_.Factory()};
};

TEST_F(InvalidCharContextTest, SplitsABAroundAP) {
  ::Run* b = tree_.Element(body_, TAG_B);
  b->SetAttribute(ATTR_CLASS, u"k", nullptr);
  tree_.Text(b, u"x");
  ::Run* p = tree_.Element(b, TAG_P);
  tree_.Text(p, u"y");
  tree_.Text(b, u"z");
  ASSERT_EQ(MarkupTestTree::Dump(body_), "B(xP(y)z)");

  RunRange range;
  range.Set(p->FirstChildRaw(), 0, p->FirstChildRaw(), 1, 2);
  RunRange widened;
  ASSERT_TRUE(context_.FindInvalidRuns(range, widened, TAG_B));
  ASSERT_EQ(context_.Recorded().size(), 1u);
  EXPECT_EQ(context_.Recorded()[0], b);
  EXPECT_EQ(widened.start, (RunPos{b, kOffsetBefore}));
  EXPECT_EQ(widened.end, (RunPos{b, kOffsetAfter}));

  RunRange working = range;
  RunRange result = range;
  ASSERT_TRUE(context_.Repair(widened, working, result));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "B(x)P(B(y))B(z)");
  // The first segment is the element itself; every segment keeps its attributes.
  EXPECT_EQ(body_->FirstChildRaw(), b);
  for (::Run* segment : {body_->FirstChildRaw(), p->FirstChildRaw(), body_->LastChildRaw()})
    EXPECT_EQ(CString(segment->GetAttribute(ATTR_CLASS, u"", false)), u"k");
  EXPECT_EQ(widened.start, (RunPos{b, kOffsetBefore}));
  EXPECT_EQ(widened.end, (RunPos{body_->LastChildRaw(), kOffsetAfter}));
  EXPECT_EQ(working, range);  // text positions stay where they were
}

TEST_F(InvalidCharContextTest, AnElementLeftWithoutSegmentsMovesTheRangeEnds) {
  ::Run* b = tree_.Element(body_, TAG_B);
  ::Run* h1 = tree_.Element(b, TAG_H1);
  tree_.Text(h1, u"title");
  RunRange range;
  range.Set(b, kOffsetBefore, b, kOffsetAfter, 2);
  RunRange widened;
  ASSERT_TRUE(context_.FindInvalidRuns(range, widened, INVALID_TAG_ID));
  RunRange working = range;
  RunRange result;
  result.Set(b, kOffsetInsideStart, b, kOffsetInsideEnd, 2);
  ASSERT_TRUE(context_.Repair(widened, working, result));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "H1(B(title))");
  EXPECT_EQ(working.start, (RunPos{h1, kOffsetBefore}));
  EXPECT_EQ(working.end, (RunPos{h1, kOffsetAfter}));
  EXPECT_EQ(result.start, (RunPos{h1, kOffsetBefore}));
  EXPECT_EQ(result.end, (RunPos{h1, kOffsetAfter}));
}

TEST_F(InvalidCharContextTest, PushesIntoTheCellsOfATable) {
  ::Run* font = tree_.Element(body_, TAG_FONT);
  ::Run* table = tree_.Element(font, TAG_TABLE);
  ::Run* tr = tree_.Element(table, TAG_TR);
  tree_.Text(tree_.Element(tr, TAG_TD), u"a");
  tree_.Element(tr, TAG_TD);
  tree_.Text(font, u" ");
  EXPECT_TRUE(FindAndRepair(Inside(body_), INVALID_TAG_ID));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "TABLE(TR(TD(FONT(a))TD())) ");
}

TEST_F(InvalidCharContextTest, NestedCharacterElementsAreSplitInTurn) {
  ::Run* b = tree_.Element(body_, TAG_B);
  tree_.Text(b, u"v");
  ::Run* i = tree_.Element(b, TAG_I);
  tree_.Text(i, u"w");
  tree_.Text(tree_.Element(i, TAG_DIV), u"x");
  tree_.Text(i, u"y");
  EXPECT_TRUE(FindAndRepair(Inside(body_), INVALID_TAG_ID));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "B(v)I(B(w))DIV(I(B(x)))I(B(y))");
}

TEST_F(InvalidCharContextTest, OnlyTheAskedTagIsRepaired) {
  ::Run* b = tree_.Element(body_, TAG_B);
  ::Run* i = tree_.Element(b, TAG_I);
  tree_.Text(tree_.Element(i, TAG_P), u"x");
  EXPECT_TRUE(FindAndRepair(Inside(body_), TAG_B));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "I(P(B(x)))");
}

TEST_F(InvalidCharContextTest, ALinkInsideALinkIsMovedOut) {
  ::Run* outer = tree_.Element(body_, TAG_A);
  tree_.Text(outer, u"one");
  tree_.Text(tree_.Element(outer, TAG_A), u"two");
  EXPECT_TRUE(FindAndRepair(Inside(body_), TAG_A));
  EXPECT_EQ(MarkupTestTree::Dump(body_), "A(one)A(two)");
}

TEST_F(InvalidCharContextTest, ValidContentAndOwnContentModelsAreLeftAlone) {
  ::Run* b = tree_.Element(body_, TAG_B);
  tree_.Text(tree_.Element(b, TAG_I), u"x");
  ::Run* select = tree_.Element(b, TAG_SELECT);
  tree_.Text(tree_.Element(select, TAG_OPTION), u"one");
  ::Run* button = tree_.Element(b, TAG_BUTTON);
  tree_.Text(tree_.Element(button, TAG_P), u"press");
  tree_.Directive(b, u"-- note --");
  RunRange widened;
  EXPECT_FALSE(context_.FindInvalidRuns(Inside(body_), widened, INVALID_TAG_ID));
  EXPECT_EQ(widened, Inside(body_));
  EXPECT_TRUE(context_.Recorded().empty());
}

TEST_F(InvalidCharContextTest, ElementsAroundTheRangeCountUpToATable) {
  ::Run* b = tree_.Element(body_, TAG_B);
  ::Run* div = tree_.Element(b, TAG_DIV);
  ::Run* text = tree_.Text(div, u"here");
  RunRange range;
  range.Set(text, 1, text, 2, 2);
  RunRange widened;
  ASSERT_TRUE(context_.FindInvalidRuns(range, widened, TAG_B));
  EXPECT_EQ(widened.start, (RunPos{b, kOffsetBefore}));

  ::Run* outer = tree_.Element(body_, TAG_B);
  ::Run* table = tree_.Element(outer, TAG_TABLE);
  ::Run* cell = tree_.Element(tree_.Element(table, TAG_TR), TAG_TD);
  ::Run* inner = tree_.Text(cell, u"cell");
  range.Set(inner, 0, inner, 1, 2);
  EXPECT_FALSE(context_.FindInvalidRuns(range, widened, TAG_B));
}

TEST_F(InvalidCharContextTest, DeepChainsOfInlineElementsAreSplit) {
  ::Run* b = tree_.Element(body_, TAG_B);
  ::Run* at = b;
  // Splitting a chain of inline elements costs the square of its depth;
  // real pages nest a few levels.
  for (int depth = 0; depth < 500; ++depth) at = tree_.Element(at, TAG_SPAN);
  tree_.Text(tree_.Element(at, TAG_P), u"deep");
  RunRange widened;
  ASSERT_TRUE(context_.FindInvalidRuns(Inside(body_), widened, TAG_B));
  RunRange working = Inside(body_);
  RunRange result = working;
  EXPECT_TRUE(context_.Repair(widened, working, result));
  EXPECT_EQ(body_->FirstChildRaw()->tag, TAG_SPAN);
}

}  // namespace
