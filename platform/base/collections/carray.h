// The framework's growable array with its growth rule: the first allocation
// holds max(size, grow-by); later ones add grow-by elements, or, when grow-by
// is 0 (the default), max(4, min(1024, size / 8)), and at least enough for the
// requested size. Capacity only shrinks through FreeExtra or on becoming empty.
// Indexes out of range throw CInvalidArgException.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/base/collections/coll_support.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/cobject.h"

// Elements below m_nSize are constructed objects, and the rest of the block up to m_nMaxSize is
// raw memory. Growth therefore constructs in place and shrinking destroys. Size changes go through
// SetSize, except in RemoveAt, which lowers m_nSize itself.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  CArray() = default;
  ~CArray() override { Free(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // nGrowBy -1 keeps the current grow-by. New elements are value-initialised.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  // Moves the elements to an exact-size block, so pointers and references to them become invalid.
  void FreeExtra();
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[CheckIndex(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return m_pData[CheckIndex(nIndex)]; }
  TYPE& operator[](INT_PTR nIndex) { return m_pData[CheckIndex(nIndex)]; }
  // Null while nothing is allocated. The pointer holds until a call reallocates or frees the
  // block.
  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // The element may be one of this array's own.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
  INT_PTR Add(ARG_TYPE newElement) {
    const INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Returns the index of the first appended element; src may be this array.
  INT_PTR Append(const CArray& src);
  void Copy(const CArray& src);

  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

  void Serialize(CArchive& ar) override;

 protected:
  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  // Must equal the count passed to Allocate, because Deallocate needs the same number; it is 0
  // exactly when m_pData is null.
  INT_PTR m_nMaxSize = 0;
  // A value of 0 selects the automatic step. It survives Free, so an emptied array keeps its
  // setting.
  INT_PTR m_nGrowBy = 0;

 private:
  // Returns the index so that the accessors can check it inside the subscript. On an empty array
  // any index throws.
  INT_PTR CheckIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    return nIndex;
  }
  static TYPE* Allocate(INT_PTR nCount);
  static void Deallocate(TYPE* pData, INT_PTR nCount) {
    std::allocator<TYPE>().deallocate(pData, static_cast<size_t>(nCount));
  }
  // Moves the elements into a block of nNewMax elements.
  void Reallocate(INT_PTR nNewMax);
  void Free();
};

template <class TYPE, class ARG_TYPE>
TYPE* CArray<TYPE, ARG_TYPE>::Allocate(INT_PTR nCount) {
  // Refuses counts whose size in bytes would not fit in a PTRDIFF_MAX range, before the
  // multiplication is made.
  if (nCount > static_cast<INT_PTR>(PTRDIFF_MAX / sizeof(TYPE))) AfxThrowMemoryException();
  try {
    return std::allocator<TYPE>().allocate(static_cast<size_t>(nCount));
  } catch (const std::bad_alloc&) {
    // Turns the library's failure into the framework's exception, so callers handle a single kind.
    AfxThrowMemoryException();
  }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax) {
  // Needs nNewMax to be at least m_nSize. For 0 no block is taken, the move covers an empty range,
  // and the array ends with a null pointer.
  TYPE* pNewData = nNewMax > 0 ? Allocate(nNewMax) : nullptr;
  std::uninitialized_move(m_pData, m_pData + m_nSize, pNewData);
  // Moved-from elements are still objects and must be destroyed before their memory is returned.
  std::destroy(m_pData, m_pData + m_nSize);
  if (m_pData != nullptr) Deallocate(m_pData, m_nMaxSize);
  m_pData = pNewData;
  m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Free() {
  std::destroy(m_pData, m_pData + m_nSize);
  if (m_pData != nullptr) Deallocate(m_pData, m_nMaxSize);
  m_pData = nullptr;
  m_nSize = m_nMaxSize = 0;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nNewSize < 0) AfxThrowInvalidArgException();
  // Stored before the size is examined, so SetSize(0, n) sets the grow-by even though it frees the
  // block.
  if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
  if (nNewSize == 0) {
    Free();
    return;
  }
  if (m_pData == nullptr) {
    const INT_PTR nAlloc = std::max(nNewSize, m_nGrowBy);
    TYPE* pData = Allocate(nAlloc);
    // The members are set only after construction succeeds, so a throwing constructor leaves the
    // array empty and the new block returned.
    try {
      std::uninitialized_value_construct(pData, pData + nNewSize);
    } catch (...) {
      Deallocate(pData, nAlloc);
      throw;
    }
    m_pData = pData;
    m_nMaxSize = nAlloc;
    m_nSize = nNewSize;
    return;
  }
  if (nNewSize > m_nMaxSize) {
    INT_PTR nGrow = m_nGrowBy;
    // The step depends on the size but is added to the capacity. With 41 elements in a block of
    // 41, 41 / 8 = 5 and one more element gives 46; a request for 60 would give exactly 60.
    if (nGrow == 0) nGrow = std::min<INT_PTR>(1024, std::max<INT_PTR>(4, m_nSize / 8));
    Reallocate(nNewSize < m_nMaxSize + nGrow ? m_nMaxSize + nGrow : nNewSize);
  }
  if (nNewSize > m_nSize) {
    std::uninitialized_value_construct(m_pData + m_nSize, m_pData + nNewSize);
  } else {
    std::destroy(m_pData + nNewSize, m_pData + m_nSize);
  }
  // Set last: if constructing a new element throws, the old elements and size still stand.
  m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
  if (m_nSize != m_nMaxSize) Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
  // PTRDIFF_MAX is refused because nIndex + 1 would overflow.
  if (nIndex < 0 || nIndex == PTRDIFF_MAX) AfxThrowInvalidArgException();
  if (nIndex >= m_nSize) {
    if (nIndex >= m_nMaxSize) {
      // Growing moves the elements, and newElement may be one of them.
      TYPE value(newElement);
      SetSize(nIndex + 1, -1);
      m_pData[nIndex] = std::move(value);
      return;
    }
    // The block is large enough, so nothing moves and newElement stays valid even if it refers
    // into this array. Any gap before nIndex is value-initialised.
    SetSize(nIndex + 1, -1);
  }
  m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
  const INT_PTR nOldSize = m_nSize;
  // Read before SetSize, which changes src.m_nSize when src is this array. For p, q appended to
  // itself, 2 is kept, the size becomes 4, and indexes 0 and 1 are copied to 2 and 3.
  const INT_PTR nSrcSize = src.m_nSize;
  SetSize(m_nSize + nSrcSize);
  // After SetSize, src.m_pData is the new block when src is this array.
  std::copy(src.m_pData, src.m_pData + nSrcSize, m_pData + nOldSize);
  return nOldSize;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
  if (this == &src) return;
  // Reuses the block when it is large enough; an empty source frees it. The copy then assigns over
  // constructed elements.
  SetSize(src.m_nSize);
  std::copy(src.m_pData, src.m_pData + src.m_nSize, m_pData);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nIndex > PTRDIFF_MAX - nCount) AfxThrowInvalidArgException();
  if (nCount == 0) return;
  // Shifting moves the elements, and newElement may be one of them.
  TYPE value(newElement);
  if (nIndex >= m_nSize) {
    // Inserting past the end leaves value-initialised elements between the old end and nIndex.
    SetSize(nIndex + nCount, -1);
  } else {
    const INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + nCount, -1);
    // Moves from the back because the ranges overlap. Inserting two elements at 1 in a, b, c, d
    // moves d to 5, c to 4 and b to 3, and then indexes 1 and 2 are filled.
    std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
  }
  std::fill(m_pData + nIndex, m_pData + nIndex + nCount, value);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
  if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
  if (pNewArray->m_nSize == 0) return;
  if (pNewArray == this) {
    // The insertion shifts and may reallocate the very elements to be copied, so they are taken
    // out first.
    const std::vector<TYPE> copy(m_pData, m_pData + m_nSize);
    InsertAt(nStartIndex, copy[0], static_cast<INT_PTR>(copy.size()));
    std::copy(copy.begin(), copy.end(), m_pData + nStartIndex);
    return;
  }
  // Opens the gap by filling it with copies of the first element, which the copy below then
  // overwrites.
  InsertAt(nStartIndex, pNewArray->m_pData[0], pNewArray->m_nSize);
  std::copy(pNewArray->m_pData, pNewArray->m_pData + pNewArray->m_nSize, m_pData + nStartIndex);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  // Comparing with m_nSize - nIndex avoids the overflow that nIndex + nCount could cause. An index
  // equal to the size passes only with a count of 0.
  if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex) AfxThrowInvalidArgException();
  // Closes the gap first, then destroys the last nCount slots. From a, x, x, b, c, d, removing 3
  // at index 2 moves d to 2 and leaves size 3. The block is kept, even when no element remains.
  std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
  std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
  m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
    return;
  }
  const INT_PTR nCount = pl::CheckedLoadCount(ar, ar.ReadCount());
  // Sizes the array for the first step only, so a count larger than the data does not reserve all
  // its storage at once. Existing content is replaced, and a count of 0 empties the array.
  SetSize(std::min(nCount, pl::kLoadStepElements), -1);
  SerializeElements<TYPE>(ar, m_pData, m_nSize);
  while (m_nSize < nCount) {
    const INT_PTR nDone = m_nSize;
    SetSize(nDone + std::min(nCount - nDone, pl::kLoadStepElements), -1);
    // The address is taken after SetSize, which may have moved the block.
    SerializeElements<TYPE>(ar, m_pData + nDone, m_nSize - nDone);
  }
}
