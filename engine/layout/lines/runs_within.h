// RunsWithin: whether runs lie within a box's run, for the items of one
// block layout. On a page nested thousands deep the items closing the
// elements past the box depth limit all stand in the deepest box, each
// asking about the next element up: each climb stops where an earlier one
// found its way in, so the answers cost the nesting once, not once an item.
#pragma once

#include <unordered_set>
#include <vector>

struct Run;

class RunsWithin {
 public:
  // Whether run is container or lies below it. The page must not change
  // between the questions.
  bool Within(const Run* run, const Run* container);

 private:
  // Runs known to lie below container_.
  const Run* container_ = nullptr;
  std::unordered_set<const Run*> inside_;
  std::vector<const Run*> passed_;
};
