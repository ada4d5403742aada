// AttrList: the markup attributes of a run, as {attribute id, value id, extra
// id} entries ended by an end entry of which only the id is stored: -1, or -3
// when the list is marked for sorting. Removed entries leave free slots (id
// -2) that later additions reuse; the array grows four slots at a time. The
// list is one word: a run holds one, and a page millions of runs; the array's
// size is found by its end. Read the entries through NextEntry.
#pragma once

#include "platform/base/strings/cstring.h"

class TagInfo;

struct AttrEntry {
  int id;     // -2 marks a free slot, -1 the end
  int value;  // value id
  int extra;  // a second value of the same attribute, -1 when none
};

struct AttrList {
  AttrEntry* entries;  // null while the list was never used

  void Init() { entries = nullptr; }

  // Set when an entry is appended (without keepOrder), cleared by sorting; a
  // list without entries is never marked.
  bool OrderDirty() const;
  void SetOrderDirty(bool dirty);

  // Value (extra) id of the attribute, or the default.
  int Lookup(int attrId, int defaultId) const;
  int LookupExtra(int attrId, int defaultId) const;
  static const char16_t* GetStringValue(const AttrList* list, int attrId, const char16_t* fallback);
  void GetValueString(int attrId, const char16_t* fallback, CString& out) const;
  // The value equals the text, case ignored.
  bool HasValue(int attrId, const char16_t* text) const;

  int Count() const;
  // Entries the array has room for, free slots included (0 without one).
  int SlotCount() const;
  // Iteration: the cursor starts at entries and becomes null at the end; free
  // slots are skipped.
  static bool NextEntry(const AttrEntry*& cursor, int* id, int* valueId);
  static bool NextEntryEx(const AttrEntry*& cursor, int* id, int* valueId, int* extraId);

  // The list takes over the references it is given (and releases them when it
  // fails). 0 for value -1 or when memory runs out, the list unchanged. An
  // entry added with keepOrder does not mark the list for sorting.
  int SetValueId(int attrId, int valueId, int extraId, bool keepOrder = false);
  // Gives a list that holds nothing the entries, in their order and not
  // marked for sorting, in an array of their size: as many SetValueId with
  // keepOrder and a ShrinkToFit would. The list takes over the references;
  // 0 when memory runs out, the references then still the caller's.
  int AdoptEntries(const AttrEntry* given, int count);
  int SetStringValue(int attrId, const char16_t* text);
  int SetCStringValue(int attrId, const CString& text) { return SetStringValue(attrId, text); }
  // The text as both value and extra; the order mark is kept.
  int SetString(int attrId, const char16_t* text);
  // The extra text goes to the second pool.
  int SetWithExtra(int attrId, const char16_t* text, const char16_t* extraText, bool keepOrder);
  bool Remove(int attrId);

  // Marks every live entry free, releasing the values when asked.
  static void ClearEntries(AttrEntry* entries, bool release);
  void ReleaseValues() { ClearEntries(entries, true); }
  void Free();
  // Gives the free slots back: a list made by adding its entries one by one
  // has room for more, which a page read in rarely uses. Unchanged when
  // memory runs out.
  void ShrinkToFit();

  // A new array of the live entries, each value and extra referenced once
  // more; null, with nothing kept, when one cannot be referenced.
  static AttrEntry* CopyEntries(const AttrEntry* entries);
  // Gives back an array of entries (not its values); null is ignored.
  static void FreeArray(AttrEntry* entries);
  int CopyFrom(const AttrList& other);
  int CopyConstruct(const AttrList& other);
  int MergeFrom(const AttrList& other);
  bool SameValues(const AttrList& other) const;
  // Puts the entries in the order the tag's definition declares its
  // attributes (others after, in their order) when the order mark is set.
  int SortByTagOrder(const TagInfo* tag);

  // Companion "qvTranslatedValue" attributes and server markup.
  bool HasTranslatedValueAttr() const;
  void RemoveTranslatedValueAttrs();
  void RemoveTranslatedValueAfter(int attrId);
  bool HoldsServerMarkup() const;
  bool AttrHoldsServerMarkup(int attrId) const;

 private:
  AttrEntry* Find(int attrId) const;
  AttrEntry* End() const;
  AttrEntry* TakeFreeSlot();
};
