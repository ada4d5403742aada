// InternalTable: the internal attributes of a run, a pair table of {attribute
// id, internal value id} in the "_Utility_TagItem" pool, with its values in
// the internal-value pool.
#pragma once

#include "engine/model/names/pair_table.h"

struct InternalTable {
  PairEntry* pairs;  // null while the table was never used

  const char16_t* GetValue(int attrId, const char16_t* fallback) const;
  int GetValueId(int attrId) const;
  // Takes over the reference; 0 for value -1 or no memory (the reference is
  // then released).
  int SetValueId(int attrId, int valueId);
  int SetString(int attrId, const char16_t* text);
  int SetStringByName(const char16_t* attrName, const char16_t* text);
  bool Erase(int attrId);
  void ReleaseValues();
  void Free();
  // Gives the free slots of a flat table back (pairs added one by one leave
  // room for more); unchanged when memory runs out.
  void ShrinkToFit();

  // A flat copy with every value referenced once more; null, with nothing
  // kept, when one cannot be referenced.
  static PairEntry* CopyEntries(const PairEntry* pairs);
  // Replaces this table's pairs by other's (references added).
  int Assign(const InternalTable& other);
  int CopyConstruct(const InternalTable& other);
  int MergeFrom(const InternalTable& other);
  bool Equals(const InternalTable& other) const;
  int Count() const { return PairTableCount(pairs); }
  // The cursor starts at pairs and becomes null at the end.
  static bool NextPair(PairEntry*& cursor, int* key, int* valueId);

  void RemoveTranslatedValue(int attrId);
  // Removes the pairs of every translation attribute.
  void RemoveTranslations();
  // Removes the pairs whose attribute name begins "QV_TA_".
  void RemoveTAPairs();

 private:
  template <typename Test>
  void EraseIf(Test test);
};
