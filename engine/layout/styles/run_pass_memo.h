// RunPassMemo: what a layout pass worked out for each element, by run. A
// whole page's pass asks about every element many times: the answer's
// address waits in the run's own pass slot, stamped with the memo's pass, so
// a question costs two loads and no table whose slots lie far apart on a long
// page. A value, once kept, stays where it is until the memo is cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "engine/layout/items/layout_storage.h"
#include "engine/model/runs/run.h"

// The run's pass slots, one for each kind of memo.
constexpr int kPassFactsSlot = 0;
constexpr int kPassTextStyleSlot = 1;

// A stamp no memo has used: a slot left by another memo, or by this one
// before it was cleared, never matches.
std::uint64_t NextRunPassStamp();

// Slot is the run's pass slot the memo answers from; memos of one slot may
// run at once (their answers push each other out and are worked out again).
template <typename T, int Slot>
class RunPassMemo {
  static_assert(Slot >= 0 && Slot < kRunPassSlots);

 public:
  RunPassMemo() : stamp_(NextRunPassStamp()) {}
  RunPassMemo(const RunPassMemo&) = delete;
  RunPassMemo& operator=(const RunPassMemo&) = delete;

  // The value kept for run, or null.
  T* Find(const Run* run) const {
    const RunPassSlot* slot = run ? run->FindPassSlot(Slot) : nullptr;
    return slot && slot->stamp == stamp_ ? static_cast<T*>(slot->value) : nullptr;
  }

  // Keeps value for run, which has none kept yet. Without memory for the
  // run's slot the value is kept all the same, only not found again.
  T& Add(Run* run, T value) {
    values_.push_back(std::move(value));
    T* kept = &values_.back();
    if (RunPassSlot* slot = run ? run->PassSlot(Slot) : nullptr) *slot = RunPassSlot{stamp_, kept};
    return *kept;
  }

  // Forgets every value: the slots still pointing at them carry a stamp
  // that no longer matches.
  void Clear() {
    values_.clear();
    stamp_ = NextRunPassStamp();
  }

  size_t Size() const { return values_.size(); }

 private:
  // A deque: values stay where they are as it grows.
  std::deque<T, LayoutAllocator<T>> values_;
  std::uint64_t stamp_;
};
