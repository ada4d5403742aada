// RunPassMemo: what a layout pass worked out for each element, by run. A
// whole page's pass asks about every element many times, so the table is
// open addressed over one flat array (no node and no allocation per entry),
// and a value, once kept, stays where it is until the memo is cleared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/layout/items/layout_storage.h"

class Run;

template <typename T>
class RunPassMemo {
 public:
  // The value kept for run, or null.
  T* Find(const Run* run) {
    // Layout asks one element, its ancestors and its neighbours several
    // questions in a row: they are answered without the big table, whose
    // slots lie far apart on a long page.
    const Recent& recent = recent_[RecentOf(run)];
    if (recent.run == run && run) return recent.value;
    return FindInTable(run);
  }

  // Keeps value for run, which has none kept yet.
  T& Add(const Run* run, T value) {
    if ((values_.size() + 1) * 2 > slots_.size()) Grow();
    values_.push_back(std::move(value));
    Place(run, &values_.back());
    return *Remember(run, &values_.back());
  }

  // Forgets every value. A table grown for a big page is given back, so
  // that the many small passes of editing do not sweep it each time.
  void Clear() {
    recent_.fill(Recent{});
    values_.clear();
    if (slots_.size() > kKeptSlots)
      decltype(slots_)().swap(slots_);
    else
      slots_.assign(slots_.size(), Slot{});
  }

  size_t Size() const { return values_.size(); }

 private:
  // The value's address rather than its index: the values stay where they
  // are, and a deque's indexing would cost every look-up.
  struct Slot {
    const Run* run = nullptr;
    T* value = nullptr;
  };
  struct Recent {
    const Run* run = nullptr;
    T* value = nullptr;
  };
  static constexpr size_t kFirstSlots = 64;
  static constexpr size_t kKeptSlots = 1024;
  static constexpr size_t kRecent = 256;  // a power of two

  // Kept out of the callers, which mostly find their answer in recent_ and
  // should not pay for this loop's registers.
  [[gnu::noinline]] T* FindInTable(const Run* run) {
    if (slots_.empty()) return nullptr;
    for (size_t i = SlotOf(run);; i = (i + 1) & Mask()) {
      const Slot& slot = slots_[i];
      if (slot.run == run) return Remember(run, slot.value);
      if (!slot.run) return nullptr;
    }
  }
  size_t Mask() const { return slots_.size() - 1; }
  // Runs are far bigger than the low bits this drops, so neighbours in
  // memory take different places.
  static size_t RecentOf(const Run* run) { return (reinterpret_cast<uintptr_t>(run) >> 4) & (kRecent - 1); }
  T* Remember(const Run* run, T* value) {
    recent_[RecentOf(run)] = Recent{run, value};
    return value;
  }
  // Fibonacci hashing: the high bits of the product, as many as the table
  // needs, spread the runs' aligned addresses.
  size_t SlotOf(const Run* run) const {
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(run)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> shift_);
  }
  void Place(const Run* run, T* value) {
    size_t i = SlotOf(run);
    while (slots_[i].run) i = (i + 1) & Mask();
    slots_[i] = Slot{run, value};
  }
  void Grow() {
    decltype(slots_) old;
    old.swap(slots_);
    const size_t size = old.empty() ? kFirstSlots : old.size() * 2;
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (size_t n = size; n > 1; n >>= 1) --shift_;
    for (const Slot& slot : old)
      if (slot.run) Place(slot.run, slot.value);
  }

  std::vector<Slot, LayoutAllocator<Slot>> slots_;  // a power of two long, at most half full
  std::deque<T, LayoutAllocator<T>> values_;
  int shift_ = 64;
  std::array<Recent, kRecent> recent_{};  // runs lately found or added, by their address
};
