/*
 * Stores keys in a power-of-two table with linear probing, where Probe finds either the key or the
 * empty slot that ends its chain. Insert, Lookup, Contains and Remove all go through Find, so no
 * chain may have a hole before one of its keys; Remove keeps that true by moving entries back or
 * rebuilding the table. Hashing and comparison use the virtual hooks when hooked_ is set, the
 * plain key value otherwise.
 */
#include "foundation/memory/hashed_collection.h"

#include <algorithm>
#include <cstdlib>

ADTCollection* HashedCollection::Hooks() const {
  // The downcast holds only for an ADTCollection, whose constructor sets hooked_; callers test
  // that flag first.
  return static_cast<ADTCollection*>(const_cast<HashedCollection*>(this));
}

std::uint32_t HashedCollection::HashOf(Key key) const {
  return hooked_ ? Hooks()->HashKey(key) : static_cast<std::uint32_t>(key);
}

// Mixes the hash so that keys differing only in their high bits still spread.
std::uint32_t HashedCollection::HomeIndex(Key key) const {
  std::uint32_t g = HashOf(key) * 9u;
  g += static_cast<std::uint32_t>(static_cast<std::int32_t>(g) >> 17);
  g += static_cast<std::uint32_t>(static_cast<std::int32_t>(g) >> 8);
  // The mask works as a modulo because the capacity is a power of two: Insert starts at 2 and
  // doubles, Remove halves.
  return g & (capacity_ - 1);
}

bool HashedCollection::SameKey(Key stored, Key key) const {
  return hooked_ ? Hooks()->KeysEqual(stored, key) : stored == key;
}

HashedCollection::Key* HashedCollection::Probe(Key* slots, std::uint32_t capacity, Key key, bool* found) const {
  *found = false;
  if (capacity == 0) return nullptr;
  const int stride = Stride();
  std::uint32_t index = HomeIndex(key) & (capacity - 1);
  for (std::uint32_t step = 0; step < capacity; ++step) {
    Key* slot = slots + static_cast<std::size_t>(index) * stride;
    // An empty slot proves the key absent, since insertion would have used this slot before any
    // later one.
    if (*slot == 0) return slot;
    if (SameKey(*slot, key)) {
      *found = true;
      return slot;
    }
    index = (index + 1) & (capacity - 1);
  }
  return nullptr;
}

HashedCollection::Key* HashedCollection::Find(Key key, bool* found) const {
  return Probe(slots_, capacity_, key, found);
}

HashedCollection::Key* HashedCollection::Insert(Key key) {
  // Key 0 marks empty slots, so it is held apart and has no slot.
  if (key == 0) {
    hasZeroKey_ = 1;
    return nullptr;
  }
  bool found;
  Key* slot = Find(key, &found);
  if (found) return slot;
  // Keeps the table at most three quarters full: at capacity 8 the sixth key fits (24 < 24 is
  // false), the seventh doubles it to 16 (24 < 28).
  if (!slot || 3u * capacity_ < 4u * (count_ + 1)) {
    Resize(std::max<std::uint32_t>(2, 2 * capacity_));
    // Resize has moved every entry to new memory, so the earlier slot is stale.
    slot = Find(key, &found);
  }
  ++count_;
  *slot = hooked_ ? Hooks()->CopyKey(key) : key;
  if (pairs_) slot[1] = 0;
  return slot;
}

void HashedCollection::SetValue(Key key, Value value) {
  if (key == 0) {
    hasZeroKey_ = 1;
    zeroValue_ = value;
    return;
  }
  Insert(key)[1] = value;
}

bool HashedCollection::Lookup(Key key, Value* value) const {
  if (key == 0) {
    if (hasZeroKey_) *value = zeroValue_;
    return hasZeroKey_;
  }
  bool found;
  Key* slot = Find(key, &found);
  if (found && pairs_) *value = slot[1];
  return found;
}

HashedCollection::Value HashedCollection::GetOr(Key key, Value fallback) const {
  Lookup(key, &fallback);
  return fallback;
}

bool HashedCollection::Contains(Key key) const {
  if (key == 0) return hasZeroKey_;
  bool found;
  Find(key, &found);
  return found;
}

void HashedCollection::Remove(Key key) {
  if (key == 0) {
    hasZeroKey_ = 0;
    return;
  }
  bool found;
  Key* slot = Find(key, &found);
  if (!found) return;
  if (hooked_) Hooks()->FreeKey(*slot);
  const int stride = Stride();
  slot[0] = 0;
  if (pairs_) slot[1] = 0;
  --count_;

  // The halved table still has room: 5 keys at capacity 16 (15 < 16) go to 8, where the limit is
  // 6. The rebuild also closes the gap, so the loop below is skipped.
  if (capacity_ > 10 && 3u * count_ < capacity_) {
    Resize(capacity_ / 2);
    return;
  }
  // Close the gap: an entry further along the probe chain moves back unless
  // its home lies between the gap and its own slot.
  std::uint32_t gap = static_cast<std::uint32_t>((slot - slots_) / stride);
  for (std::uint32_t j = (gap + 1) & (capacity_ - 1);; j = (j + 1) & (capacity_ - 1)) {
    Key* entry = slots_ + static_cast<std::size_t>(j) * stride;
    if (*entry == 0) break;
    const std::uint32_t home = HomeIndex(*entry);
    // The second form covers a chain that wraps past the end. With capacity 8, gap 6 and j 1,
    // homes 7, 0 and 1 stay, while an entry with home 5 moves into the gap, or a search from 5
    // would stop there.
    const bool homeInRange = gap < j ? (home > gap && home <= j) : (home > gap || home <= j);
    if (homeInRange) continue;
    Key* hole = slots_ + static_cast<std::size_t>(gap) * stride;
    hole[0] = entry[0];
    entry[0] = 0;
    if (pairs_) {
      hole[1] = entry[1];
      entry[1] = 0;
    }
    gap = j;
  }
}

bool HashedCollection::Next(int& cursor, Key* key, Value* value) const {
  // Cursor 0 stands for the zero key, so slot i is visited at cursor i + 1.
  if (cursor == 0) {
    cursor = 1;
    if (hasZeroKey_) {
      *key = 0;
      *value = zeroValue_;
      return true;
    }
  }
  const int stride = Stride();
  while (cursor <= static_cast<int>(capacity_)) {
    const Key* slot = slots_ + static_cast<std::size_t>(cursor - 1) * stride;
    ++cursor;
    if (*slot != 0) {
      *key = slot[0];
      *value = pairs_ ? slot[1] : 0;
      return true;
    }
  }
  return false;
}

void HashedCollection::Clear() {
  Release();
  count_ = 0;
  capacity_ = 0;
  hasZeroKey_ = 0;
}

void HashedCollection::Release() {
  std::free(slots_);
  slots_ = nullptr;
}

// Re-places the stored keys (and values) without copying them.
void HashedCollection::Resize(std::uint32_t capacity) {
  const int stride = Stride();
  Key* fresh =
      capacity ? static_cast<Key*>(std::calloc(static_cast<std::size_t>(capacity) * stride, sizeof(Key))) : nullptr;
  Key* old = slots_;
  const std::uint32_t oldCapacity = capacity_;
  // Must be set before the loop, because Probe takes each home from HomeIndex, which masks with
  // capacity_.
  capacity_ = capacity;
  for (std::uint32_t i = 0; i < oldCapacity; ++i) {
    const Key* entry = old + static_cast<std::size_t>(i) * stride;
    if (*entry == 0) continue;
    bool found;
    Key* slot = Probe(fresh, capacity, *entry, &found);
    slot[0] = entry[0];
    if (pairs_) slot[1] = entry[1];
  }
  std::free(old);
  slots_ = fresh;
}
