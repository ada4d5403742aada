/*
 * Checks offset resolution, canonical forms, single steps, ancestor lookups and blank skipping on
 * one small tree that is built anew for each test. Expected positions are compared by exact run
 * and offset, so two names of the same place are unequal unless both were normalized. Tests add
 * further runs where the tree lacks a case, and free those made without a parent.
 */
#include "engine/model/positions/run_pos.h"

#include <gtest/gtest.h>

#include "engine/model/documents/model_neighbours.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/id_list.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run_test_tree.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

// li2 stays empty for the childless cases, and blank closes p with two spaces for the skipping
// tests.
class RunPosTest : public ::testing::Test {
 protected:
  // top: [P: "one " B["two"] "  "] [DIV: [UL: LI "a" | LI (empty)]] HR
  RunPosTest() {
    top = tree.Top();
    p = tree.Element(top, TAG_P);
    one = tree.Text(p, u"one ");
    b = tree.Element(p, TAG_B);
    two = tree.Text(b, u"two");
    blank = tree.Text(p, u"  ");
    div = tree.Element(top, TAG_DIV);
    ul = tree.Element(div, TAG_UL);
    li1 = tree.Element(ul, TAG_LI);
    a = tree.Text(li1, u"a");
    li2 = tree.Element(ul, TAG_LI);
    hr = tree.EmptyTag(top, TAG_HR);
  }

  TestTree tree;
  ::Run *top, *p, *one, *b, *two, *blank, *div, *ul, *li1, *a, *li2, *hr;
};

TEST_F(RunPosTest, EffectiveAndForwardOffsetsResolveEndForms) {
  struct Case {
    RunPos pos;
    int effective;
    int forward;
  };
  ::Run* empty = tree.Text(li2, u"");
  // While li2 holds the empty text it has a child, so its inside-end form stays as it is. The
  // empty text itself keeps -1 as its effective end, and its 0 becomes -1 going forward because 0
  // is also its length.
  const Case cases[] = {
      {At(two, -1), 3, -1},
      {At(two, 3), 3, -1},
      {At(two, 1), 1, 1},
      {At(empty, -1), -1, -1},
      {At(empty, 0), 0, -1},
      {At(li2, kOffsetInsideEnd), kOffsetInsideEnd, kOffsetInsideEnd},
      {At(b, kOffsetInsideStart), kOffsetInsideStart, kOffsetInsideStart},
      {At(hr, 0), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pos.EffectiveOffset(), c.effective) << static_cast<int>(c.pos.run->kind) << "," << c.pos.offset;
    EXPECT_EQ(c.pos.ForwardOffset(), c.forward) << static_cast<int>(c.pos.run->kind) << "," << c.pos.offset;
  }
  // Freed here because the next checks need li2 without children: its 0x7fffffff then resolves to
  // 1, and its 1 to 0x7fffffff going forward.
  tree.Factory().Free(empty);
  // An element without visible children.
  EXPECT_EQ(At(li2, kOffsetInsideEnd).EffectiveOffset(), kOffsetInsideStart);
  EXPECT_EQ(At(li2, kOffsetInsideStart).ForwardOffset(), kOffsetInsideEnd);
  RunPos inEmpty = At(li2, kOffsetInsideEnd);
  inEmpty.Normalize();
  EXPECT_EQ(inEmpty, At(li2, kOffsetInsideStart));
}

TEST_F(RunPosTest, DirectiveEndBecomesAfterGoingForward) {
  ::Run* comment = tree.Directive(li2, u"<!-- x -->");
  // The markup has ten characters, so offset 10 is its end and becomes -1, while 4 lies within it
  // and stays.
  EXPECT_EQ(At(comment, 10).ForwardOffset(), kOffsetAfter);
  EXPECT_EQ(At(comment, 4).ForwardOffset(), 4);
}

TEST_F(RunPosTest, NormalizeLeansBackwardOntoThePreviousRun) {
  struct Case {
    RunPos from;
    RunPos to;
  };
  // Normalizing stops at the after form of a container: (ul, 0x7fffffff) becomes (li2, -1) and
  // does not go on into li2.
  const Case cases[] = {
      {At(b, kOffsetBefore), At(one, 4)},              // text before: its length
      {At(blank, 0), At(b, kOffsetAfter)},             // not text before: after it
      {At(two, 0), At(b, kOffsetInsideStart)},         // first child: inside the start
      {At(p, kOffsetInsideEnd), At(blank, 2)},         // inside the end: the last child
      {At(div, kOffsetBefore), At(p, kOffsetAfter)},   // before a container
      {At(hr, kOffsetBefore), At(div, kOffsetAfter)},  // before a leaf
      {At(two, -1), At(two, 3)},
      {At(ul, kOffsetInsideEnd), At(li2, kOffsetAfter)},
  };
  for (const Case& c : cases) {
    RunPos pos = c.from;
    pos.Normalize();
    EXPECT_EQ(pos, c.to) << static_cast<int>(c.from.run->kind) << "," << c.from.offset;
  }
}

TEST_F(RunPosTest, NormalizeForwardLeansOntoTheNextRun) {
  struct Case {
    RunPos from;
    RunPos to;
  };
  // A text's length first becomes -1 and then the next sibling's 0, as with (one, 4). Without a
  // next sibling the parent's inside end is taken, so (two, 3) ends in b and (hr, -1) in top.
  const Case cases[] = {
      {At(one, 4), At(b, kOffsetBefore)},
      {At(one, -1), At(b, kOffsetBefore)},
      {At(b, kOffsetInsideStart), At(two, 0)},
      {At(two, 3), At(b, kOffsetInsideEnd)},
      {At(p, kOffsetAfter), At(div, kOffsetBefore)},
      {At(li2, kOffsetInsideStart), At(li2, kOffsetInsideEnd)},
      {At(hr, kOffsetAfter), At(top, kOffsetInsideEnd)},
  };
  for (const Case& c : cases) {
    RunPos pos = c.from;
    pos.NormalizeForward();
    EXPECT_EQ(pos, c.to) << static_cast<int>(c.from.run->kind) << "," << c.from.offset;
  }
  // (b, 0) and (one, -1) both normalize to (one, 4). Offset 3 is still in front of the trailing
  // space and so is another place.
  EXPECT_TRUE(RunPos::SameNormalized(At(b, kOffsetBefore), At(one, -1)));
  EXPECT_FALSE(RunPos::SameNormalized(At(b, kOffsetBefore), At(one, 3)));
}

// The root has neither sibling nor parent, so the step helpers hand back the form they were given
// and the normalizing loop ends.
TEST_F(RunPosTest, ARunWithoutParentKeepsItsOwnForms) {
  RunPos before = At(top, kOffsetBefore);
  before.Normalize();
  EXPECT_EQ(before, At(top, kOffsetBefore));
  RunPos after = At(top, kOffsetAfter);
  after.NormalizeForward();
  EXPECT_EQ(after, At(top, kOffsetAfter));
}

TEST_F(RunPosTest, MovingStepsOverWholeRuns) {
  RunPos pos = At(p, kOffsetBefore);
  pos.MoveForward();
  EXPECT_EQ(pos, At(one, 0));
  // The offset within a text makes no difference to a step: from 2 it still lands on b, past the
  // remaining characters.
  pos.SetOffset(2);
  pos.MoveForward();
  EXPECT_EQ(pos, At(b, kOffsetBefore));
  // In a childless container a step only turns 1 into 0x7fffffff; it takes another step to leave
  // it.
  pos.Set(li2, kOffsetInsideStart);
  pos.MoveForward();
  EXPECT_EQ(pos, At(li2, kOffsetInsideEnd));
  pos.Set(blank, 1);
  pos.MoveForward();
  EXPECT_EQ(pos, At(p, kOffsetInsideEnd));

  // The last child is entered at -1 even when it is text, because MoveBackward does not resolve
  // the end to a length as SetBeforeRun does.
  pos.Set(p, kOffsetAfter);
  pos.MoveBackward();
  EXPECT_EQ(pos, At(blank, kOffsetAfter));
  pos.MoveBackward();
  EXPECT_EQ(pos, At(b, kOffsetAfter));
  pos.Set(li2, kOffsetInsideEnd);
  pos.MoveBackward();
  EXPECT_EQ(pos, At(li2, kOffsetInsideStart));
  pos.Set(one, 3);
  pos.MoveBackward();
  EXPECT_EQ(pos, At(p, kOffsetInsideStart));
}

TEST_F(RunPosTest, ReplacementSplitAndRemovalMovePositions) {
  // The end form follows the replacement with its offset kept, while the before form stays on the
  // old run. Given b as its own replacement, (b, 0) moves to the end of the text before it, (one,
  // 4).
  RunPos end = At(b, kOffsetAfter);
  end.MoveToReplacement(b, div);
  EXPECT_EQ(end, At(div, kOffsetAfter));
  RunPos before = At(b, kOffsetBefore);
  before.MoveToReplacement(b, div);
  EXPECT_EQ(before, At(b, kOffsetBefore));
  before.MoveToReplacement(b, b);
  EXPECT_EQ(before, At(one, 4));

  ::Run* tail = tree.Text(nullptr, u"xyz");
  struct Case {
    int offset;
    bool inclusive;
    RunPos to;
  };
  // Offset 2 lies exactly on the split, so inclusive decides which side it belongs to. Offset 3
  // becomes 3 - 2 = 1 in the tail, and -1 moves along as the end of the whole text.
  const Case cases[] = {
      {1, false, At(one, 1)},  {2, false, At(one, 2)},    {2, true, At(tail, 0)},
      {3, false, At(tail, 1)}, {-1, false, At(tail, -1)},
  };
  for (const Case& c : cases) {
    RunPos pos = At(one, c.offset);
    pos.AdjustForSplit(one, tail, 2, c.inclusive);
    EXPECT_EQ(pos, c.to) << c.offset << " " << c.inclusive;
  }
  RunPos untouched = At(one, 3);
  untouched.AdjustForSplit(one, nullptr, 2, false);
  EXPECT_EQ(untouched, At(one, 3));
  tree.Factory().Free(tail);

  // The ends move apart, start to the length of the text before b and end to the start of the text
  // after it, so neither is left on the run to be removed.
  RunRange range(At(b, 0), At(b, -1), 2);
  range.MoveOffRun(b);
  EXPECT_EQ(range.start, At(one, 4));
  EXPECT_EQ(range.end, At(blank, 0));
}

TEST_F(RunPosTest, ContainersAndEnclosingElements) {
  // Offset 1 lies inside b, but offset 0 lies beside it, so there the container is p.
  EXPECT_EQ(At(b, kOffsetInsideStart).GetContainer(), b);
  EXPECT_EQ(At(b, kOffsetBefore).GetContainer(), p);
  EXPECT_EQ(At(two, 1).GetTopContainer(), top);
  EXPECT_EQ(At(top, kOffsetBefore).GetTopContainer(), top);
  ::Run* loose = tree.Text(nullptr, u"x");
  EXPECT_EQ(At(loose, 0).GetTopContainer(), nullptr);
  tree.Factory().Free(loose);

  // The container b itself counts as 1, which makes p 2 and top 3; 0 is left to mean not above.
  EXPECT_EQ(At(two, 1).IsWithin(b), 1);
  EXPECT_EQ(At(two, 1).IsWithin(p), 2);
  EXPECT_EQ(At(two, 1).IsWithin(top), 3);
  EXPECT_EQ(At(two, 1).IsWithin(div), 0);
  EXPECT_EQ(At(a, 0).GetEnclosingElement(), li1);
  EXPECT_EQ(At(a, 0).FindEnclosingTag(TAG_DIV, false), div);
  EXPECT_EQ(At(a, 0).FindEnclosingTag(TAG_P, false), nullptr);

  int* lists = ParseTagIdList(u"P,DIV");
  int* stops = ParseTagIdList(u"UL");
  EXPECT_EQ(At(a, 0).FindEnclosingTagInSet(lists, false), div);
  // On the way up from the LI the search meets UL before DIV and gives up. The LI is nearer than
  // UL, so the same stop list does not hide it.
  EXPECT_EQ(At(a, 0).FindEnclosingTagBefore(TAG_DIV, stops), nullptr);
  EXPECT_EQ(At(a, 0).FindEnclosingTagBefore(TAG_LI, stops), li1);
  PoolFree(lists);
  PoolFree(stops);

  ::Run* object = tree.ObjectElement(li2, TAG_TABLE);
  ::Run* inObject = tree.Text(object, u"x");
  // Object elements are a run kind of their own, so a lookup for ordinary elements passes them by
  // even when the tag matches.
  EXPECT_EQ(At(inObject, 0).FindEnclosingObjectTag(TAG_TABLE), object);
  EXPECT_EQ(At(inObject, 0).FindEnclosingTag(TAG_TABLE, false), nullptr);
}

TEST_F(RunPosTest, MappedTagsCompareAsTheirStandardTag) {
  // The hook table is shared by the whole program. It is copied first and put back at the end, or
  // later tests would see B treated as SPAN.
  ModelNeighbours saved = GetModelNeighbours();
  GetModelNeighbours().mapThirdPartyTag = [](int tag) { return tag == TAG_B ? TAG_SPAN : tag; };
  EXPECT_EQ(At(two, 0).FindEnclosingTag(TAG_SPAN, true), b);
  EXPECT_EQ(At(two, 0).FindEnclosingTag(TAG_SPAN, false), nullptr);
  GetModelNeighbours() = saved;
}

TEST_F(RunPosTest, SkippingBlankTextStopsAtContent) {
  RunPos back = At(p, kOffsetInsideEnd);
  // The position first becomes (blank, 2), then passes both spaces and stops at the after form of
  // b, which is not text.
  back.SkipBlankText();
  EXPECT_EQ(back, At(b, kOffsetAfter));
  RunPos inWord = At(one, 4);
  inWord.SkipBlankText();
  EXPECT_EQ(inWord, At(one, 3));

  RunPos forward = At(one, 3);
  forward.SkipBlankTextForward();
  EXPECT_EQ(forward, At(b, kOffsetBefore));
  // Going forward from b the position enters blank at 0, passes its two spaces and, with no
  // sibling left, ends inside p.
  RunPos pastBlank = At(b, kOffsetAfter);
  pastBlank.SkipBlankTextForward();
  EXPECT_EQ(pastBlank, At(p, kOffsetInsideEnd));
}

TEST_F(RunPosTest, NonBreakingSpaceEntityIsNeverBlankGoingBackward) {
  ::Run* nbsp = tree.Text(li2, u"\u00a0");
  nbsp->tag = TEXT_ENTITY;
  nbsp->internalAttrs.SetString(ATTR_TEXT_ENTITY_NAME, u"&nbsp;");
  // The end resolves to offset 1 and stays there because the entity name marks the space as kept.
  // The forward skip below passes the same character.
  RunPos back = At(nbsp, -1);
  back.SkipBlankText();
  EXPECT_EQ(back, At(nbsp, 1));
  RunPos forward = At(nbsp, 0);
  forward.SkipBlankTextForward();
  EXPECT_EQ(forward, At(li2, kOffsetInsideEnd));
}

TEST_F(RunPosTest, InlineEdgesLeadToTheEnclosingContainer) {
  const HTMLTagRules& rules = WritingTagRules();
  // The position leaves b through its end, passes the blank text after it and stops inside the end
  // of P, an element of the container list.
  RunPos end = At(two, 3);
  EXPECT_TRUE(end.SkipInlineEndsForward(rules));
  EXPECT_EQ(end, At(p, kOffsetInsideEnd));
  ::Run* span = tree.Element(li2, TAG_SPAN);
  ::Run* x = tree.Text(span, u"x");
  RunPos start = At(x, 0);
  EXPECT_TRUE(start.SkipInlineStartsBackward(rules));
  EXPECT_EQ(start, At(li2, kOffsetInsideStart));
  // Text before the B stops the way out through its start.
  RunPos inB = At(two, 0);
  // The result is false but the position has still moved: out through the start of b to (one, 4),
  // then back over the trailing space to 3.
  EXPECT_FALSE(inB.SkipInlineStartsBackward(rules));
  EXPECT_EQ(inB, At(one, 3));
  RunPos text = At(one, 1);
  EXPECT_FALSE(text.SkipInlineEndsForward(rules));
}

}  // namespace
