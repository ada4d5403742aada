// The framework's hash map, with its fixed table size (17 unless
// InitHashTable says otherwise; the table never grows), its hash functions
// (HashKey), chains that put the newest entry first, and its iteration order:
// buckets 0 to n-1, each chain from its head. The table is allocated on the
// first insertion and freed, with the entry blocks, when the map empties.
#pragma once

#include <memory>
#include <new>

#include "platform/base/collections/coll_support.h"
#include "platform/base/collections/node_pool.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/cobject.h"

// Each bucket head in m_pHashTable starts a singly linked chain of CAssoc entries whose memory
// comes from m_pool. Lookup and operator[] search through GetAssocAt, which also reports the hash
// and bucket so that an insertion need not compute them again. GetNextAssoc and the storing half
// of Serialize walk the entries through NextInTable. While m_nCount is above zero the table
// exists; at zero it may be null, so code that indexes it checks one or the other first.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    // The full hash, not the bucket. It filters candidates before the keys are compared, and lets
    // InitHashTable and NextInTable find an entry's bucket without calling HashKey again.
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  using BASE_KEY = KEY;
  using BASE_ARG_KEY = ARG_KEY;
  using BASE_VALUE = VALUE;
  using BASE_ARG_VALUE = ARG_VALUE;

  explicit CMap(INT_PTR nBlockSize = 10) : m_pool(sizeof(CAssoc), alignof(CAssoc), nBlockSize) {}
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
  // Inserts the key with a value-initialised value when absent.
  VALUE& operator[](ARG_KEY key);
  // An existing entry keeps its key and its place in the chain, and only its value is replaced.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key);
  void RemoveAll();

  // The start position is a marker rather than an entry's address; GetNextAssoc turns it into the
  // first entry when it is used.
  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  // Removing the entry just returned keeps the position valid.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // A prime somewhat above the expected count is best. Entries already in
  // the map are moved into the new table (in iteration order) rather than lost.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

  void Serialize(CArchive& ar) override;

 protected:
  // Both output parameters are set even when the result is null, which operator[] relies on to
  // place the new entry.
  CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;

  std::unique_ptr<CAssoc*[]> m_pHashTable;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;

 private:
  CAssoc* NextInTable(const CAssoc* pAssoc) const;

  pl::NodePool m_pool;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(
    ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const {
  nHashValue = HashKey(key);
  // With integer keys and 17 buckets, key 300 hashes to 300 >> 4 = 18 and lands in bucket 18 % 17
  // = 1.
  nHashBucket = nHashValue % m_nHashTableSize;
  if (m_pHashTable == nullptr) return nullptr;
  for (CAssoc* pAssoc = m_pHashTable[nHashBucket]; pAssoc != nullptr; pAssoc = pAssoc->pNext) {
    // The cheap hash test comes first, so keys that compare equal must also hash equal or the
    // entry is not found.
    if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) return pAssoc;
  }
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
  UINT nHashBucket, nHashValue;
  const CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue);
  // rValue is left as it was when the key is absent.
  if (pAssoc == nullptr) return FALSE;
  rValue = pAssoc->value;
  return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
  UINT nHashBucket, nHashValue;
  if (CAssoc* pAssoc = GetAssocAt(key, nHashBucket, nHashValue)) return pAssoc->value;
  // Passing the current size keeps nHashBucket, computed above with that size, valid for the new
  // table.
  if (m_pHashTable == nullptr) InitHashTable(m_nHashTableSize);
  void* pMemory = m_pool.Allocate();
  CAssoc* pAssoc;
  try {
    // The new entry links to the old head, but the head itself changes only after construction has
    // succeeded, so a throwing key or value constructor leaves the chain as it was.
    pAssoc = new (pMemory) CAssoc{m_pHashTable[nHashBucket], nHashValue, KEY(key), VALUE()};
  } catch (...) {
    m_pool.Release(pMemory);
    throw;
  }
  m_pHashTable[nHashBucket] = pAssoc;
  ++m_nCount;
  return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
  if (m_pHashTable == nullptr) return FALSE;
  const UINT nHashValue = HashKey(key);
  // ppAssocPrev points at the link that leads to the entry, either the bucket head or the previous
  // entry's pNext, so unlinking is the same single assignment in both cases.
  for (CAssoc** ppAssocPrev = &m_pHashTable[nHashValue % m_nHashTableSize]; *ppAssocPrev != nullptr;
       ppAssocPrev = &(*ppAssocPrev)->pNext) {
    CAssoc* pAssoc = *ppAssocPrev;
    if (pAssoc->nHashValue == nHashValue && CompareElements(&pAssoc->key, &key)) {
      *ppAssocPrev = pAssoc->pNext;
      pAssoc->~CAssoc();
      m_pool.Release(pAssoc);
      // The last removal also gives up the table and the blocks; m_nHashTableSize stays, so the
      // next insertion gets a table of the same size.
      if (--m_nCount == 0) RemoveAll();
      return TRUE;
    }
  }
  return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
  if (m_pHashTable != nullptr) {
    for (UINT nHash = 0; nHash < m_nHashTableSize; ++nHash) {
      for (CAssoc* pAssoc = m_pHashTable[nHash]; pAssoc != nullptr;) {
        // The link has to be read before the destructor ends the entry's life.
        CAssoc* pNext = pAssoc->pNext;
        pAssoc->~CAssoc();
        pAssoc = pNext;
      }
    }
    m_pHashTable.reset();
  }
  // FreeAll runs no destructors, so it has to follow the loop above.
  m_pool.FreeAll();
  m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow) {
  // A size of zero would make every bucket computation divide by zero.
  if (nHashSize == 0) AfxThrowInvalidArgException();
  std::unique_ptr<CAssoc*[]> pOldTable = std::move(m_pHashTable);
  const UINT nOldSize = m_nHashTableSize;
  m_nHashTableSize = nHashSize;
  // An empty map may put the allocation off until its first insertion; a map with entries needs
  // the table now to hold them.
  if (bAllocNow || m_nCount > 0) m_pHashTable = std::make_unique<CAssoc*[]>(nHashSize);
  if (pOldTable == nullptr) return;
  for (UINT nHash = 0; nHash < nOldSize; ++nHash) {
    for (CAssoc* pAssoc = pOldTable[nHash]; pAssoc != nullptr;) {
      CAssoc* pNext = pAssoc->pNext;
      CAssoc*& pBucket = m_pHashTable[pAssoc->nHashValue % nHashSize];
      // Pushing at the head reverses entries that move together. Going from 17 to 34 buckets, a
      // chain with hashes 35 then 1 stays in bucket 1 but becomes 1 then 35.
      pAssoc->pNext = pBucket;
      pBucket = pAssoc;
      pAssoc = pNext;
    }
  }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextInTable(
    const CAssoc* pAssoc) const {
  if (pAssoc != nullptr && pAssoc->pNext != nullptr) return pAssoc->pNext;
  // A null pAssoc starts at bucket 0. After the last entry of a chain the scan starts one bucket
  // further on: hash 18 in a table of 17 sits in bucket 1, so the search resumes at 2.
  UINT nBucket = pAssoc == nullptr ? 0 : pAssoc->nHashValue % m_nHashTableSize + 1;
  for (; nBucket < m_nHashTableSize; ++nBucket) {
    if (m_pHashTable[nBucket] != nullptr) return m_pHashTable[nBucket];
  }
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
  if (rNextPosition == nullptr || m_pHashTable == nullptr) AfxThrowInvalidArgException();
  const CAssoc* pAssoc =
      rNextPosition == BEFORE_START_POSITION ? NextInTable(nullptr) : reinterpret_cast<CAssoc*>(rNextPosition);
  // The position moves on before the entry is copied out, so it no longer depends on the entry
  // being returned.
  rNextPosition = reinterpret_cast<POSITION>(NextInTable(pAssoc));
  rKey = pAssoc->key;
  rValue = pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    // An empty map may have no table, which NextInTable would index.
    if (m_nCount == 0) return;
    for (CAssoc* pAssoc = NextInTable(nullptr); pAssoc != nullptr; pAssoc = NextInTable(pAssoc)) {
      SerializeElements<KEY>(ar, &pAssoc->key, 1);
      SerializeElements<VALUE>(ar, &pAssoc->value, 1);
    }
    return;
  }
  // Loading adds to what the map already holds, and a key already present gets the loaded value.
  // As insertions go to the head, entries sharing a bucket come back in reverse order when the
  // table size is the same.
  for (INT_PTR nCount = pl::CheckedLoadCount(ar, ar.ReadCount()); nCount > 0; --nCount) {
    KEY newKey{};
    VALUE newValue{};
    SerializeElements<KEY>(ar, &newKey, 1);
    SerializeElements<VALUE>(ar, &newValue, 1);
    SetAt(newKey, newValue);
  }
}
