/*
 * Tests RunStack against one small tree: growth at the capacity limits, the operations on single
 * entries, and the path builders. The fixture owns both the tree and the stack, and the destructor
 * frees the stack's array. Expected contents are written from the bottom entry to the top one, so
 * they also pin the order in which runs were pushed.
 */
#include "engine/model/positions/run_stack.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

std::vector<::Run*> Entries(const RunStack& stack) { return std::vector<::Run*>(stack.begin, stack.top); }

class RunStackTest : public ::testing::Test {
 public:
  // top: [BODY: [DIV: [P: [B: "x"]]] [UL: (empty)]]
  RunStackTest() {
    top = tree.Top();
    body = tree.Element(top, TAG_BODY);
    div = tree.Element(body, TAG_DIV);
    p = tree.Element(div, TAG_P);
    b = tree.Element(p, TAG_B);
    x = tree.Text(b, u"x");
    ul = tree.Element(body, TAG_UL);
    // Leaves the stack without an array, so the first push of a test has to allocate one.
    stack.Init();
  }
  ~RunStackTest() override { stack.Free(); }

  TestTree tree;
  ::Run *top, *body, *div, *p, *b, *x, *ul;
  RunStack stack;
};

TEST_F(RunStackTest, SeventeenthPushGrowsSixteenToSixtyFour) {
  // Even indices hold b and odd ones p, so begin[0] and begin[15] below show that growth copied
  // the old entries in place.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(stack.Push(i % 2 ? p : b), 1);
  EXPECT_EQ(stack.capacityEnd - stack.begin, 16);
  // Reading at capacityEnd is valid because Grow allocates one entry past the capacity.
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(*stack.capacityEnd), 0xcdcdcdcdu);
  ASSERT_EQ(stack.Push(x), 1);
  EXPECT_EQ(stack.capacityEnd - stack.begin, 64);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(*stack.capacityEnd), 0xcdcdcdcdu);
  EXPECT_EQ(stack.Count(), 17);
  EXPECT_EQ(stack.begin[0], b);
  EXPECT_EQ(stack.begin[15], p);
  EXPECT_EQ(stack.Top(), x);
  // Adds 48 entries to the 17 present. The 65th no longer fits into 64, so the capacity becomes 64
  // * 4 = 256.
  for (int i = 17; i <= 64; ++i) ASSERT_EQ(stack.Push(div), 1);
  EXPECT_EQ(stack.capacityEnd - stack.begin, 256);
}

TEST_F(RunStackTest, PopsStepsRemovalsAndSearches) {
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Top(), nullptr);
  // p is pushed twice, at indices 2 and 4, so that the searches below have a second match to find.
  for (::Run* run : {body, div, p, b, p}) stack.Push(run);

  ::Run** cursor = stack.top;
  EXPECT_EQ(stack.StepBack(cursor), p);
  EXPECT_EQ(stack.StepBack(cursor), b);
  EXPECT_EQ(stack.StepForward(cursor), b);
  EXPECT_EQ(stack.StepForward(cursor), p);
  EXPECT_EQ(stack.StepForward(cursor), nullptr);
  cursor = stack.begin;
  EXPECT_EQ(stack.StepBack(cursor), nullptr);

  ::Run** last = stack.Find(p, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last - stack.begin, 4);
  // The search starts below last, so it skips index 4 and finds the p at index 2.
  EXPECT_EQ(stack.Find(p, last) - stack.begin, 2);
  EXPECT_EQ(stack.Find(x, nullptr), nullptr);
  EXPECT_EQ(stack.FindKindTag(RUN_ELEMENT, TAG_DIV, nullptr) - stack.begin, 1);
  EXPECT_EQ(stack.FindKindTag(RUN_ELEMENT, TAG_UL, nullptr), nullptr);

  EXPECT_EQ(stack.RemoveAt(stack.begin + 1), div);
  EXPECT_EQ(Entries(stack), (std::vector<::Run*>{body, p, b, p}));
  // top is one past the last entry, so it names no entry and nothing is removed.
  EXPECT_EQ(stack.RemoveAt(stack.top), nullptr);
  stack.Reverse();
  EXPECT_EQ(Entries(stack), (std::vector<::Run*>{p, b, p, body}));
  EXPECT_EQ(stack.Pop(), body);
  stack.Clear();
  EXPECT_EQ(stack.Count(), 0);
}

TEST_F(RunStackTest, PathBuilders) {
  struct Case {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to; the stack and the
    // fixture are therefore passed as arguments, and the fixture's members are public.
    int (*build)(RunStack&, RunStackTest&);
    std::vector<::Run*> expected;
  };
  const Case cases[] = {
      {"ancestors of a text position",
       [](RunStack& s, RunStackTest& t) {
         return s.PushAncestors(RunPos{t.x, 1});
       },
       {b, p, div, body, top}},
      {"ancestors of a position before B",
       [](RunStack& s, RunStackTest& t) {
         return s.PushAncestors(RunPos{t.b, kOffsetBefore});
       },
       {p, div, body, top}},
      {"element ancestors",
       [](RunStack& s, RunStackTest& t) {
         return s.PushElementAncestors(RunPos{t.x, 0});
       },
       {b, p, div, body}},
      {"ancestors up to DIV", [](RunStack& s, RunStackTest& t) { return s.PushAncestorsUntil(t.x, t.div); }, {b, p}},
      {"element ancestors to the top",
       [](RunStack& s, RunStackTest& t) { return s.PushElementAncestorsUntil(t.p, nullptr); },
       {div, body}},
      {"containers opened before DIV",
       [](RunStack& s, RunStackTest& t) {
         // From the inside start of BODY the path goes down through first children and ends at the
         // text, which is not a container.
         return s.PushContainersOpenedAt(RunPos{t.body, kOffsetInsideStart});
       },
       {div, p, b}},
      {"containers closed after the text",
       [](RunStack& s, RunStackTest& t) {
         // The mirror case: DIV is the first container stood after, then its last child P, then B.
         return s.PushContainersClosedAt(RunPos{t.div, kOffsetAfter});
       },
       {div, p, b}},
  };
  for (const Case& c : cases) {
    // Clear keeps the array, so the cases share one allocation while each starts from an empty
    // stack.
    stack.Clear();
    EXPECT_EQ(c.build(stack, *this), 1) << c.name;
    EXPECT_EQ(Entries(stack), c.expected) << c.name;
  }
}

}  // namespace
