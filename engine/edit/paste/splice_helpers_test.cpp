/*
 * Checks the helpers that fit pasted content into a page, on small trees built by hand and without
 * a document. Each test builds the runs it needs, calls one helper with the tag rules used for
 * writing, and then looks at the tag, range or tree that results. The helpers that change a tree
 * take the test tree's factory, so runs they make or free come from the same place as the rest.
 * Where a helper is given a run or a range, the tests also check who holds the run afterwards and
 * where the range has moved.
 */
#include <gtest/gtest.h>

#include "engine/document/commands/make_element_at_pos.h"
#include "engine/edit/paste/nesting_break.h"
#include "engine/edit/paste/splice_nesting.h"
#include "engine/edit/paste/splice_source.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/tag_rules/html_tag_rules.h"
#include "platform/base/strings/utf.h"

namespace {

class SpliceHelpersTest : public ::testing::Test {
 protected:
  SpliceHelpersTest() : rules(WritingTagRules()), top(tree.Top()), body(tree.Element(top, TAG_BODY)) {}

  ::Run* WithClass(::Run* element, const char16_t* value) {
    element->SetAttribute(ATTR_CLASS, value, nullptr);
    return element;
  }

  const HTMLTagRules& rules;
  // Has to stay ahead of top and body: members are built in the order they are declared, and both
  // of those are made from this tree.
  TestTree tree;
  ::Run* top;
  ::Run* body;
};

TEST_F(SpliceHelpersTest, RegionContentTagJudgesTheTopLevelItems) {
  ::Run* empty = tree.Element(body, TAG_QV_EDITABLE);
  // With nothing inside to judge by, the answer falls back to text.
  EXPECT_EQ(RegionContentTag(empty, rules), TAG_GROUP_TEXT);

  ::Run* paragraphs = tree.Element(body, TAG_QV_EDITABLE);
  tree.Text(tree.Element(paragraphs, TAG_P), u"a");
  // The blank text between the paragraphs must not count as content, or the answer would be a
  // mixed group instead of P.
  tree.Text(paragraphs, u"  ");
  tree.Text(tree.Element(paragraphs, TAG_P), u"b");
  EXPECT_EQ(RegionContentTag(paragraphs, rules), TAG_P);

  ::Run* mixed = tree.Element(body, TAG_QV_EDITABLE);
  tree.Text(mixed, u"text");
  // The paragraph inside the nested region counts beside the loose text, so the two together need
  // the wider body group.
  tree.Text(tree.Element(tree.Element(mixed, TAG_QV_EDITABLE), TAG_P), u"nested");
  EXPECT_EQ(RegionContentTag(mixed, rules), TAG_GROUP_BODY);

  ::Run* inline_ = tree.Element(body, TAG_QV_EDITABLE);
  tree.Text(tree.Element(inline_, TAG_B), u"b");
  tree.Text(inline_, u"text");
  EXPECT_EQ(RegionContentTag(inline_, rules), TAG_GROUP_TEXT);

  ::Run* row = tree.Element(body, TAG_QV_EDITABLE);
  tree.Element(row, TAG_TR);
  // Unlike in the mixed case, real text beside a row does not widen the answer: the row decides.
  tree.Text(row, u"stray");
  EXPECT_EQ(RegionContentTag(row, rules), TAG_TR);
  EXPECT_EQ(SpliceNestingTag(row, rules), TAG_TR);
}

TEST_F(SpliceHelpersTest, SameClassSpanNeedsAnExactClassAround) {
  ::Run* p = WithClass(tree.Element(body, TAG_P), u"x");
  ::Run* inner = tree.Element(p, TAG_B);
  // The class sits on the paragraph while the position is inside the B within it, so the search
  // has to go on past the nearest element.
  const RunPos inB{inner, kOffsetInsideStart};
  const struct {
    const char16_t* spanClass;
    bool extraAttribute;
    bool expected;
  } cases[] = {
      {u"x", false, true}, {u"X", false, false}, {u"", false, false}, {u"x", true, false}, {u"y", false, false},
  };
  // Only the first case matches. X differs in case, an empty class never matches, the id makes the
  // span carry more than its class, and y is another class.
  for (const auto& c : cases) {
    ::Run* span = WithClass(tree.Element(tree.Top(), TAG_SPAN), c.spanClass);
    if (c.extraAttribute) span->SetAttribute(ATTR_ID, u"i", nullptr);
    EXPECT_EQ(SameClassSpanAtPos(span, inB), c.expected) << pl::ToUtf8(c.spanClass) << c.extraAttribute;
  }
  ::Run* div = tree.Element(tree.Top(), TAG_DIV);
  // The class is the right one, so it is the tag alone that rules the DIV out.
  WithClass(div, u"x");
  EXPECT_FALSE(SameClassSpanAtPos(div, inB));
}

TEST_F(SpliceHelpersTest, LooseListItemsAreWrappedByFamily) {
  ::Run* source = tree.Top();
  // This root is a separate one without the fixture's body, so the items are at its top level: LI,
  // line break, LI, space, DT, DD, P.
  tree.Element(source, TAG_LI);
  tree.Text(source, u"\n");
  tree.Element(source, TAG_LI);
  tree.Text(source, u" ");
  ::Run* dt = tree.Element(source, TAG_DT);
  tree.Element(source, TAG_DD);
  tree.Element(source, TAG_P);
  ::Run* cached = tree.Factory().CreateElement(TAG_OL, nullptr, nullptr);
  ::Run* cache = cached;

  // The list passed in is used for the first group and the pointer is cleared, as the tree holds
  // that list now. The second group needs another family and gets a DL of its own.
  EXPECT_TRUE(WrapLooseListItems(rules, tree.Factory(), source, &cache));
  EXPECT_EQ(cache, nullptr);
  ::Run* first = source->FirstChildRaw();
  ASSERT_EQ(first, cached);
  ASSERT_NE(first->FirstChildRaw(), nullptr);
  EXPECT_EQ(first->FirstChildRaw()->tag, TAG_LI);
  // The line break between the two items moves into the list with them; only the space behind the
  // last one stays out.
  EXPECT_EQ(first->LastChildRaw()->tag, TAG_LI);
  ::Run* blank = first->NextRaw();
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->IsText()) << "blank text after the last item stays outside";
  ::Run* dl = blank->NextRaw();
  ASSERT_NE(dl, nullptr);
  EXPECT_EQ(dl->tag, TAG_DL);
  EXPECT_EQ(dl->FirstChildRaw(), dt);
  EXPECT_EQ(dl->LastChildRaw()->tag, TAG_DD);
  EXPECT_EQ(dl->NextRaw()->tag, TAG_P);
  // A second pass finds no loose item and reports no change. It also shows that the cache may be
  // null.
  EXPECT_FALSE(WrapLooseListItems(rules, tree.Factory(), source, nullptr));
}

TEST_F(SpliceHelpersTest, WhitespaceAfterBlockTagsIsTrimmedOutsidePre) {
  ::Run* source = tree.Top();
  ::Run* p = tree.Element(source, TAG_P);
  ::Run* afterStart = tree.Text(p, u"\n  text");
  ::Run* afterEnd = tree.Text(source, u"\n ");
  ::Run* pre = tree.Element(source, TAG_PRE);
  ::Run* inPre = tree.Text(pre, u"\n  kept");
  ::Run* b = tree.Element(source, TAG_B);
  ::Run* inInline = tree.Text(b, u" kept");
  RunRange working;
  working.Set(source, kOffsetInsideStart, source, kOffsetInsideEnd, 2);
  RunRange result;
  // Offset 5 lies between the e and the x of the first text, and the end lies inside a text that
  // will vanish altogether.
  result.Set(afterStart, 5, afterEnd, 1, 2);

  EXPECT_EQ(TrimBlockWhitespace(rules, tree.Factory(), working, result), 1);
  EXPECT_EQ(Chars(afterStart), u"text");
  // Three leading blanks are cut, so the start moves from 5 to 5 - 3 = 2 and still stands before
  // the x.
  EXPECT_EQ(result.start, (RunPos{afterStart, 2}));
  EXPECT_EQ(p->NextRaw(), pre) << "blank text after the end tag is gone";
  // The text that held the end is gone, so the end moves to just before the element that followed
  // it.
  EXPECT_EQ(result.end, (RunPos{pre, kOffsetBefore}));
  EXPECT_EQ(Chars(inPre), u"\n  kept");
  EXPECT_EQ(Chars(inInline), u" kept");
}

TEST_F(SpliceHelpersTest, ElementMadeAtPositionSplitsWhatCannotHoldIt) {
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* b = tree.Element(p, TAG_B);
  ::Run* text = tree.Text(b, u"abcd");
  TagNestingState state(&rules);
  ::Run* table = tree.Factory().CreateElement(TAG_TABLE, nullptr, nullptr);
  // Between the b and the c. The table fits neither in the B nor in the P, so both have to be
  // split there.
  RunRange at(RunPos{text, 2}, RunPos{text, 2}, 2);

  MakeElementAtPos maker;
  maker.Prepare(&tree.Factory(), &state, at, table, FALSE, true, 1252);
  ASSERT_TRUE(maker.IsReady());
  EXPECT_EQ(maker.SplitCount(), 2);
  // The range reported before anything is done must already cover the whole paragraph, as all of
  // it is touched by the split.
  EXPECT_EQ(maker.AffectedRange(), (RunRange(RunPos{p, kOffsetBefore}, RunPos{p, kOffsetAfter}, 2)));
  ASSERT_TRUE(maker.Perform());
  ASSERT_EQ(table->parent, body);
  EXPECT_EQ(table->PrevRaw(), p);
  ASSERT_NE(table->NextRaw(), nullptr);
  EXPECT_EQ(table->NextRaw()->tag, TAG_P);
  EXPECT_EQ(Chars(text), u"ab");
  // The result starts right behind the table, at the paragraph holding the second half.
  EXPECT_EQ(maker.ResultRange().start, (RunPos{table->NextRaw(), kOffsetBefore}));

  ::Run* bold = tree.Factory().CreateElement(TAG_B, nullptr, nullptr);
  ::Run* second = tree.Text(tree.Element(body, TAG_P), u"xy");
  maker.Prepare(&tree.Factory(), &state, RunRange(RunPos{second, 1}, RunPos{second, 1}, 2), bold, FALSE, false, 1252);
  ASSERT_TRUE(maker.IsReady());
  // A B may stand in a paragraph, so no element is split, only the text around the caret.
  EXPECT_EQ(maker.SplitCount(), 0);
  EXPECT_EQ(maker.AffectedRange().end, (RunPos{second, kOffsetAfter}));
  ASSERT_TRUE(maker.Perform());
  EXPECT_EQ(maker.ResultRange().start, (RunPos{bold, kOffsetInsideStart}));

  ::Run* cell = tree.Factory().CreateElement(TAG_TD, nullptr, nullptr);
  // Splitting does not help here, since no ancestor can hold a TD. The maker must say so before
  // the tree is touched.
  maker.Prepare(&tree.Factory(), &state, RunRange(RunPos{second, 1}, RunPos{second, 1}, 2), cell, FALSE, false, 1252);
  EXPECT_FALSE(maker.IsReady());
  EXPECT_FALSE(maker.Perform());
  // The cell was refused and never entered the tree, so the test still owns it.
  tree.Factory().Free(cell);
}

TEST_F(SpliceHelpersTest, NestingBreakIsWhereContentStopsFitting) {
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* text = tree.Text(p, u"abc");
  ::Run* b = tree.Element(p, TAG_B);
  tree.Text(b, u"bold");
  ::Run* nextP = tree.Element(body, TAG_P);
  tree.Text(nextP, u"next");
  RunPos found;
  EXPECT_FALSE(FindNestingBreak(rules, RunPos{text, 1}, &found)) << "everything fits where it stands";

  ::Run* row = tree.Element(tree.Element(body, TAG_DIV), TAG_TR);
  // The search now runs on past the bold text and the next paragraph to the row, which a DIV
  // cannot hold. The break is given as the place in front of it, the inner start of the DIV.
  EXPECT_TRUE(FindNestingBreak(rules, RunPos{text, 1}, &found));
  EXPECT_EQ(found.run, row->parent);
  EXPECT_EQ(found.offset, kOffsetInsideStart);
}

}  // namespace
