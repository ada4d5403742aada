// InternalTable: the internal attributes of a run, {attribute id, internal
// value id} pairs with their values in the internal-value pool. Nearly every
// element of a page has a table (the name its start tag was written with, the
// form of each attribute), so a table is one word: a single pair is held in
// the word itself, more in a flat array of 8-byte pairs in the
// "_Utility_TagItem" pool, whose size is found by its end pair.
#pragma once

#include <cstdint>

#include "engine/model/names/pair_table.h"
#include "engine/model/runs/value_pool.h"

// Keys at or above 0 are live pairs; kPairFree marks a free slot and kPairEnd
// the end of an array.
struct InternalPair {
  int key;
  int value;
};

// Walks the live pairs of a table (NextPair); the table must not change
// meanwhile.
struct InternalPairCursor {
  const InternalPair* at = nullptr;
  InternalPair held[2] = {};  // a pair the table holds in its word, and an end
};

struct InternalTable {
  // 0 while the table holds nothing; odd when it holds one pair itself (the
  // key in bits 1 to 31, the value in the upper half); else the address of
  // its array.
  std::uintptr_t word = 0;

  bool IsEmpty() const { return word == 0; }

  // An array of slots pairs (the end pair included) that the caller fills and
  // ends; null when memory runs out. The table takes it over by Adopt.
  static InternalPair* AllocPairs(int slots);
  // Takes over an array from AllocPairs that holds two or more pairs of
  // distinct keys and no free slot (the table must hold nothing): it is
  // already as small as it can be.
  void Adopt(InternalPair* pairs) { word = reinterpret_cast<std::uintptr_t>(pairs); }

  const char16_t* GetValue(int attrId, const char16_t* fallback) const;
  // Inline: every attribute read and layout's look at each element ask it.
  int GetValueId(int attrId) const {
    if (attrId < 0 || word == 0) return kNoValue;
    if (HoldsOne()) return OneKey(word) == attrId ? OneValue(word) : kNoValue;
    for (const InternalPair* p = reinterpret_cast<const InternalPair*>(word); p->key != kPairEnd; ++p)
      if (p->key == attrId) return p->value;
    return kNoValue;
  }
  // Takes over the reference; 0 for value -1 or no memory (the reference is
  // then released).
  int SetValueId(int attrId, int valueId);
  int SetString(int attrId, const char16_t* text);
  int SetStringByName(const char16_t* attrName, const char16_t* text);
  bool Erase(int attrId);
  void ReleaseValues();
  void Free();
  // Gives the free slots back (pairs added one by one leave room for more);
  // unchanged when memory runs out.
  void ShrinkToFit();
  // Pairs the table has room for, live or free (0 when it holds nothing).
  int SlotCount() const;

  // Replaces this table's pairs by other's (references added).
  int Assign(const InternalTable& other);
  int CopyConstruct(const InternalTable& other);
  int MergeFrom(const InternalTable& other);
  bool Equals(const InternalTable& other) const;
  int Count() const;
  void Begin(InternalPairCursor& cursor) const;
  // The next live pair; false at the end.
  static bool NextPair(InternalPairCursor& cursor, int* key, int* valueId);

  void RemoveTranslatedValue(int attrId);
  // Removes the pairs of every translation attribute.
  void RemoveTranslations();
  // Removes the pairs whose attribute name begins "QV_TA_".
  void RemoveTAPairs();

 private:
  InternalPair* Array() const;
  bool HoldsOne() const { return (word & 1) != 0; }
  static int OneKey(std::uintptr_t held) { return static_cast<int>(static_cast<std::uint32_t>(held) >> 1); }
  static int OneValue(std::uintptr_t held) { return static_cast<int>(static_cast<std::uint32_t>(held >> 32)); }
  InternalPair* Find(int key) const;
  InternalPair* TakeFreeSlot();
  template <typename Test>
  void EraseIf(Test test);
};
