/*
 * Keeps an array of run pointers as a stack, with begin, top and capacityEnd as its whole state.
 * Push calls Grow when top meets capacityEnd, and the path builders feed Push, so their entries
 * land above whatever the stack already holds. Growing moves the array, so slots and cursors taken
 * earlier dangle afterwards. Only the array is freed here, not the runs.
 */
#include "engine/model/positions/run_stack.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/program_heaps.h"

namespace {

Run* const kGuard = reinterpret_cast<Run*>(static_cast<UINT_PTR>(0xcdcdcdcdu));

constexpr int kFirstCapacity = 16;
constexpr int kGrowthFactor = 4;

}  // namespace

void RunStack::Free() {
  if (begin) TagItemHeap().FreeCounted(begin);
  Init();
}

// The new array is filled before the old one is released, so a failed allocation leaves the stack
// as it was.
bool RunStack::Grow() {
  const int capacity = static_cast<int>(capacityEnd - begin);
  const int grown = capacity < kFirstCapacity ? kFirstCapacity : capacity * kGrowthFactor;
  // One entry more than the capacity, for the guard: a capacity of 16 allocates 17 pointers.
  auto* entries = static_cast<Run**>(TagItemHeap().AllocCounted(static_cast<DWORD>(grown + 1) * sizeof(Run*)));
  if (!entries) return false;
  const int used = Count();
  if (used) std::memcpy(entries, begin, static_cast<size_t>(used) * sizeof(Run*));
  entries[grown] = kGuard;
  if (begin) TagItemHeap().FreeCounted(begin);
  begin = entries;
  top = entries + used;
  capacityEnd = entries + grown;
  return true;
}

int RunStack::Push(Run* run) {
  // An initialised stack has all three pointers null, so the first push allocates too.
  if (top == capacityEnd && !Grow()) return 0;
  *top++ = run;
  return 1;
}

Run* RunStack::Pop() { return top != begin ? *--top : nullptr; }

Run* RunStack::Top() const { return top != begin ? top[-1] : nullptr; }

Run* RunStack::StepBack(Run**& cursor) const {
  if (cursor <= begin || cursor > top) return nullptr;
  return *--cursor;
}

Run* RunStack::StepForward(Run**& cursor) const {
  if (cursor < begin || cursor >= top) return nullptr;
  return *cursor++;
}

Run* RunStack::RemoveAt(Run** slot) {
  if (slot < begin || slot >= top) return nullptr;
  Run* removed = *slot;
  // The ranges overlap, hence memmove. With 5 entries and slot at index 1, 5 - 1 - 1 = 3 entries
  // move down.
  std::memmove(slot, slot + 1, static_cast<size_t>(top - slot - 1) * sizeof(Run*));
  --top;
  return removed;
}

Run** RunStack::Find(const Run* run, Run** from) const {
  // The decrement comes before the comparison, so passing the previous hit as from finds the next
  // lower match.
  Run** slot = from && from >= begin && from <= top ? from : top;
  while (slot > begin)
    if (*--slot == run) return slot;
  return nullptr;
}

Run** RunStack::FindKindTag(int kind, int tag, Run** from) const {
  Run** slot = from && from >= begin && from <= top ? from : top;
  while (slot > begin) {
    --slot;
    if ((*slot)->kind == kind && (*slot)->tag == tag) return slot;
  }
  return nullptr;
}

void RunStack::Reverse() {
  if (begin) std::reverse(begin, top);
}

int RunStack::PushAncestors(const RunPos& pos) {
  // When growth fails, the ancestors already pushed stay on the stack.
  for (Run* run = pos.GetContainer(); run; run = run->GetParent())
    if (!Push(run)) return 0;
  return 1;
}

int RunStack::PushElementAncestors(const RunPos& pos) {
  for (Run* run = pos.GetContainer(); run; run = run->GetParent())
    if (run->kind == RUN_ELEMENT && !Push(run)) return 0;
  return 1;
}

int RunStack::PushAncestorsUntil(const Run* run, const Run* stop) {
  for (Run* up = run ? run->GetParent() : nullptr; up && up != stop; up = up->GetParent())
    if (!Push(up)) return 0;
  return 1;
}

int RunStack::PushElementAncestorsUntil(const Run* run, const Run* stop) {
  for (Run* up = run ? run->GetParent() : nullptr; up && up != stop; up = up->GetParent())
    if (up->kind == RUN_ELEMENT && !Push(up)) return 0;
  return 1;
}

int RunStack::PushContainersOpenedAt(const RunPos& pos) {
  RunPos at = pos;
  at.NormalizeForward();
  // Pushes the outermost container first, the reverse of PushAncestors, and ends at a leaf.
  while (at.run && at.run->IsContainer() && at.offset == kOffsetBefore) {
    if (!Push(at.run)) return 0;
    at.offset = kOffsetInsideStart;
    at.NormalizeForward();
  }
  return 1;
}

int RunStack::PushContainersClosedAt(const RunPos& pos) {
  RunPos at = pos;
  at.Normalize();
  while (at.run && at.run->IsContainer() && at.offset == kOffsetAfter) {
    if (!Push(at.run)) return 0;
    at.offset = kOffsetInsideEnd;
    at.Normalize();
  }
  return 1;
}
