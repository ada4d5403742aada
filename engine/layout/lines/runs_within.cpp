#include "engine/layout/lines/runs_within.h"

#include "engine/model/runs/run.h"

namespace {

// Climbs shorter than this are not worth remembering: a page written by
// hand nests no deeper.
constexpr size_t kRememberedClimb = 16;

}  // namespace

bool RunsWithin::Within(const Run* run, const Run* container) {
  if (!run || !container) return false;
  if (container != container_) {
    container_ = container;
    inside_.clear();
  }
  passed_.clear();
  const Run* up = run;
  while (up && up != container && !inside_.contains(up)) {
    passed_.push_back(up);
    up = up->GetParent();
  }
  if (!up) return false;
  if (passed_.size() >= kRememberedClimb) inside_.insert(passed_.begin(), passed_.end());
  return true;
}
