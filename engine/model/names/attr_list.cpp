/*
 * Keeps attributes as an unordered array of (name id, value id, extra id) entries, ended by an
 * entry of which only the id exists. Removed entries become free slots that later additions reuse,
 * and the array grows when none is left. Values are counted references into a pool: the setters
 * hand theirs to SetValueId, which stores or releases them, while copying and merging first take
 * references of their own. The end id also records whether the list waits for sorting, so each
 * reallocation has to carry it over.
 */
#include "engine/model/names/attr_list.h"

#include <algorithm>
#include <vector>

#include "engine/model/documents/model_services.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/memory/program_heaps.h"
#include "platform/base/strings/chartype.h"

namespace {

constexpr int kEndId = -1;
constexpr int kFreeId = -2;
constexpr int kGrowthSlots = 4;

// The end entry is its id alone, which also holds the order mark: a list
// marked for sorting ends in kEndDirtyId.
constexpr int kEndDirtyId = -3;
// Free slots have a negative id, as the end marks do, so no real attribute id can match them.
constexpr AttrEntry kFree = {kFreeId, -1, -1};

bool IsEnd(int id) { return id == kEndId || id == kEndDirtyId; }

// slots entries, the end included, which takes only its id.
DWORD ArrayBytes(std::size_t slots) {
  // Three slots take two whole entries and one id, so value and extra of the end entry must not be
  // read or written.
  return static_cast<DWORD>((slots - 1) * sizeof(AttrEntry) + sizeof(AttrEntry::id));
}

void SetEnd(AttrEntry* end, bool dirty) { end->id = dirty ? kEndDirtyId : kEndId; }

// count slots, the end entry included.
AttrEntry* AllocEntries(int count) { return static_cast<AttrEntry*>(RunAttrHeap().Alloc(ArrayBytes(count))); }

// No length is stored: the count comes from walking to the end mark, which must be in place before
// any other function sees the array.
std::size_t ArraySlots(const AttrEntry* entries) {
  const AttrEntry* e = entries;
  while (!IsEnd(e->id)) ++e;
  return static_cast<std::size_t>(e - entries) + 1;
}

int LiveCount(const AttrEntry* entries) {
  int n = 0;
  for (const AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id != kFreeId) ++n;
  return n;
}

void ReleaseEntry(const AttrEntry& e) {
  // A live entry must have a value, while its extra may be missing.
  ValuePool::Release(e.value);
  if (e.extra != kNoValue) ValuePool::Release(e.extra);
}

// Adds one reference to the entry's value and extra; false (nothing kept) when
// either cannot be referenced.
bool ReferenceEntry(const AttrEntry& e) {
  if (ValuePool::AddRef(e.value) == kNoValue) return false;
  if (e.extra != kNoValue && ValuePool::AddRef(e.extra) == kNoValue) {
    ValuePool::Release(e.value);
    return false;
  }
  return true;
}

}  // namespace

void AttrList::FreeArray(AttrEntry* entries) {
  // The size is worked out from the entries, so their ids must still be intact at this point.
  if (entries) RunAttrHeap().Free(entries, ArrayBytes(ArraySlots(entries)));
}

AttrEntry* AttrList::End() const { return entries ? entries + ArraySlots(entries) - 1 : nullptr; }

bool AttrList::OrderDirty() const { return entries && End()->id == kEndDirtyId; }

void AttrList::SetOrderDirty(bool dirty) {
  if (entries) SetEnd(End(), dirty);
}

AttrEntry* AttrList::Find(int attrId) const {
  // Without this test a negative id could match a free slot.
  if (attrId < 0) return nullptr;
  for (AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id == attrId) return e;
  return nullptr;
}

int AttrList::Lookup(int attrId, int defaultId) const {
  const AttrEntry* e = Find(attrId);
  return e ? e->value : defaultId;
}

int AttrList::LookupExtra(int attrId, int defaultId) const {
  const AttrEntry* e = Find(attrId);
  return e ? e->extra : defaultId;
}

const char16_t* AttrList::GetStringValue(const AttrList* list, int attrId, const char16_t* fallback) {
  if (!list) return fallback;
  // An attribute that is missing and a value the pool cannot give both lead to the fallback.
  const int id = list->Lookup(attrId, kNoValue);
  return id == kNoValue ? fallback : ValuePool::GetString(id, fallback);
}

void AttrList::GetValueString(int attrId, const char16_t* fallback, CString& out) const {
  out = GetStringValue(this, attrId, fallback);
}

bool AttrList::HasValue(int attrId, const char16_t* text) const {
  const char16_t* value = GetStringValue(this, attrId, nullptr);
  return value && text && pl::CompareNoCase(value, text) == 0;
}

int AttrList::Count() const { return LiveCount(entries); }

// Free slots are counted and the end entry is not, so this may exceed Count.
int AttrList::SlotCount() const { return entries ? static_cast<int>(ArraySlots(entries)) - 1 : 0; }

bool AttrList::NextEntry(const AttrEntry*& cursor, int* id, int* valueId) {
  int extra;
  return NextEntryEx(cursor, id, valueId, &extra);
}

bool AttrList::NextEntryEx(const AttrEntry*& cursor, int* id, int* valueId, int* extraId) {
  while (cursor && cursor->id == kFreeId) ++cursor;
  // A finished cursor becomes null, and a further call with it is false again.
  if (!cursor || IsEnd(cursor->id)) {
    cursor = nullptr;
    return false;
  }
  *id = cursor->id;
  *valueId = cursor->value;
  *extraId = cursor->extra;
  // The cursor is left on the following slot, so the caller may remove the entry just returned and
  // go on.
  ++cursor;
  return true;
}

AttrEntry* AttrList::TakeFreeSlot() {
  for (AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id == kFreeId) return e;
  const int live = LiveCount(entries);
  // Room for the live entries, four more and the end. A list with no array yet gets five slots,
  // the first of them returned.
  AttrEntry* grown = AllocEntries(live + kGrowthSlots + 1);
  if (!grown) return nullptr;
  AttrEntry* out = grown;
  for (const AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id != kFreeId) *out++ = *e;
  // The slot returned is the first of the new free ones; it stays marked free until the caller
  // fills it.
  AttrEntry* slot = out;
  for (int i = 0; i < kGrowthSlots; ++i) *out++ = kFree;
  // The order mark is read from the old array, so this must come before that array is freed.
  SetEnd(out, OrderDirty());
  FreeArray(entries);
  entries = grown;
  return slot;
}

// Takes over the caller's references to both ids, whatever the outcome. A new attribute marks the
// list for sorting unless keepOrder is set; a replaced value keeps its slot and leaves the mark
// alone.
int AttrList::SetValueId(int attrId, int valueId, int extraId, bool keepOrder) {
  if (valueId != kNoValue && attrId >= 0) {
    if (AttrEntry* e = Find(attrId)) {
      // Releasing first is right even when the new id equals the old one, because the caller
      // brought a reference of its own.
      ReleaseEntry(*e);
      e->value = valueId;
      e->extra = extraId;
      return 1;
    }
    if (AttrEntry* slot = TakeFreeSlot()) {
      *slot = {attrId, valueId, extraId};
      if (!keepOrder) SetOrderDirty(true);
      return 1;
    }
  }
  // Nothing was stored, so the references handed over are given back here and callers need no
  // clean-up.
  if (valueId != kNoValue) ValuePool::Release(valueId);
  if (extraId != kNoValue) ValuePool::Release(extraId);
  return 0;
}

int AttrList::AdoptEntries(const AttrEntry* given, int count) {
  if (count == 0) return 1;
  AttrEntry* array = AllocEntries(count + 1);
  if (!array) return 0;
  // The entries are copied as they are and no reference is added: those of the given entries pass
  // to the list. The list must have no array yet, since entries is overwritten.
  std::copy(given, given + count, array);
  SetEnd(array + count, false);
  entries = array;
  return 1;
}

int AttrList::SetStringValue(int attrId, const char16_t* text) {
  const int id = ValuePool::InternAttrValue(attrId, text);
  return id == kNoValue ? 0 : SetValueId(attrId, id, kNoValue);
}

int AttrList::SetString(int attrId, const char16_t* text) {
  const int id = ValuePool::InternAttrValue(attrId, text);
  if (id == kNoValue) return 0;
  // The same id serves as value and as extra, so it needs a second reference; ReleaseEntry later
  // gives back both.
  return SetValueId(attrId, id, ValuePool::AddRef(id), true);
}

int AttrList::SetWithExtra(int attrId, const char16_t* text, const char16_t* extraText, bool keepOrder) {
  const int id = ValuePool::InternAttrValue(attrId, text);
  if (id == kNoValue) return 0;
  const int extra = extraText ? SecondValuePool().Intern(extraText) : kNoValue;
  if (extraText && extra == kNoValue) {
    // The value's reference was taken first and has to be returned, and the list is left
    // unchanged.
    ValuePool::Release(id);
    return 0;
  }
  return SetValueId(attrId, id, extra, keepOrder);
}

bool AttrList::Remove(int attrId) {
  AttrEntry* e = Find(attrId);
  if (!e) return false;
  ReleaseEntry(*e);
  *e = kFree;
  return true;
}

// Empties the slots but keeps the array and its end mark. With release false the references stay
// counted, and only the marks are written.
void AttrList::ClearEntries(AttrEntry* entries, bool release) {
  for (AttrEntry* e = entries; e && !IsEnd(e->id); ++e) {
    if (e->id == kFreeId) continue;
    if (release) ReleaseEntry(*e);
    *e = kFree;
  }
}

// The array goes with its entries: they are released, not marked free.
void AttrList::Free() {
  if (!entries) return;
  for (const AttrEntry* e = entries; !IsEnd(e->id); ++e)
    if (e->id != kFreeId) ReleaseEntry(*e);
  FreeArray(entries);
  entries = nullptr;
}

void AttrList::ShrinkToFit() {
  if (!entries) return;
  const int live = LiveCount(entries);
  const AttrEntry* end = entries;
  while (!IsEnd(end->id)) ++end;
  // As many slots as live entries means there is no free slot to drop.
  if (end - entries == live) return;
  AttrEntry* fitted = AllocEntries(live + 1);
  // Without memory the larger array simply stays in use.
  if (!fitted) return;
  AttrEntry* out = fitted;
  for (const AttrEntry* e = entries; e != end; ++e)
    if (e->id != kFreeId) *out++ = *e;
  // Copying the id keeps a pending sort pending.
  out->id = end->id;
  FreeArray(entries);
  entries = fitted;
}

AttrEntry* AttrList::CopyEntries(const AttrEntry* entries) {
  if (!entries) return nullptr;
  AttrEntry* copy = AllocEntries(LiveCount(entries) + 1);
  if (!copy) return nullptr;
  AttrEntry* out = copy;
  for (const AttrEntry* e = entries; !IsEnd(e->id); ++e) {
    if (e->id == kFreeId) continue;
    if (!ReferenceEntry(*e)) {
      // The copy is ended after the entries already referenced, so that ClearEntries releases
      // those and does not read beyond them.
      SetEnd(out, false);
      ClearEntries(copy, true);
      FreeArray(copy);
      return nullptr;
    }
    *out++ = *e;
  }
  // The copy starts without the sort mark; CopyFrom sets it from the source.
  SetEnd(out, false);
  return copy;
}

int AttrList::CopyFrom(const AttrList& other) {
  // A list copied onto itself would otherwise be emptied before it is read.
  if (&other == this) return 1;
  int ok = 1;
  if (!other.entries) {
    Free();
  } else if (entries) {
    // The slots are marked free and the array kept, so the entries coming in can reuse it.
    ClearEntries(entries, true);
    for (const AttrEntry* e = other.entries; !IsEnd(e->id) && ok; ++e) {
      if (e->id == kFreeId) continue;
      // The reference comes first because SetValueId takes one over and gives it back itself if it
      // fails.
      ok = ReferenceEntry(*e) && SetValueId(e->id, e->value, e->extra);
    }
  } else {
    entries = CopyEntries(other.entries);
    ok = entries != nullptr;
  }
  // The mark follows the source, whatever the steps above left. After Free there is no array and
  // this does nothing.
  SetOrderDirty(other.OrderDirty());
  return ok;
}

int AttrList::CopyConstruct(const AttrList& other) {
  // The old pointer is overwritten and not freed, so this is for a list that owns nothing yet.
  entries = nullptr;
  return CopyFrom(other);
}

int AttrList::MergeFrom(const AttrList& other) {
  if (&other == this) return 1;
  for (const AttrEntry* e = other.entries; e && !IsEnd(e->id); ++e) {
    if (e->id == kFreeId) continue;
    // Values of the other list replace those with the same id, and attributes found only here
    // stay. After a failure the entries merged so far remain.
    if (!ReferenceEntry(*e) || !SetValueId(e->id, e->value, e->extra)) return 0;
  }
  return 1;
}

bool AttrList::SameValues(const AttrList& other) const {
  // With equal counts and an id occurring once in a list, matching in one direction is enough.
  if (Count() != other.Count()) return false;
  for (const AttrEntry* e = entries; e && !IsEnd(e->id); ++e) {
    if (e->id == kFreeId) continue;
    const AttrEntry* match = other.Find(e->id);
    // Value ids are compared, not strings; extras and the order of entries do not matter.
    if (!match || match->value != e->value) return false;
  }
  return true;
}

int AttrList::SortByTagOrder(const TagInfo* tag) {
  if (!OrderDirty()) return 1;
  // A list that needs sorting but has no tag to sort by keeps its mark, so a later call can still
  // do it.
  if (!tag) return 0;
  std::vector<CString> names;
  ServiceCollectTagAttrNames(tag, names);

  // Live entries first, in their order; free slots after them.
  AttrEntry* end = entries;
  while (end && !IsEnd(end->id)) ++end;
  AttrEntry* live = std::stable_partition(entries, end, [](const AttrEntry& e) { return e.id != kFreeId; });
  // Each declared attribute is rotated to the front of the unsorted rest, so
  // the rest keeps its order.
  AttrEntry* sorted = entries;
  for (const CString& name : names) {
    const int id = AttrNameToIdIgnoringCase(name, true);
    AttrEntry* found = std::find_if(sorted, live, [id](const AttrEntry& e) { return e.id == id; });
    if (found == live) continue;
    // With entries c, a, b and the declared order a, b, the first turn gives a, c, b and the
    // second a, b, c.
    std::rotate(sorted, found, found + 1);
    ++sorted;
  }
  SetOrderDirty(false);
  return 1;
}

// Free slots are passed over, so their marker id is not looked up.
bool AttrList::HasTranslatedValueAttr() const {
  for (const AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id != kFreeId && IsTranslatedValueAttr(e->id)) return true;
  return false;
}

void AttrList::RemoveTranslatedValueAttrs() {
  for (AttrEntry* e = entries; e && !IsEnd(e->id); ++e) {
    if (e->id != kFreeId && IsTranslatedValueAttr(e->id)) {
      ReleaseEntry(*e);
      *e = kFree;
    }
  }
}

void AttrList::RemoveTranslatedValueAfter(int attrId) {
  AttrEntry* e = Find(attrId);
  if (!e) return;
  // The loop needs no end test: the id of the end entry is not the free mark and stops it.
  for (++e; e->id == kFreeId; ++e) {
  }
  if (!IsEnd(e->id) && IsTranslatedValueAttr(e->id)) {
    ReleaseEntry(*e);
    *e = kFree;
  }
}

bool AttrList::AttrHoldsServerMarkup(int attrId) const {
  // Translated values never count as holding markup, and an attribute that is not in the list has
  // nothing to test.
  if (IsTranslatedValueAttr(attrId) || !Find(attrId)) return false;
  if (ServiceMatchesServerMarkup(GetStringValue(this, attrId, u""))) return true;
  // When the value does not match, the name is tried, since markup can stand in place of an
  // attribute name too.
  const char16_t* name = AttrIdToName(attrId);
  return name && ServiceMatchesServerMarkup(name);
}

bool AttrList::HoldsServerMarkup() const {
  for (const AttrEntry* e = entries; e && !IsEnd(e->id); ++e)
    if (e->id != kFreeId && AttrHoldsServerMarkup(e->id)) return true;
  return false;
}
