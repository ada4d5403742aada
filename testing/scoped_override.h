// A value the program's libraries read, such as the neighbours they call up
// through, replaced for one test and given back when the test's scope ends,
// however it ends: never set and reset by hand.
#pragma once

#include <utility>

template <typename T>
class ScopedOverride {
 public:
  ScopedOverride(T& slot, T value) : slot_(slot), former_(std::exchange(slot, std::move(value))) {}
  ~ScopedOverride() { slot_ = std::move(former_); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  T& slot_;
  T former_;
};
