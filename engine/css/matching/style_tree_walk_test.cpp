#include "engine/css/matching/style_tree_walk.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

std::vector<::Run*> InRange(const RunRange& range) {
  std::vector<::Run*> seen;
  ForEachRunInRange(range, [&](::Run* run) {
    seen.push_back(run);
    return true;
  });
  return seen;
}

// The runs from the start through the end's subtree, stepped by the
// navigation of the mode the walk runs in.
std::vector<::Run*> Stepped(const RunRange& range) {
  std::vector<::Run*> seen;
  ::Run* const stop = NextRunAfterSubtree(range.end.run);
  for (::Run* run = range.start.run; run && run != stop; run = NextRunInDocumentOrder(run)) seen.push_back(run);
  return seen;
}

}  // namespace

// In either navigation mode a range's runs are those the mode's own steps
// meet: the source tree alone in mode 0, whatever nested trees it holds.
TEST(StyleTreeWalk, ARangeHoldsTheRunsTheModesStepsMeet) {
  TestTree t;
  ::Run* body = t.Element(t.Top(), TAG_BODY);
  ::Run* p = t.Element(body, TAG_P);
  ::Run* first = t.Text(p, u"one");
  ::Run* span = t.Element(p, TAG_SPAN);
  t.Text(t.Element(t.Nest(span), TAG_B), u"nested");
  ::Run* div = t.Element(body, TAG_DIV);
  t.Element(div, TAG_I);  // empty
  ::Run* last = t.Text(div, u"two");
  ::Run* after = t.Text(body, u"three");

  const RunRange ranges[] = {RunRange(RunPos{body, kOffsetInsideStart}, RunPos{body, kOffsetInsideEnd}, 1),
                             RunRange(RunPos{first, 1}, RunPos{last, 2}, 1),
                             RunRange(RunPos{span, kOffsetBefore}, RunPos{div, kOffsetAfter}, 1),
                             RunRange(RunPos{after, 0}, RunPos{after, 1}, 1)};
  for (int mode : {0, 1}) {
    NestedWalkModeScope scope(mode);
    for (size_t i = 0; i < std::size(ranges); ++i)
      EXPECT_EQ(InRange(ranges[i]), Stepped(ranges[i])) << "mode " << mode << ", range " << i;
  }
  NestedWalkModeScope source(0);
  EXPECT_EQ(InRange(ranges[0]).size(), 8u) << "BODY and every source run below it";
}
