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
  // Pointing elsewhere, so that what it holds afterwards can be looked at:
  // the owner's own address is gone with it.
  Target elsewhere;
  Target* removed = &elsewhere;
  Target* never = nullptr;
  target->holders.Remove(&never);  // before the array exists
  target->holders.Add(&removed);
  target->holders.Add(&kept);
  target->holders.Add(&removed);
  target->holders.Remove(&removed);
  target->holders.Remove(&never);
  // One registration of `removed` is still there.
  target->holders.Remove(&removed);
  target.reset();
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(removed, &elsewhere) << "both registrations were removed";
  elsewhere.holders.Free();  // never used: nothing to do
}

}  // namespace
