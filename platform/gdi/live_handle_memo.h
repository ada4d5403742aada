// A thread's memory of the handles it lately found in a live-handle registry,
// so that the handles a thread keeps using (its DC, the fonts it selects) are
// answered without the registry's lock. Every removal from the registry moves
// its epoch on, which empties each thread's memory before the handle's memory
// can be reused. Internal.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace gdi {

class LiveHandleEpoch {
 public:
  std::uint64_t Now() const { return epoch_.load(std::memory_order_acquire); }
  // Called after a handle leaves the registry and before its object is freed.
  void Removed() { epoch_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  // Starts above the zero a thread's empty memory holds.
  std::atomic<std::uint64_t> epoch_{1};
};

template <std::size_t kSize>
class LiveHandleMemo {
 public:
  // Whether the handle was found live in the epoch now current.
  bool Knows(const void* handle, std::uint64_t now) {
    if (now != epoch_) return false;
    for (const void* known : handles_)
      if (known == handle) return true;
    return false;
  }
  // Remembers a handle found live; now is the epoch read before the search
  // that found it, so that a removal during the search leaves it forgotten.
  void Remember(const void* handle, std::uint64_t now) {
    if (now != epoch_) {
      handles_.fill(nullptr);
      epoch_ = now;
      next_ = 0;
    }
    handles_[next_] = handle;
    next_ = (next_ + 1) % kSize;
  }

 private:
  std::array<const void*, kSize> handles_{};
  std::uint64_t epoch_ = 0;
  std::size_t next_ = 0;
};

}  // namespace gdi
