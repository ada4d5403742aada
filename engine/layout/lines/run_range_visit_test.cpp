#include "engine/layout/lines/run_range_visit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_test_tree.h"

namespace {

// The runs the walker enters over the range, in its order.
std::vector<::Run*> Walked(const RunRange& range) {
  std::vector<::Run*> seen;
  RunWalker walker;
  for (RunWalkCallback& callback : walker.callbacks) {
    callback = [](RunWalker* w, ::Run* run, int, int leaving, void*) {
      if (!leaving) static_cast<std::vector<::Run*>*>(w->user)->push_back(run);
      return kWalkContinue;
    };
  }
  walker.Walk(range, &seen);
  return seen;
}

std::vector<::Run*> Visited(const RunRange& range) {
  std::vector<::Run*> seen;
  ForEachRunIn(range, [&](::Run* run) { seen.push_back(run); });
  return seen;
}

RunRange Inside(::Run* container) {
  return RunRange(RunPos{container, kOffsetInsideStart}, RunPos{container, kOffsetInsideEnd}, 1);
}

}  // namespace

// Whichever way a range is visited, it is every run the walker enters, in
// its order: a container's whole content as an edit of a page names it, a
// nested tree seen from its host in either mode, and ranges with edges
// inside.
TEST(RunRangeVisit, VisitsTheRunsTheWalkerEntersInItsOrder) {
  TestTree t;
  ::Run* body = t.Element(t.Top(), TAG_BODY);
  ::Run* p = t.Element(body, TAG_P);
  ::Run* first = t.Text(p, u"one");
  ::Run* b = t.Element(p, TAG_B);
  t.Text(b, u"two");
  t.Element(b, TAG_I);  // empty
  t.EmptyTag(p, TAG_BR);
  ::Run* div = t.Element(body, TAG_DIV);
  ::Run* table = t.Element(div, TAG_TABLE);
  ::Run* cell = t.Element(t.Element(table, TAG_TR), TAG_TD);
  ::Run* last = t.Text(cell, u"three");
  t.Text(body, u"four");
  ::Run* host = t.Element(div, TAG_SPAN);
  ::Run* nested = t.Nest(host);
  t.Text(t.Element(nested, TAG_P), u"inside");
  ::Run* empty = t.Element(body, TAG_DIV);

  const RunRange ranges[] = {Inside(body),
                             Inside(p),
                             Inside(b),
                             Inside(empty),
                             Inside(host),
                             RunRange(RunPos{first, 1}, RunPos{last, 2}, 1),
                             RunRange(RunPos{p, kOffsetBefore}, RunPos{div, kOffsetAfter}, 1),
                             RunRange(RunPos{body, kOffsetInsideStart}, RunPos{div, kOffsetInsideEnd}, 1)};
  for (int mode : {0, 1}) {
    NestedWalkModeScope scope(mode);
    for (size_t i = 0; i < std::size(ranges); ++i) {
      const std::vector<::Run*> walked = Walked(ranges[i]);
      EXPECT_EQ(Visited(ranges[i]), walked) << "mode " << mode << ", range " << i;
      if (i == 0)
        EXPECT_EQ(walked.size(), mode == 1 ? 15u : 14u) << "every run below BODY, the nested tree for its host";
    }
  }
}
