/*
 * Checks the order of positions and ranges against hand-worked answers on a small fixed tree, then
 * with memory refused, and last against random trees. For the random trees a plain recursion lists
 * the places in tree order, and the cursor has to agree for each pair of them. Range relations are
 * asked for in both the plain and the inclusive reading. Positions are passed raw in some checks
 * and normalized in others, since raw offsets on one run compare as mere numbers.
 */
#include "engine/model/positions/run_cursor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"
#include "foundation/memory/named_heap.h"

namespace {

class RunCursorTest : public ::testing::Test {
 protected:
  // top: [P: "hello" [B: "bold"] HR] [DIV: "div"]
  RunCursorTest() {
    top = tree.Top();
    p = tree.Element(top, TAG_P);
    hello = tree.Text(p, u"hello");
    b = tree.Element(p, TAG_B);
    bold = tree.Text(b, u"bold");
    hr = tree.EmptyTag(p, TAG_HR);
    div = tree.Element(top, TAG_DIV);
    text = tree.Text(div, u"div");
    cursor->Init();
  }

  int Order(const RunPos& a, const RunPos& b) {
    // ComparePos writes only -1, 0 or 1, so a 9 that comes back shows that the order was never
    // set.
    int order = 9;
    EXPECT_EQ(cursor->Locate(a, b, &order), 1);
    return order;
  }

  TestTree tree;
  ::Run *top, *p, *hello, *b, *bold, *hr, *div, *text;
  ScopedRunCursor cursor;
};

TEST_F(RunCursorTest, RawOffsetsOnOneRunCompareUnsigned) {
  // -1 and 5 both name the end of "hello", yet -1 is the larger unsigned number and so ranks
  // behind. Once both are normalized they compare as equal.
  EXPECT_EQ(Order(At(hello, -1), At(hello, 5)), 1);
  RunPos end = At(hello, -1);
  RunPos last = At(hello, 5);
  end.Normalize();
  last.Normalize();
  EXPECT_EQ(Order(end, last), 0);
  EXPECT_EQ(Order(At(b, kOffsetInsideStart), At(b, kOffsetInsideEnd)), -1);
  EXPECT_EQ(Order(At(b, kOffsetInsideEnd), At(b, kOffsetAfter)), -1);
}

TEST_F(RunCursorTest, InsideStartOfAContainerComesBeforeItsChildren) {
  // The start, the end and the raw end of B's only child: against a place on B itself, the offset
  // within the child must make no difference.
  for (const RunPos& inside : {At(bold, 0), At(bold, 4), At(bold, -1)}) {
    EXPECT_EQ(Order(At(b, kOffsetInsideStart), inside), -1);
    EXPECT_EQ(Order(inside, At(b, kOffsetInsideStart)), 1);
    EXPECT_EQ(Order(At(b, kOffsetInsideEnd), inside), 1);
    EXPECT_EQ(Order(At(b, kOffsetBefore), inside), -1);
    EXPECT_EQ(Order(At(b, kOffsetAfter), inside), 1);
  }
  // From here on the paths part at the top run, so P is weighed against DIV and the offsets inside
  // them play no part.
  EXPECT_EQ(Order(At(hello, 2), At(text, 1)), -1);
  EXPECT_EQ(Order(At(hr, kOffsetAfter), At(div, kOffsetInsideStart)), -1);
  EXPECT_EQ(Order(At(div, kOffsetInsideStart), At(hello, 2)), 1);
}

TEST_F(RunCursorTest, CompareRangesAnswersEveryRelation) {
  const RunRange b1(At(hello, 1), At(hello, 4), 2);
  struct Case {
    const char* name;
    RunRange a;
    RunRange b;
    int plain;
    int inclusive;
  };
  // The two readings differ only in rows where an end of one range meets an end of the other. For
  // 1 to 2 against 1 to 4 the starts coincide and the first range ends earlier: inclusively it
  // lies inside, while plainly it overlaps the start. For a range that starts at 4, where the
  // other ends, the answers are kRangeOverlapsEnd and kRangeAfter.
  const Case cases[] = {
      {"equal", b1, b1, kRangeEqual, kRangeEqual},
      {"contains", RunRange(At(hello, 0), At(hello, 5), 2), b1, kRangeContains, kRangeContains},
      {"inside", RunRange(At(hello, 2), At(hello, 3), 2), b1, kRangeInside, kRangeInside},
      {"before", RunRange(At(hello, 0), At(hello, 1), 2), RunRange(At(hello, 2), At(hello, 4), 2), kRangeBefore,
       kRangeBefore},
      {"after", RunRange(At(text, 0), At(text, 2), 2), b1, kRangeAfter, kRangeAfter},
      {"overlaps start", RunRange(At(hello, 0), At(hello, 2), 2), b1, kRangeOverlapsStart, kRangeOverlapsStart},
      {"overlaps end", RunRange(At(hello, 3), At(bold, 2), 2), b1, kRangeOverlapsEnd, kRangeOverlapsEnd},
      {"shared start, shorter", RunRange(At(hello, 1), At(hello, 2), 2), b1, kRangeOverlapsStart, kRangeInside},
      {"shared start, longer", RunRange(At(hello, 1), At(bold, 2), 2), b1, kRangeContains, kRangeOverlapsEnd},
      {"shared end, later start", RunRange(At(hello, 2), At(hello, 4), 2), b1, kRangeOverlapsEnd, kRangeInside},
      {"touching end to start", RunRange(At(hello, 0), At(hello, 1), 2), b1, kRangeBefore, kRangeOverlapsStart},
      {"touching start to end", RunRange(At(hello, 4), At(bold, 1), 2), b1, kRangeAfter, kRangeOverlapsEnd},
      {"caret at the start", RunRange(At(hello, 1), At(hello, 1), 2), b1, kRangeBefore, kRangeInside},
      {"caret at the end", RunRange(At(hello, 4), At(hello, 4), 2), b1, kRangeAfter, kRangeInside},
      {"across runs", RunRange(At(p, kOffsetBefore), At(p, kOffsetAfter), 2), RunRange(At(bold, 1), At(hr, 0), 2),
       kRangeContains, kRangeContains},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cursor->CompareRanges(c.a, c.b, false), c.plain) << c.name;
    EXPECT_EQ(cursor->CompareRanges(c.a, c.b, true), c.inclusive) << c.name << " (inclusive)";
  }
}

TEST_F(RunCursorTest, RangeMembershipAndOverlap) {
  // The range begins in one run and ends in a deeper one, so membership is tested across levels.
  // Its own ends belong to it only in the inclusive reading.
  const RunRange range(At(hello, 1), At(bold, 2), 2);
  EXPECT_TRUE(cursor->LocateRange(range, At(hello, 3), false));
  EXPECT_FALSE(cursor->LocateRange(range, At(hello, 1), false));
  EXPECT_TRUE(cursor->LocateRange(range, At(hello, 1), true));
  EXPECT_TRUE(cursor->LocateRange(range, At(bold, 2), true));
  EXPECT_FALSE(cursor->LocateRange(range, At(text, 0), true));
  EXPECT_TRUE(cursor->RangesOverlap(range, RunRange(At(bold, 1), At(text, 1), 2)));
  // This range starts exactly where the first one ends; a shared border is no overlap.
  EXPECT_FALSE(cursor->RangesOverlap(range, RunRange(At(bold, 2), At(text, 1), 2)));
}

TEST_F(RunCursorTest, MergeSpansBothRanges) {
  RunRange first(At(hello, 1), At(hello, 2), 2);
  first.Merge(RunRange(At(text, 0), At(text, 2), 2));
  EXPECT_EQ(first, RunRange(At(hello, 1), At(text, 2), 2));
  // The same pair merged the other way round has to give the same span.
  RunRange later(At(text, 0), At(text, 2), 2);
  later.Merge(RunRange(At(hello, 1), At(hello, 2), 2));
  EXPECT_EQ(later, RunRange(At(hello, 1), At(text, 2), 2));
  RunRange inner(At(hello, 2), At(hello, 3), 2);
  // The argument encloses the range on both sides, and its third value is taken over with its
  // ends: 2 becomes 1.
  inner.Merge(RunRange(At(hello, 1), At(bold, 1), 1));
  EXPECT_EQ(inner, RunRange(At(hello, 1), At(bold, 1), 1));
  RunRange outer(At(hello, 0), At(text, 3), 2);
  outer.Merge(RunRange(At(hello, 1), At(hello, 2), 2));
  EXPECT_EQ(outer, RunRange(At(hello, 0), At(text, 3), 2));
  EXPECT_TRUE(RunRange(At(text, 2), At(hello, 1), 2).IsReversed());
  EXPECT_FALSE(RunRange(At(hello, 1), At(text, 2), 2).IsReversed());
}

// A deep path needs more memory than the pool has left when the system gives
// none: the comparison then fails with code 7 and merging changes nothing.
TEST(RunCursorMemoryTest, FailedPathBuildingAnswersSeven) {
  TestTree tree;
  ::Run* parent = tree.Top();
  // The path of deep then needs 40001 entries, one for each DIV and one for the top run.
  for (int level = 0; level < 40000; ++level) parent = tree.Element(parent, TAG_DIV);
  ::Run* deep = tree.Text(parent, u"x");
  ::Run* other = tree.Text(tree.Top(), u"y");
  // Memory is refused only after the tree stands, so that just the comparisons below meet the
  // failure.
  NamedHeapSystemMemory saved = SetNamedHeapSystemMemory({[](std::size_t) -> void* { return nullptr; }, [](void*) {}});
  ScopedRunCursor cursor;
  const RunRange a(RunPos{deep, 0}, RunPos{deep, 1}, 2);
  const RunRange b(RunPos{other, 0}, RunPos{other, 1}, 2);
  EXPECT_EQ(cursor->CompareRanges(a, b, false), kRangeCompareFailed);
  RunRange merged = a;
  merged.Merge(b);
  EXPECT_EQ(merged, a);
  // The cursor and the tree are destroyed at the closing brace, after this call, so their
  // destructors run with the real memory functions in place.
  SetNamedHeapSystemMemory(saved);
}

// The order of canonical positions agrees with a plain recursive listing of
// the places of randomly built trees.
class RandomTree {
 public:
  // The tree is complete before its places are listed. These hold pointers to its runs, so they
  // are of use only while this object lives.
  explicit RandomTree(unsigned seed) : random_(seed) {
    top_ = tree_.Top();
    Fill(top_, 0);
    List(top_);
  }
  const std::vector<RunPos>& Places() const { return places_; }

 private:
  void Fill(::Run* parent, int depth) {
    const int children = static_cast<int>(random_() % 4);
    for (int i = 0; i < children; ++i) {
      // From depth 5 on the choice is between text and BR alone, which ends the recursion: SPAN
      // elements nest at most five deep.
      switch (random_() % (depth < 5 ? 3 : 2)) {
        case 0: tree_.Text(parent, std::u16string(1 + random_() % 3, u'a')); break;
        case 1: tree_.EmptyTag(parent, TAG_BR); break;
        default: Fill(tree_.Element(parent, TAG_SPAN), depth + 1);
      }
    }
  }
  // Every place once, in its canonical (backward-leaning) form.
  void List(::Run* container) {
    // An empty container also has this place, so it is listed before any child is looked at.
    places_.push_back({container, kOffsetInsideStart});
    for (::Run* child = container->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (child->IsText()) {
        // Offset 0 is left out because its canonical form is the place just before the text. A
        // text of three characters adds offsets 1, 2 and 3.
        for (int k = 1; k <= child->AsText()->length; ++k) places_.push_back({child, k});
        continue;
      }
      if (child->IsContainer()) List(child);
      // What lies inside a container has been listed by now, so the place behind it follows in
      // tree order. Its inside end is not listed, since the canonical form leans back to an
      // earlier place.
      places_.push_back({child, kOffsetAfter});
    }
  }

  std::mt19937 random_;
  TestTree tree_;
  ::Run* top_;
  std::vector<RunPos> places_;
};

TEST(RunCursorOrderTest, CanonicalPositionsFollowDocumentOrder) {
  // Fixed seeds give the same random numbers on each run, so a failure can be repeated from the
  // seed in its message.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    RandomTree tree(seed);
    const std::vector<RunPos>& places = tree.Places();
    ScopedRunCursor cursor;
    for (size_t i = 0; i < places.size(); ++i) {
      RunPos canonical = places[i];
      // A listed place must already be canonical; otherwise one place could appear under two
      // offsets and the index comparison below would not hold.
      canonical.Normalize();
      ASSERT_EQ(canonical, places[i]) << "seed " << seed << " place " << i;
      // The path is built once for each outer place and then used against the whole list, which
      // also shows that ComparePos leaves the cursor's own position intact.
      ASSERT_EQ(cursor->SetPos(places[i]), 1);
      for (size_t j = 0; j < places.size(); ++j) {
        int order = 9;
        ASSERT_EQ(cursor->ComparePos(places[j], &order), 1);
        // The list is in tree order, so the indices give the right answer without the cursor: a
        // smaller index comes first, and equal ones are the same place.
        const int expected = i < j ? -1 : (i > j ? 1 : 0);
        ASSERT_EQ(order, expected) << "seed " << seed << " places " << i << " and " << j;
      }
    }
  }
}

}  // namespace
