/*
 * Runs the range helpers over small hand-built trees and compares their answers with exact runs
 * and positions, so a test pins which of several neighbouring places a helper picks. Each test
 * grows its runs under the fixture's BODY and passes positions in them to the helpers. The fixture
 * also keeps a copy of the global neighbour hooks, since one test replaces some of them. Several
 * tests go on changing the same tree between checks, so the order of their statements matters.
 */
#include "engine/model/positions/range_utilities.h"

#include <gtest/gtest.h>

#include <string_view>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/history/text_insertion.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

class RangeUtilitiesTest : public ::testing::Test {
 protected:
  RangeUtilitiesTest() : saved(GetModelNeighbours()), rules(WritingTagRules()) {
    top = tree.Top();
    body = tree.Element(top, TAG_BODY);
  }
  // Puts the global hooks back even when an ASSERT has left the test body early; otherwise lambdas
  // set in one test would go on answering in later tests of the same process.
  ~RangeUtilitiesTest() override { GetModelNeighbours() = saved; }

  TestTree tree;
  ModelNeighbours saved;
  const HTMLTagRules& rules;
  ::Run* top;
  ::Run* body;
};

TEST_F(RangeUtilitiesTest, TighteningOverBlankText) {
  // BODY: "  " [P: " x y "] "  "
  ::Run* lead = tree.Text(body, u"  ");
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* text = tree.Text(p, u" x y ");
  ::Run* trail = tree.Text(body, u"  ");
  struct Case {
    RunPos start;
    RunPos end;
    bool tightened;
    RunPos newStart;
    RunPos newEnd;
  };
  // Blanks are passed over outward as well as inward. In " x y " offsets 1 to 4 leave only blanks
  // outside, so the ends move out to P's inside start and end. Offsets 1 to 3 leave the y outside,
  // and then the start stays too, although it could have moved: both ends move or neither does.
  // The last row shows the ends settling on different levels, before P and inside its end.
  const Case cases[] = {
      {At(lead, 0), At(trail, 2), true, At(p, kOffsetBefore), At(p, kOffsetAfter)},
      {At(text, 1), At(text, 4), true, At(p, kOffsetInsideStart), At(p, kOffsetInsideEnd)},
      {At(text, 1), At(text, 3), false, At(text, 1), At(text, 3)},
      {At(text, 3), At(trail, 0), false, At(text, 3), At(trail, 0)},
      {At(text, 0), At(trail, 1), true, At(p, kOffsetInsideStart), At(p, kOffsetAfter)},
      {At(lead, 2), At(text, 5), true, At(p, kOffsetBefore), At(p, kOffsetInsideEnd)},
  };
  for (const Case& c : cases) {
    // The helper rewrites both arguments in place, so each case works on copies and the table
    // keeps its original offsets for the failure message.
    RunPos start = c.start;
    RunPos end = c.end;
    EXPECT_EQ(TightenRunRange(start, end), c.tightened) << c.start.offset << "-" << c.end.offset;
    EXPECT_EQ(start, c.newStart);
    EXPECT_EQ(end, c.newEnd);
  }
}

TEST_F(RangeUtilitiesTest, SelectedElement) {
  // BODY: [P: "ab" IMG "cd"] [TABLE: [TR: [TD: "cell"]]] [P: [OBJECT: "o"]]
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* ab = tree.Text(p, u"ab");
  ::Run* img = tree.EmptyTag(p, TAG_IMG);
  ::Run* cd = tree.Text(p, u"cd");
  ::Run* table = tree.Element(body, TAG_TABLE);
  ::Run* td = tree.Element(tree.Element(table, TAG_TR), TAG_TD);
  ::Run* cell = tree.Text(td, u"cell");
  ::Run* p2 = tree.Element(body, TAG_P);
  ::Run* object = tree.ObjectElement(p2, TAG_OBJECT);
  ::Run* inObject = tree.Text(object, u"o");
  struct Case {
    const char* name;
    RunRange range;
    ::Run* expected;
  };
  // An IMG counts as selected when the range runs from the end of the text before it (ab, 2) to
  // the start of the text after it (cd, 0). Otherwise the answer is the nearest element around
  // both ends: ab to cd gives P, ab to cell gives BODY. An OBJECT is passed over for the P around
  // it. A range around BODY, directly below the top run, gives null, while one around TABLE gives
  // the TABLE.
  const Case cases[] = {
      {"a whole IMG", RunRange(At(ab, 2), At(cd, 0), 2), img},
      {"a caret in a TD", RunRange(At(cell, 2), At(cell, 2), 2), td},
      {"text of one P", RunRange(At(ab, 1), At(cd, 1), 2), p},
      {"across a P and a TD", RunRange(At(ab, 1), At(cell, 1), 2), body},
      {"from a TD back out to its P's level", RunRange(At(cell, 1), At(p2, kOffsetBefore), 2), body},
      {"inside an object element", RunRange(At(inObject, 0), At(inObject, 1), 2), p2},
      {"the whole TABLE", RunRange(At(table, kOffsetBefore), At(table, kOffsetAfter), 2), table},
      {"no range", RunRange(At(ab, 1), At(ab, 1), 0), nullptr},
      {"the top run", RunRange(At(body, kOffsetBefore), At(body, kOffsetAfter), 2), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(GetSelectedElement(c.range), c.expected) << c.name;
}

TEST_F(RangeUtilitiesTest, ExpandingToBlocks) {
  ::Run* ul = tree.Element(body, TAG_UL);
  ::Run* items[3];
  ::Run* texts[3];
  // Each text sits in a B inside its LI, so an expanded end has to climb past an inline element
  // before it reaches a block.
  for (int i = 0; i < 3; ++i) {
    items[i] = tree.Element(ul, TAG_LI);
    texts[i] = tree.Text(tree.Element(items[i], TAG_B), u"item");
  }
  RunRange out;
  // Both ends lie in items of one list, so they widen to whole LI elements and the UL stays
  // outside the result.
  ASSERT_TRUE(ExpandToBlocks(RunRange(At(texts[0], 2), At(texts[2], 1), 2), &out));
  EXPECT_EQ(out, RunRange(At(items[0], kOffsetBefore), At(items[2], kOffsetAfter), 2));

  ::Run* after = tree.Element(body, TAG_P);
  ::Run* afterText = tree.Text(after, u"p");
  // With the end now in a P beside the list, an LI is no longer on the same level as the other
  // block, so the start rises to the UL.
  ASSERT_TRUE(ExpandToBlocks(RunRange(At(texts[1], 0), At(afterText, 1), 2), &out));
  EXPECT_EQ(out, RunRange(At(ul, kOffsetBefore), At(after, kOffsetAfter), 2));
  // The start lies behind the end here. Each end still widens by its own role, the start to the
  // front of its P and the end to the back of the UL, and the two are not swapped into tree order.
  ASSERT_TRUE(ExpandToBlocks(RunRange(At(afterText, 0), At(texts[1], 1), 2), &out));
  EXPECT_EQ(out, RunRange(At(after, kOffsetBefore), At(ul, kOffsetAfter), 2));

  ::Run* loose = tree.Text(top, u"outside");
  // This text hangs from the top run and not from BODY, and a range starting there is refused.
  EXPECT_FALSE(ExpandToBlocks(RunRange(At(loose, 0), At(afterText, 1), 2), &out));
}

TEST_F(RangeUtilitiesTest, WhatARangeContains) {
  // BODY: [P: [B: " "] "t" [A name: "n"] [DIV: [FORM: "f"]] BR]
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* b = tree.Element(p, TAG_B);
  tree.Text(b, u" ");
  ::Run* t = tree.Text(p, u"t");
  ::Run* anchor = tree.Element(p, TAG_A);
  anchor->attrs.SetStringValue(ATTR_NAME, u"n");
  tree.Text(anchor, u"n");
  ::Run* div = tree.Element(p, TAG_DIV);
  ::Run* form = tree.Element(div, TAG_FORM);
  tree.Text(form, u"f");
  ::Run* br = tree.EmptyTag(p, TAG_BR);

  RunRange onlyB;
  onlyB.SetRunSpan(b, b);
  // Neither the B nor the blank inside it counts as content.
  EXPECT_FALSE(onlyB.HasNonFormattingContent(rules, nullptr));
  EXPECT_TRUE(onlyB.IsInlineOnly());
  EXPECT_TRUE(RangeHoldsOnlyInlineText(onlyB, rules));
  // The BR goes into the B that onlyB already spans, so the same range changes both answers
  // without being set again.
  tree.EmptyTag(b, TAG_BR);
  EXPECT_TRUE(onlyB.HasNonFormattingContent(rules, nullptr));
  EXPECT_FALSE(RangeHoldsOnlyInlineText(onlyB, rules)) << "a break is no text";
  RunRange namedAnchor;
  namedAnchor.SetRunSpan(anchor, anchor);
  EXPECT_TRUE(namedAnchor.HasNonFormattingContent(rules, nullptr));
  EXPECT_TRUE(RangeHoldsOnlyInlineText(namedAnchor, rules)) << "a link is of the inline group";
  // Offset 1 is the end of the one-character text, so this range covers no character at all.
  RunRange blankText(At(t, 1), At(t, 1), 2);
  EXPECT_FALSE(blankText.HasNonFormattingContent(rules, nullptr));
  // Ending just before the FORM, the range takes in the DIV's opening but nothing within the FORM.
  // The DIV alone is no content until the hook below reports it as relatively positioned.
  RunRange divOnly(At(div, kOffsetBefore), At(form, kOffsetBefore), 2);
  EXPECT_FALSE(divOnly.HasNonFormattingContent(rules, nullptr));
  GetModelNeighbours().isRunRelativelyPositioned = [](StyleLookupTable*, ::Run* run) { return run->tag == TAG_DIV; };
  EXPECT_TRUE(divOnly.HasNonFormattingContent(rules, nullptr));

  bool hasForm = false;
  RunRange all(At(p, kOffsetInsideStart), At(p, kOffsetInsideEnd), 2);
  EXPECT_TRUE(ContainsListedTag(all, rules, &hasForm));
  EXPECT_TRUE(hasForm);
  EXPECT_TRUE(ContainsListedTag(p, rules, &hasForm));
  // hasForm is still true from the call before, so this shows that the helper also writes false
  // and does not merely raise the flag.
  EXPECT_FALSE(ContainsListedTag(b, rules, &hasForm));
  EXPECT_FALSE(hasForm);
  EXPECT_FALSE(all.IsInlineOnly());
  EXPECT_FALSE(RangeHoldsOnlyInlineText(all, rules));
  EXPECT_FALSE(ContainsListedTagWithThirdPartySpec(all, rules));
  // The only P is the one around the range, which begins at its inside start. A true answer
  // therefore shows that the enclosing element's tag is looked at too.
  GetModelNeighbours().hasThirdPartyTagSpec = [](int tag) { return tag == TAG_P; };
  EXPECT_TRUE(ContainsListedTagWithThirdPartySpec(all, rules));

  RunPos first;
  // The blank in B is skipped, and the walk stops at the BR that was added to B above.
  // kWalkStopped means that content was found, kWalkReachedEnd that the range held none.
  EXPECT_EQ(RunRange(At(b, kOffsetBefore), At(br, kOffsetAfter), 2).FirstContentPos(&first, rules), kWalkStopped);
  EXPECT_EQ(first, At(b->GetLastChild(), kOffsetBefore));  // the BR inside B
  EXPECT_EQ(RunRange(At(t, 0), At(br, kOffsetAfter), 2).FirstContentPos(&first, rules), kWalkStopped);
  EXPECT_EQ(first, At(t, 0));
  // Nothing lies between the end of "t" and the inside start of the A. first still held offset 0
  // from the previous call, so the check below proves that a walk without a find writes the
  // range's start.
  EXPECT_EQ(RunRange(At(t, 1), At(anchor, kOffsetInsideStart), 2).FirstContentPos(&first, rules), kWalkReachedEnd);
  EXPECT_EQ(first, At(t, 1));
}

TEST_F(RangeUtilitiesTest, EmptyContainersAndParagraphs) {
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* span = tree.Element(p, TAG_SPAN);
  tree.Text(span, u"  ");
  EXPECT_TRUE(p->HasNoContent(rules));
  EXPECT_TRUE(IsParagraphLikeElement(p));
  EXPECT_FALSE(IsEmptyParagraph(p));  // a SPAN is content to an empty-container test
  ::Run* blank = tree.Element(body, TAG_H1);
  tree.Text(blank, u" ");
  EXPECT_TRUE(IsEmptyParagraph(blank));
  // The content is still one blank; the attribute alone keeps the H1 from counting as an empty
  // paragraph.
  blank->internalAttrs.SetString(ATTR_PARA_COLLAPSIBLE, u"1");
  EXPECT_FALSE(IsEmptyParagraph(blank));
  // The IMG lies two levels below the P, so the content test has to look into nested elements.
  tree.EmptyTag(span, TAG_IMG);
  EXPECT_FALSE(p->HasNoContent(rules));

  ::Run* td = tree.Element(body, TAG_TD);
  ::Run* font = tree.Element(td, TAG_FONT);
  // A FONT is paragraph-like by its place, not by its tag: directly in a TD it qualifies, within a
  // P it does not.
  EXPECT_TRUE(IsParagraphLikeElement(font));
  EXPECT_FALSE(IsParagraphLikeElement(tree.Element(p, TAG_FONT)));
  EXPECT_TRUE(IsInlineTag(TAG_FONT));
  EXPECT_FALSE(IsInlineTag(TAG_P));
  EXPECT_TRUE(IsParagraphTag(TAG_CAPTION));
}

TEST_F(RangeUtilitiesTest, MergeableFonts) {
  ::Run* before = tree.Element(body, TAG_FONT);
  before->attrs.SetStringValue(ATTR_FACE, u"Arial");
  ::Run* b = tree.Element(body, TAG_B);
  ::Run* font = tree.Element(b, TAG_FONT);
  font->attrs.SetStringValue(ATTR_FACE, u"Arial");
  tree.Text(font, u"x");
  // The two FONT elements are not siblings. The match is found across the B, which is possible
  // while the FONT is that B's only child.
  EXPECT_EQ(FindMergeableFont(font), before);
  font->attrs.SetStringValue(ATTR_FACE, u"Tahoma");
  EXPECT_EQ(FindMergeableFont(font), nullptr);
  // Equal faces again, so that the second child added next is the only thing left that can prevent
  // the merge.
  font->attrs.SetStringValue(ATTR_FACE, u"Arial");
  tree.Text(b, u"second child");
  EXPECT_EQ(FindMergeableFont(font), nullptr);
  EXPECT_EQ(FindMergeableFont(b), nullptr);
}

TEST_F(RangeUtilitiesTest, WordBounds) {
  // BODY: "say don't" [B: "go"] "ne, now" IMG "x"
  ::Run* say = tree.Text(body, u"say don't");
  ::Run* b = tree.Element(body, TAG_B);
  ::Run* go = tree.Text(b, u"go");
  ::Run* ne = tree.Text(body, u"ne, now");
  tree.EmptyTag(body, TAG_IMG);
  ::Run* x = tree.Text(body, u"x");
  const RunPos limitStart = At(body, kOffsetInsideStart);
  const RunPos limitEnd = At(body, kOffsetInsideEnd);
  struct Case {
    const char* name;
    RunPos pos;
    bool stopAtElements;
    RunPos start;
    RunPos end;
  };
  // In "say don't" the d is at 4, and no blank or punctuation comes before the comma at offset 2
  // of "ne, now", so "don't", "go" and "ne" form one word from (say, 4) to (ne, 2). The blank at 3
  // ends "say" there. From "now" the word ends at offset 7 before the IMG when elements stop it,
  // and otherwise runs on to the end of "x".
  const Case cases[] = {
      {"an apostrophe stays inside the word", At(say, 5), true, At(say, 4), At(ne, 2)},
      {"the word runs on through an inline element", At(say, 8), true, At(say, 4), At(ne, 2)},
      {"backward into the first run", At(go, 1), true, At(say, 4), At(ne, 2)},
      {"punctuation is its own word", At(ne, 2), true, At(ne, 2), At(ne, 3)},
      {"a blank after the position ends the word there", At(say, 3), true, At(say, 0), At(say, 3)},
      {"a blank before the position starts it there", At(say, 4), true, At(say, 4), At(ne, 2)},
      {"an empty tag stops the word", At(ne, 5), true, At(ne, 4), At(ne, 7)},
      {"only text counts without stopping", At(ne, 5), false, At(ne, 4), At(x, 1)},
  };
  for (const Case& c : cases) {
    RunPos start;
    RunPos end;
    FindWordBounds(limitStart, limitEnd, c.pos, &start, &end, c.stopAtElements);
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
  RunPos start;
  RunPos end;
  // The word would run from 4 into the following runs, but both answers are cut off at the given
  // limits.
  FindWordBounds(At(say, 5), At(say, 7), At(say, 6), &start, &end, true);
  EXPECT_EQ(start, At(say, 5));
  EXPECT_EQ(end, At(say, 7));

  ::Run* alone = tree.Text(tree.Element(body, TAG_P), u"it's done");
  // An end limit of -1 stands for the end of the text. The answers still carry real offsets: 4 at
  // the blank, and 9, the text's length, in the second call.
  FindWordBounds(At(alone, 0), At(alone, -1), At(alone, 1), &start, &end, true);
  EXPECT_EQ(start, At(alone, 0));
  EXPECT_EQ(end, At(alone, 4));
  FindWordBounds(At(alone, 0), At(alone, -1), At(alone, 7), &start, &end, false);
  EXPECT_EQ(start, At(alone, 5));
  EXPECT_EQ(end, At(alone, 9));
}

TEST_F(RangeUtilitiesTest, StyleTargets) {
  // BODY: [TABLE: [TR: [TD: "cell"]]] [P: [B: "bold"]] [P: [SPAN class: "c"] "tail"]
  ::Run* td = tree.Element(tree.Element(tree.Element(body, TAG_TABLE), TAG_TR), TAG_TD);
  ::Run* cell = tree.Text(td, u"cell");
  ::Run* p = tree.Element(body, TAG_P);
  ::Run* b = tree.Element(p, TAG_B);
  ::Run* bold = tree.Text(b, u"bold");
  ::Run* p2 = tree.Element(body, TAG_P);
  ::Run* span = tree.Element(p2, TAG_SPAN);
  span->attrs.SetStringValue(ATTR_CLASS, u"c");
  ::Run* c = tree.Text(span, u"c");
  tree.Text(p2, u"tail");

  RunRange out;
  const RunRange caret(At(cell, 2), At(cell, 2), 2);
  // An answer of 0 means that no element was chosen; out then holds the range as it was given.
  EXPECT_EQ(GetStyleTargetRange(caret, &out, rules, false), 0);
  EXPECT_EQ(out, caret);

  const RunRange wholeBold(At(bold, 0), At(bold, 4), 2);
  // The B is all that P holds, so covering its whole text selects the P and not just the B.
  EXPECT_EQ(GetStyleTargetRange(wholeBold, &out, rules, false), 1);
  EXPECT_EQ(out, RunRange(At(p, kOffsetBefore), At(p, kOffsetAfter), 2));

  const RunRange classed(At(c, 0), At(c, 1), 2);
  // Here "tail" follows the SPAN within the P, so the climb ends at the SPAN.
  EXPECT_EQ(GetStyleTargetRange(classed, &out, rules, false), 1);
  EXPECT_EQ(out, RunRange(At(span, kOffsetBefore), At(span, kOffsetAfter), 2));

  // A cell's whole content is taken as it is.
  const RunRange cellInside(At(cell, 0), At(cell, 4), 2);
  EXPECT_EQ(GetStyleTargetRange(cellInside, &out, rules, false), 0);
  EXPECT_EQ(out, cellInside);

  const RunRange partial(At(bold, 1), At(bold, 2), 2);
  EXPECT_EQ(GetStyleTargetRange(partial, &out, rules, false), 0);
  EXPECT_EQ(out, partial);

  ::Run* emptyTd = tree.Element(td->parent, TAG_TD);
  const RunRange emptyInside(At(emptyTd, kOffsetInsideStart), At(emptyTd, kOffsetInsideEnd), 2);
  EXPECT_EQ(GetStyleTargetRange(emptyInside, &out, rules, false), 0);
}

TEST_F(RangeUtilitiesTest, ContentReplacedByText) {
  ::Run* p = tree.Element(body, TAG_P);
  tree.Text(p, u"old");
  tree.EmptyTag(p, TAG_BR);
  // The text and the BR both give way to one new text run, in which the CR LF pair and the lone CR
  // each become a single LF.
  ReplaceContentWithText(p, CString(u"one\r\ntwo\rthree"), 1252, &tree.Factory());
  ASSERT_NE(p->FirstChildRaw(), nullptr);
  EXPECT_EQ(p->FirstChildRaw(), p->LastChildRaw());
  EXPECT_EQ(Chars(p->FirstChildRaw()), u"one\ntwo\nthree");
  // Empty text leaves the P without a child, not with an empty text run.
  ReplaceContentWithText(p, CString(), 1252, &tree.Factory());
  EXPECT_EQ(p->FirstChildRaw(), nullptr);

  CString lines(u"a\r\r\nb\n");
  // Only the CR LF pair is counted, the one that shortens the text from six characters to five.
  // The lone CR is replaced in place and the last LF stays as it is.
  EXPECT_EQ(NormalizeLineEndingsCounted(lines), 1);
  EXPECT_EQ(lines.View(), u"a\n\nb\n");
}

}  // namespace
