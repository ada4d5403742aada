#include "engine/model/names/internal_table.h"

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/value_pool.h"

namespace {

constexpr int kGrowthSlots = 4;

int AsInt(INT_PTR word) { return static_cast<int>(word); }

}  // namespace

int InternalTable::GetValueId(int attrId) const {
  if (attrId < 0) return kNoValue;
  const PairEntry* pair = PairTableFind(attrId, pairs);
  return pair ? AsInt(pair->value) : kNoValue;
}

const char16_t* InternalTable::GetValue(int attrId, const char16_t* fallback) const {
  const int id = GetValueId(attrId);
  return id == kNoValue ? fallback : InternalPool::GetString(id, fallback);
}

int InternalTable::SetValueId(int attrId, int valueId) {
  if (valueId == kNoValue) return 0;
  if (attrId >= 0) {
    if (PairEntry* pair = PairTableFind(attrId, pairs)) {
      InternalPool::Release(AsInt(pair->value));
      pair->value = valueId;
      return 1;
    }
    if (PairEntry* slot = PairTableTakeFreeSlot(pairs, pairs ? kGrowthSlots : 1)) {
      *slot = {attrId, valueId};
      return 1;
    }
  }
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
  if (attrId < 0) return false;
  PairEntry* pair = PairTableFind(attrId, pairs);
  if (!pair) return false;
  InternalPool::Release(AsInt(pair->value));
  *pair = {kPairFree, 0};
  return true;
}

void InternalTable::ReleaseValues() {
  for (PairEntry* cursor = pairs; PairEntry* pair = PairTableNext(cursor);) {
    InternalPool::Release(AsInt(pair->value));
    *pair = {kPairFree, 0};
  }
}

// The table goes with its pairs: they are released, not marked free.
void InternalTable::Free() {
  if (!pairs) return;
  for (PairEntry* cursor = pairs; PairEntry* pair = PairTableNext(cursor);) InternalPool::Release(AsInt(pair->value));
  PoolFree(pairs);
  pairs = nullptr;
}

void InternalTable::ShrinkToFit() {
  int slots = 0, live = 0;
  for (const PairEntry* entry = pairs; entry && entry->key != kPairEnd; ++entry, ++slots) {
    if (entry->key == kPairLink || entry->key == kPairSkip) return;
    if (entry->key >= 0) ++live;
  }
  if (live == 0 || live == slots) return;
  PairEntry* fitted = PairTableCopy(pairs, 0);
  if (!fitted) return;
  PoolFree(pairs);  // the values moved along
  pairs = fitted;
}

PairEntry* InternalTable::CopyEntries(const PairEntry* pairs) {
  PairEntry* copy = PairTableCopy(pairs, 0);
  if (!copy) return nullptr;
  for (PairEntry* entry = copy; entry->key != kPairEnd; ++entry) {
    if (InternalPool::AddRef(AsInt(entry->value)) == kNoValue) {
      for (PairEntry* taken = copy; taken != entry; ++taken) InternalPool::Release(AsInt(taken->value));
      PoolFree(copy);
      return nullptr;
    }
  }
  return copy;
}

int InternalTable::Assign(const InternalTable& other) {
  if (&other == this) return 1;
  if (!pairs) {
    pairs = CopyEntries(other.pairs);
    return pairs != nullptr || PairTableCount(other.pairs) == 0;
  }
  ReleaseValues();
  return MergeFrom(other);
}

int InternalTable::CopyConstruct(const InternalTable& other) {
  pairs = nullptr;
  return Assign(other);
}

int InternalTable::MergeFrom(const InternalTable& other) {
  if (&other == this) return 1;
  for (PairEntry* cursor = other.pairs; PairEntry* pair = PairTableNext(cursor);) {
    const int id = InternalPool::AddRef(AsInt(pair->value));
    if (id == kNoValue || !SetValueId(AsInt(pair->key), id)) return 0;
  }
  return 1;
}

bool InternalTable::Equals(const InternalTable& other) const {
  if (Count() != other.Count()) return false;
  for (PairEntry* cursor = pairs; PairEntry* pair = PairTableNext(cursor);)
    if (other.GetValueId(AsInt(pair->key)) != AsInt(pair->value)) return false;
  return true;
}

bool InternalTable::NextPair(PairEntry*& cursor, int* key, int* valueId) {
  PairEntry* pair = PairTableNext(cursor);
  if (!pair) return false;
  *key = AsInt(pair->key);
  *valueId = AsInt(pair->value);
  return true;
}

template <typename Test>
void InternalTable::EraseIf(Test test) {
  for (PairEntry* cursor = pairs; PairEntry* pair = PairTableNext(cursor);) {
    if (!test(AsInt(pair->key))) continue;
    InternalPool::Release(AsInt(pair->value));
    *pair = {kPairFree, 0};
  }
}

void InternalTable::RemoveTranslatedValue(int attrId) { Erase(GetTranslatedAttrId(attrId)); }

void InternalTable::RemoveTranslations() { EraseIf(IsTranslationAttr); }

void InternalTable::RemoveTAPairs() { EraseIf(IsTAPairAttr); }
