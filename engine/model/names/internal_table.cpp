/*
 * Stores attribute-to-value pairs in a single word that changes form with the number of pairs:
 * zero, one pair packed in place, or the address of an array closed by an end pair. Adding a
 * second key spills the packed pair into an array, removals from an array mark slots free, and
 * ShrinkToFit returns to a tighter form. Each live pair owns one reference to its pooled value, so
 * moving a pair leaves the count alone, copying adds a reference, and dropping or replacing a pair
 * releases one.
 */
#include "engine/model/names/internal_table.h"

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/memory/program_heaps.h"

namespace {

constexpr int kPairGrowthSlots = 4;
constexpr int kPairEndId = static_cast<int>(kPairEnd);
constexpr int kPairFreeId = static_cast<int>(kPairFree);

static_assert(sizeof(std::uintptr_t) >= 8 || sizeof(void*) < 8, "a pair fits the word");

DWORD PairArrayBytes(int slots) { return static_cast<DWORD>(slots) * sizeof(InternalPair); }

// The slots of an array, its end pair included.
int PairArraySlots(const InternalPair* pairs) {
  const InternalPair* p = pairs;
  while (p->key != kPairEndId) ++p;
  return static_cast<int>(p - pairs) + 1;
}

int LivePairCount(const InternalPair* pairs) {
  int live = 0;
  for (const InternalPair* p = pairs; p && p->key != kPairEndId; ++p)
    if (p->key >= 0) ++live;
  return live;
}

// The heap is given the byte size back, which is found by walking to the end pair, so that pair
// must still be in place.
void FreeArray(InternalPair* pairs) {
  if (pairs) TagItemHeap().Free(pairs, PairArrayBytes(PairArraySlots(pairs)));
}

// The word that holds one pair (keys are below 2^31).
std::uintptr_t OneWord(int key, int value) {
  // Key 5 with value 7 becomes 0x70000000B: 7 in the upper half, 5 * 2 + 1 = 11 below. The set low
  // bit tells the word from an array address, which is even.
  return (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)) << 32) |
         (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(key)) << 1) | 1;
}

}  // namespace

InternalPair* InternalTable::AllocPairs(int slots) {
  if (slots <= 0) return nullptr;
  return static_cast<InternalPair*>(TagItemHeap().Alloc(PairArrayBytes(slots)));
}

InternalPair* InternalTable::Array() const {
  return word && !HoldsOne() ? reinterpret_cast<InternalPair*>(word) : nullptr;
}

// Searches arrays only: a pair held in the word is not found here. Passing kPairFreeId finds the
// first free slot.
InternalPair* InternalTable::Find(int key) const {
  for (InternalPair* p = Array(); p && p->key != kPairEndId; ++p)
    if (p->key == key) return p;
  return nullptr;
}

// A free slot of the array; a table without one gets an array with room for
// more. Null when memory runs out.
InternalPair* InternalTable::TakeFreeSlot() {
  if (InternalPair* slot = Find(kPairFreeId)) return slot;
  InternalPairCursor cursor;
  Begin(cursor);
  const int live = Count();
  // With 1 live pair this allocates 1 + 4 + 1 = 6 slots, and the slot returned is index 1, the
  // first free one.
  InternalPair* copy = AllocPairs(live + kPairGrowthSlots + 1);
  if (!copy) return nullptr;
  InternalPair* out = copy;
  int key, value;
  while (NextPair(cursor, &key, &value)) *out++ = {key, value};
  for (int i = 0; i < kPairGrowthSlots; ++i) *out++ = {kPairFreeId, 0};
  *out = {kPairEndId, 0};
  // The old array must go before word is overwritten, since Array reads word; for a pair held in
  // the word there is nothing to free.
  FreeArray(Array());
  word = reinterpret_cast<std::uintptr_t>(copy);
  return copy + live;
}

const char16_t* InternalTable::GetValue(int attrId, const char16_t* fallback) const {
  const int id = GetValueId(attrId);
  return id == kNoValue ? fallback : InternalPool::GetString(id, fallback);
}

int InternalTable::SetValueId(int attrId, int valueId) {
  if (valueId == kNoValue) return 0;
  if (attrId >= 0) {
    if (word == 0) {
      word = OneWord(attrId, valueId);
      return 1;
    }
    if (HoldsOne() && OneKey(word) == attrId) {
      InternalPool::Release(OneValue(word));
      word = OneWord(attrId, valueId);
      return 1;
    }
    // A different key held in the word falls through here: Find sees no array, and TakeFreeSlot
    // moves the held pair into a new one.
    if (InternalPair* pair = Find(attrId)) {
      InternalPool::Release(pair->value);
      pair->value = valueId;
      return 1;
    }
    if (InternalPair* slot = TakeFreeSlot()) {
      *slot = {attrId, valueId};
      return 1;
    }
  }
  // Reached for a negative id or when memory ran out; the caller gave its reference away, so it is
  // dropped here.
  InternalPool::Release(valueId);
  return 0;
}

int InternalTable::SetString(int attrId, const char16_t* text) {
  const int id = InternalPool::Intern(text);
  return id == kNoValue ? 0 : SetValueId(attrId, id);
}

int InternalTable::SetStringByName(const char16_t* attrName, const char16_t* text) {
  return SetString(AttrNameToIdIgnoringCase(attrName, true), text);
}

bool InternalTable::Erase(int attrId) {
  if (GetValueId(attrId) == kNoValue) return false;
  EraseIf([attrId](int key) { return key == attrId; });
  return true;
}

void InternalTable::ReleaseValues() {
  EraseIf([](int) { return true; });
}

// The table goes with its pairs: they are released, not marked free.
void InternalTable::Free() {
  if (HoldsOne()) {
    InternalPool::Release(OneValue(word));
  } else if (InternalPair* pairs = Array()) {
    for (const InternalPair* p = pairs; p->key != kPairEndId; ++p)
      if (p->key >= 0) InternalPool::Release(p->value);
    FreeArray(pairs);
  }
  word = 0;
}

// An array left with one live pair gives it to the word.
void InternalTable::ShrinkToFit() {
  InternalPair* pairs = Array();
  if (!pairs) return;
  // Live pairs and slots counted in one walk: asked at every element read.
  int live = 0;
  const InternalPair* end = pairs;
  for (; end->key != kPairEndId; ++end)
    if (end->key >= 0) ++live;
  // An array of free slots alone is kept as it is: word stays nonzero, so IsEmpty is false
  // although Count is 0.
  if (live == 0) return;
  if (live == 1) {
    const InternalPair* p = pairs;
    while (p->key < 0) ++p;
    word = OneWord(p->key, p->value);
    FreeArray(pairs);  // the value moved along
    return;
  }
  // With two live pairs and three free slots, end - pairs is 5, so the pairs move to an array of 3
  // slots.
  if (live == end - pairs) return;
  InternalPair* fitted = AllocPairs(live + 1);
  if (!fitted) return;
  InternalPair* out = fitted;
  for (const InternalPair* p = pairs; p->key != kPairEndId; ++p)
    if (p->key >= 0) *out++ = *p;
  *out = {kPairEndId, 0};
  FreeArray(pairs);  // the values moved along
  word = reinterpret_cast<std::uintptr_t>(fitted);
}

int InternalTable::SlotCount() const {
  if (HoldsOne()) return 1;
  const InternalPair* pairs = Array();
  return pairs ? PairArraySlots(pairs) - 1 : 0;
}

int InternalTable::Assign(const InternalTable& other) {
  // Without this test Free would empty the source before it is copied.
  if (&other == this) return 1;
  Free();
  return MergeFrom(other);
}

int InternalTable::CopyConstruct(const InternalTable& other) {
  // The word's former contents are dropped unread, so Assign's Free has nothing to release.
  word = 0;
  return Assign(other);
}

// The copy of a table of more than one pair is made in one piece, exactly.
int InternalTable::MergeFrom(const InternalTable& other) {
  if (&other == this) return 1;
  InternalPairCursor cursor;
  other.Begin(cursor);
  int key, value;
  if (word == 0 && !other.HoldsOne()) {
    const int live = other.Count();
    if (live == 0) return 1;
    InternalPair* copy = AllocPairs(live + 1);
    if (!copy) return 0;
    InternalPair* out = copy;
    while (NextPair(cursor, &key, &value)) {
      if (InternalPool::AddRef(value) == kNoValue) {
        for (InternalPair* taken = copy; taken != out; ++taken) InternalPool::Release(taken->value);
        // The copy has no end pair yet, so its size comes from live instead of the walk in
        // FreeArray.
        TagItemHeap().Free(copy, PairArrayBytes(live + 1));
        return 0;
      }
      *out++ = {key, value};
    }
    *out = {kPairEndId, 0};
    word = reinterpret_cast<std::uintptr_t>(copy);
    return 1;
  }
  // Here a key already present takes other's value, and a failure midway keeps the pairs merged so
  // far.
  while (NextPair(cursor, &key, &value)) {
    const int id = InternalPool::AddRef(value);
    if (id == kNoValue || !SetValueId(key, id)) return 0;
  }
  return 1;
}

bool InternalTable::Equals(const InternalTable& other) const {
  if (Count() != other.Count()) return false;
  InternalPairCursor cursor;
  Begin(cursor);
  int key, value;
  // Keys within a table are distinct, so equal counts and every pair matching one way prove
  // equality; slot order plays no part.
  while (NextPair(cursor, &key, &value))
    if (other.GetValueId(key) != value) return false;
  return true;
}

int InternalTable::Count() const { return HoldsOne() ? 1 : LivePairCount(Array()); }

void InternalTable::Begin(InternalPairCursor& cursor) const {
  if (HoldsOne()) {
    cursor.held[0] = {OneKey(word), OneValue(word)};
    cursor.held[1] = {kPairEndId, 0};
    // The cursor points into itself, so a copied cursor would still read the original's held pair.
    cursor.at = cursor.held;
  } else {
    cursor.at = Array();
  }
}

bool InternalTable::NextPair(InternalPairCursor& cursor, int* key, int* valueId) {
  while (cursor.at && cursor.at->key == kPairFreeId) ++cursor.at;
  if (!cursor.at || cursor.at->key == kPairEndId) {
    cursor.at = nullptr;
    return false;
  }
  *key = cursor.at->key;
  *valueId = cursor.at->value;
  ++cursor.at;
  return true;
}

// A table left holding nothing in its word is empty; an array keeps its
// free slots.
template <typename Test>
void InternalTable::EraseIf(Test test) {
  if (HoldsOne()) {
    if (!test(OneKey(word))) return;
    InternalPool::Release(OneValue(word));
    word = 0;
    return;
  }
  for (InternalPair* p = Array(); p && p->key != kPairEndId; ++p) {
    if (p->key < 0 || !test(p->key)) continue;
    InternalPool::Release(p->value);
    *p = {kPairFreeId, 0};
  }
}

void InternalTable::RemoveTranslatedValue(int attrId) { Erase(GetTranslatedAttrId(attrId)); }

void InternalTable::RemoveTranslations() { EraseIf(IsTranslationAttr); }

void InternalTable::RemoveTAPairs() { EraseIf(IsTAPairAttr); }
