#include "engine/model/runs/value_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/crypto/hash_bytes.h"
#include "foundation/memory/program_heaps.h"

namespace {

std::size_t TextLength(const char16_t* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

DWORD TextBytes(std::size_t length) { return static_cast<DWORD>(length * 2 + 2); }

std::vector<ValuePool*>& ExtraPools() {
  static std::vector<ValuePool*> pools;
  return pools;
}

std::uint32_t HashText(const char16_t* text, std::size_t length) {
  return HashBytes(text, static_cast<std::uint32_t>(length * 2), 1);
}

bool SameText(const char16_t* a, const char16_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

constexpr std::uint32_t kFirstSlotCount = 64;

}  // namespace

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

int ValuePool::PoolNumberOf(int id) {
  const auto bits = static_cast<std::uint32_t>(id);
  return bits >= 0xFFC00000u ? 0 : static_cast<int>(bits >> 22);
}

ValuePool::Entry* ValuePool::EntryOf(int id) const {
  if (id == kNoValue || PoolNumberOf(id) != poolNumber_) return nullptr;
  const int index = IndexOf(id);
  return index < allocated_ ? &entries_[index] : nullptr;
}

bool ValuePool::Grow() {
  const int grown = allocated_ + growthStep_;
  if (grown - 1 > kIndexMask) return false;
  auto* fresh = static_cast<Entry*>(RunAttrHeap().Alloc(static_cast<DWORD>(grown * sizeof(Entry))));
  if (!fresh) return false;
  if (allocated_) std::memcpy(fresh, entries_, allocated_ * sizeof(Entry));
  std::memset(fresh + allocated_, 0, growthStep_ * sizeof(Entry));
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

ValuePool::IndexSlot* ValuePool::FindSlot(const char16_t* text, std::uint32_t hash) const {
  for (std::uint32_t i = HomeOf(hash);; i = (i + 1) & (slotCount_ - 1)) {
    IndexSlot* slot = &slots_[i];
    if (slot->index < 0 || (slot->hash == hash && SameText(entries_[slot->index].text, text))) return slot;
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
    const bool homeInRange = gap < j ? (home > gap && home <= j) : (home > gap || home <= j);
    if (homeInRange) continue;
    slots_[gap] = slots_[j];
    gap = j;
  }
  slots_[gap] = {0, -1};
  --indexed_;
}

int ValuePool::Intern(const char16_t* text) {
  if (!text) text = u"";
  const std::size_t length = TextLength(text);
  const std::uint32_t hash = HashText(text, length);
  if (slotCount_) {
    const IndexSlot* slot = FindSlot(text, hash);
    if (slot->index >= 0) {
      ++entries_[slot->index].refCount;
      return baseId_ + slot->index;
    }
  }
  if (2 * (indexed_ + 1) > slotCount_ && !GrowIndex()) return kNoValue;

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
  std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  entries_[index] = {1, -1, copy, hash};
  *FindSlot(copy, hash) = {hash, index};
  ++indexed_;
  return baseId_ + index;
}

int ValuePool::AddRefId(int id) {
  Entry* entry = EntryOf(id);
  if (!entry || !entry->text) return kNoValue;
  ++entry->refCount;
  return id;
}

void ValuePool::ReleaseId(int id) {
  Entry* entry = EntryOf(id);
  if (!entry || !entry->text || --entry->refCount > 0) return;
  Unindex(IndexOf(id), entry->hash);
  RunAttrHeap().Free(entry->text, TextBytes(TextLength(entry->text)));
  entry->text = nullptr;
  entry->refCount = 0;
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

void ValuePool::Clear() {
  for (int i = 0; i < used_; ++i)
    if (char16_t* text = entries_[i].text) RunAttrHeap().Free(text, TextBytes(TextLength(text)));
  RunAttrHeap().Free(entries_, static_cast<DWORD>(allocated_ * sizeof(Entry)));
  entries_ = nullptr;
  allocated_ = used_ = 0;
  freeHead_ = -1;
  std::free(slots_);
  slots_ = nullptr;
  slotCount_ = indexed_ = 0;
}

namespace {

ValuePool* PoolByNumber(int id) {
  switch (ValuePool::PoolNumberOf(id)) {
    case ValuePool::kMarkupPool:
      return &MarkupValuePool();
    case ValuePool::kSecondPool:
      return &SecondValuePool();
    default:
      return nullptr;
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

int Intern(const char16_t* text) { return InternalValuePool().Intern(text); }
int AddRef(int id) { return InternalValuePool().AddRefId(id); }
void Release(int id) { InternalValuePool().ReleaseId(id); }
const char16_t* GetString(int id, const char16_t* fallback) { return InternalValuePool().TextOf(id, fallback); }

}  // namespace InternalPool
