#include "foundation/memory/lazy_ptr_array.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Target {
  ~Target() { holders.Free(); }
  LazyPtrArray holders;
};

TEST(LazyPtrArray, DestroyingTheOwnerNullsEveryRegisteredVariable) {
  auto target = std::make_unique<Target>();
  Target* first = target.get();
  Target* second = target.get();
  LazyPtrArray* member = &target->holders;
  target->holders.Add(&first);
  target->holders.Add(&second);
  target->holders.Add(&member);
  target.reset();
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(member, nullptr);
}

TEST(LazyPtrArray, RemovedVariablesAreLeftAlone) {
  auto target = std::make_unique<Target>();
  Target* kept = target.get();
  Target* removed = target.get();
  Target* never = nullptr;
  target->holders.Remove(&never);  // before the array exists
  target->holders.Add(&removed);
  target->holders.Add(&kept);
  target->holders.Add(&removed);
  target->holders.Remove(&removed);
  target->holders.Remove(&never);
  // One registration of `removed` is still there.
  Target* alias = target.get();
  target->holders.Remove(&removed);
  target.reset();
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(removed, alias) << "both registrations were removed";
  Target plain;
  plain.holders.Free();  // never used: nothing to do
}

}  // namespace
