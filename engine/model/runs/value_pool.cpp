/*
 * Keeps one copy of each text and hands out reference-counted ids for it. An interned text is
 * hashed and looked up in an open-addressing index: a hit adds a reference, while a miss copies
 * the text into a freed or unused entry and indexes it. The last release undoes this and puts the
 * entry on the free list. The static calls choose a process-wide pool by the id's top bits, while
 * the InternalPool functions go straight to their own.
 */
#include "engine/model/runs/value_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/program_heaps.h"

namespace {

// Two bytes a character plus the terminator, so "ab" takes 6. Alloc and Free must be given the
// same size, hence the one helper.
DWORD TextBytes(std::size_t length) { return static_cast<DWORD>(length * 2 + 2); }

std::vector<ValuePool*>& ExtraPools() {
  static std::vector<ValuePool*> pools;
  return pools;
}

// Four characters a step: values are hashed on every intern, and the hash
// never leaves the process.
std::uint32_t HashText(std::u16string_view text) {
  std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
  const char16_t* at = text.data();
  std::size_t left = text.size();
  for (; left >= 4; at += 4, left -= 4) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  // The up to three characters left over are padded with zeros to a full word.
  std::uint64_t tail = 0;
  std::memcpy(&tail, at, left * sizeof(char16_t));
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

constexpr std::uint32_t kFirstSlotCount = 64;

}  // namespace

// Ids count up from poolNumber << 22: pool 9 starts at 37748736, and its entry 5 is 37748741.
ValuePool::ValuePool(int poolNumber, int growthStep)
    : poolNumber_(poolNumber),
      baseId_(static_cast<int>(static_cast<unsigned>(poolNumber) << 22)),
      growthStep_(growthStep),
      extra_(poolNumber != kMarkupPool && poolNumber != kSecondPool && poolNumber != kInternalPool) {
  // The pool frees into the heap from its destructor, so the heap must be made
  // first (and so destroyed last).
  RunAttrHeap();
  if (extra_) ExtraPools().push_back(this);
}

ValuePool::~ValuePool() {
  Clear();
  if (extra_) std::erase(ExtraPools(), this);
}

// The step doubles each time, so a pool with step 64 holds 64, then 192, then 448 entries. The
// array moves, so Entry pointers do not outlast a call; indexes and ids do.
bool ValuePool::Grow() {
  const int grown = allocated_ + growthStep_;
  if (grown - 1 > kIndexMask) return false;
  auto* fresh = static_cast<Entry*>(RunAttrHeap().Alloc(static_cast<DWORD>(grown * sizeof(Entry))));
  if (!fresh) return false;
  // Entries past the used ones are never read before they are written, so
  // they are left untouched: a large array's tail then takes no memory.
  if (allocated_) std::memcpy(fresh, entries_, allocated_ * sizeof(Entry));
  RunAttrHeap().Free(entries_, static_cast<DWORD>(allocated_ * sizeof(Entry)));
  entries_ = fresh;
  allocated_ = grown;
  growthStep_ *= 2;
  return true;
}

// Spreads hashes that differ only in their high bits over the slots.
std::uint32_t ValuePool::HomeOf(std::uint32_t hash) const {
  const std::uint32_t mixed = hash * 0x9E3779B1u;
  return (mixed ^ (mixed >> 16)) & (slotCount_ - 1);
}

// Needs a non-empty index. The probe ends because GrowIndex keeps at least half the slots empty.
ValuePool::IndexSlot* ValuePool::FindSlot(std::u16string_view text, std::uint32_t hash) const {
  for (std::uint32_t i = HomeOf(hash);; i = (i + 1) & (slotCount_ - 1)) {
    IndexSlot* slot = &slots_[i];
    if (slot->index < 0) return slot;
    const Entry& entry = entries_[slot->index];
    if (slot->hash == hash && entry.length == text.size() &&
        std::char_traits<char16_t>::compare(entry.text, text.data(), text.size()) == 0)
      return slot;
  }
}

// At most half the slots are in use, so that probe runs stay short.
bool ValuePool::GrowIndex() {
  const std::uint32_t count = slotCount_ ? slotCount_ * 2 : kFirstSlotCount;
  auto* fresh = static_cast<IndexSlot*>(std::malloc(count * sizeof(IndexSlot)));
  if (!fresh) return false;
  for (std::uint32_t i = 0; i < count; ++i) fresh[i] = {0, -1};
  IndexSlot* old = slots_;
  const std::uint32_t oldCount = slotCount_;
  slots_ = fresh;
  slotCount_ = count;
  for (std::uint32_t i = 0; i < oldCount; ++i) {
    if (old[i].index < 0) continue;
    // The indexed texts are distinct, so each needs only the first empty slot from its home, with
    // no text compared.
    std::uint32_t j = HomeOf(old[i].hash);
    while (slots_[j].index >= 0) j = (j + 1) & (slotCount_ - 1);
    slots_[j] = old[i];
  }
  std::free(old);
  return true;
}

// Removal closes the gap: a later slot of the probe run moves back unless its
// home lies between the gap and itself.
void ValuePool::Unindex(int index, std::uint32_t hash) {
  std::uint32_t gap = HomeOf(hash);
  while (slots_[gap].index != index) gap = (gap + 1) & (slotCount_ - 1);
  for (std::uint32_t j = (gap + 1) & (slotCount_ - 1); slots_[j].index >= 0; j = (j + 1) & (slotCount_ - 1)) {
    const std::uint32_t home = HomeOf(slots_[j].hash);
    // The second form covers a probe run that wraps past the last slot. With 64 slots, gap 62 and
    // j 1, a slot with home 63 stays, while one with home 60 moves into the gap, as its search
    // would otherwise stop there.
    const bool homeInRange = gap < j ? (home > gap && home <= j) : (home > gap || home <= j);
    if (homeInRange) continue;
    slots_[gap] = slots_[j];
    gap = j;
  }
  slots_[gap] = {0, -1};
  --indexed_;
}

// Null is interned as the empty text, which has an id of its own and is not kNoValue.
int ValuePool::Intern(const char16_t* text) { return InternText(text ? text : u""); }

// A pool text ends at its first NUL.
int ValuePool::Intern(std::u16string_view text) { return InternText(text.substr(0, text.find(u'\0'))); }

int ValuePool::InternText(std::u16string_view text) {
  const std::size_t length = text.size();
  const std::uint32_t hash = HashText(text);
  if (slotCount_) {
    const IndexSlot* slot = FindSlot(text, hash);
    if (slot->index >= 0) {
      ++entries_[slot->index].refCount;
      return baseId_ + slot->index;
    }
  }
  // Room in the index is made before anything else changes. With 64 slots the 33rd text needs 66
  // and doubles them to 128.
  if (2 * (indexed_ + 1) > slotCount_ && !GrowIndex()) return kNoValue;

  // The copy is made before an entry is claimed, so running out of memory here costs the pool no
  // entry.
  auto* copy = static_cast<char16_t*>(RunAttrHeap().Alloc(TextBytes(length)));
  if (!copy) return kNoValue;
  int index;
  if (freeHead_ >= 0) {
    index = freeHead_;
    freeHead_ = entries_[index].nextFree;
  } else {
    if (used_ == allocated_ && !Grow()) {
      RunAttrHeap().Free(copy, TextBytes(length));
      return kNoValue;
    }
    index = used_++;
  }
  std::memcpy(copy, text.data(), length * sizeof(char16_t));
  copy[length] = 0;
  // The slot is searched for again below, because GrowIndex may have replaced the array since the
  // first search.
  entries_[index] = {1, -1, copy, hash, static_cast<std::uint32_t>(length)};
  *FindSlot(text, hash) = {hash, index};
  ++indexed_;
  return baseId_ + index;
}

// A freed entry has a null text and is refused. Once it is reused, though, an old id names the new
// text, so an id must not be kept beyond its own reference.
int ValuePool::AddRefId(int id) {
  Entry* entry = EntryOf(id);
  if (!entry || !entry->text) return kNoValue;
  ++entry->refCount;
  return id;
}

void ValuePool::ReleaseId(int id) {
  Entry* entry = EntryOf(id);
  // The count drops only after the id has proved to name a live entry, since the tests run left to
  // right.
  if (!entry || !entry->text || --entry->refCount > 0) return;
  Unindex(IndexOf(id), entry->hash);
  RunAttrHeap().Free(entry->text, TextBytes(entry->length));
  entry->text = nullptr;
  entry->refCount = 0;
  // Freed entries form a stack through nextFree, so the one released last is reused first.
  entry->nextFree = freeHead_;
  freeHead_ = IndexOf(id);
}

const char16_t* ValuePool::TextOf(int id, const char16_t* fallback) const {
  const Entry* entry = EntryOf(id);
  return entry && entry->text ? entry->text : fallback;
}

int ValuePool::RefCountOf(int id) const {
  const Entry* entry = EntryOf(id);
  return entry ? entry->refCount : 0;
}

// Frees texts whatever their reference counts, so ids still held name nothing afterwards. Entries
// already freed have a null text and are skipped.
void ValuePool::Clear() {
  for (int i = 0; i < used_; ++i)
    if (char16_t* text = entries_[i].text) RunAttrHeap().Free(text, TextBytes(entries_[i].length));
  RunAttrHeap().Free(entries_, static_cast<DWORD>(allocated_ * sizeof(Entry)));
  entries_ = nullptr;
  allocated_ = used_ = 0;
  freeHead_ = -1;
  std::free(slots_);
  slots_ = nullptr;
  slotCount_ = indexed_ = 0;
}

namespace {

// Takes a whole id, not a pool number. Ids of the internal pool and of extra pools give null, so
// the static calls below leave those pools alone.
ValuePool* PoolByNumber(int id) {
  switch (ValuePool::PoolNumberOf(id)) {
    case ValuePool::kMarkupPool: return &MarkupValuePool();
    case ValuePool::kSecondPool: return &SecondValuePool();
    default: return nullptr;
  }
}

}  // namespace

int ValuePool::InternAttrValue(int, const char16_t* text) { return MarkupValuePool().Intern(text); }

int ValuePool::AddRef(int id) {
  ValuePool* pool = PoolByNumber(id);
  return pool ? pool->AddRefId(id) : kNoValue;
}

void ValuePool::Release(int id) {
  if (ValuePool* pool = PoolByNumber(id)) pool->ReleaseId(id);
}

const char16_t* ValuePool::GetString(int id, const char16_t* fallback) {
  const ValuePool* pool = PoolByNumber(id);
  return pool ? pool->TextOf(id, fallback) : fallback;
}

void ValuePool::GetCString(int id, const char16_t* fallback, CString& out) { out = GetString(id, fallback); }

void ValuePool::ShutdownExtraPools() {
  // Clear empties a pool but leaves it registered, so the list does not change under the loop.
  for (ValuePool* pool : ExtraPools()) pool->Clear();
}

ValuePool& MarkupValuePool() {
  static ValuePool pool(ValuePool::kMarkupPool, ValuePool::kGrowthStep);
  return pool;
}

ValuePool& SecondValuePool() {
  static ValuePool pool(ValuePool::kSecondPool, ValuePool::kGrowthStep);
  return pool;
}

ValuePool& InternalValuePool() {
  static ValuePool pool(ValuePool::kInternalPool, ValuePool::kGrowthStep);
  return pool;
}

namespace InternalPool {

// No pool is chosen by id here: EntryOf turns down ids with another pool's number, so AddRef
// answers kNoValue and GetString the fallback.
int Intern(const char16_t* text) { return InternalValuePool().Intern(text); }
int AddRef(int id) { return InternalValuePool().AddRefId(id); }
void Release(int id) { InternalValuePool().ReleaseId(id); }
const char16_t* GetString(int id, const char16_t* fallback) { return InternalValuePool().TextOf(id, fallback); }

}  // namespace InternalPool
