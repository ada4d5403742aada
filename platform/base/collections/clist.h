// The framework's doubly linked list. A POSITION is a node's address: it stays
// valid until that node is removed, whatever else is inserted or removed.
// Nodes come from blocks of the list's block size; an emptied list frees them.
#pragma once

#include <new>

#include "platform/base/collections/coll_support.h"
#include "platform/base/collections/node_pool.h"
#include "platform/base/objects/afxexcept.h"
#include "platform/base/objects/cobject.h"

// The first node has a null pPrev and the last a null pNext; head and tail are both null exactly
// when the count is 0. Nodes never move, so a reference to an element holds until its node is
// removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  using BASE_TYPE = TYPE;
  using BASE_ARG_TYPE = ARG_TYPE;

  // The pool hands out raw memory of a node's size and alignment; the list itself constructs and
  // destroys the nodes in it.
  explicit CList(INT_PTR nBlockSize = 10) : m_pool(sizeof(CNode), alignof(CNode), nBlockSize) {}
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  // The head and tail accessors throw CInvalidArgException on an empty list.
  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }
  TYPE RemoveHead();
  TYPE RemoveTail();

  // The null position stands for the head here and for the tail in AddTail, so both share the
  // linking code of the insert methods.
  POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
  POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
  // Copies the other list's elements, in their order, before the head or
  // after the tail; the other list may be this one.
  void AddHead(const CList* pNewList);
  void AddTail(const CList* pNewList);
  void RemoveAll();

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  // Return the element at rPosition and move it to the next (previous) node,
  // or to null past the end.
  TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext); }
  const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext); }
  TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev); }
  const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev); }

  TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
  const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
  void SetAt(POSITION position, ARG_TYPE newElement) { FromPosition(position)->data = newElement; }
  void RemoveAt(POSITION position);

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

  // Searches after startAfter (from the head when null); null when absent.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
  // Null when nIndex is negative or not below the count.
  POSITION FindIndex(INT_PTR nIndex) const;

  void Serialize(CArchive& ar) override;

 protected:
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;

 private:
  static POSITION ToPosition(const CNode* pNode) { return reinterpret_cast<POSITION>(const_cast<CNode*>(pNode)); }
  // A non-null position must belong to a live node of this list; null is the one bad value
  // detected here.
  static CNode* FromPosition(POSITION position) {
    if (position == nullptr) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(position);
  }
  static CNode* NonEmpty(CNode* pNode) {
    if (pNode == nullptr) AfxThrowInvalidArgException();
    return pNode;
  }
  // Reads the link before returning, so a caller may remove the returned element's node and go on
  // from rPosition. The link argument picks the direction, and a null position throws. Being
  // const, it serves both forms of GetNext and GetPrev.
  TYPE& Step(POSITION& rPosition, CNode* CNode::*link) const {
    CNode* pNode = FromPosition(rPosition);
    rPosition = ToPosition(pNode->*link);
    return pNode->data;
  }
  // Sets the new node's own links and counts it; the caller must then link the neighbours, or the
  // head and tail, to it.
  CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE newElement);
  void FreeNode(CNode* pNode);

  pl::NodePool m_pool;
};

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE newElement) {
  void* pMemory = m_pool.Allocate();
  try {
    // Copying the element may throw. The memory then goes back to the pool, and neither the count
    // nor any link has changed.
    CNode* pNode = new (pMemory) CNode{pNext, pPrev, TYPE(newElement)};
    ++m_nCount;
    return pNode;
  } catch (...) {
    m_pool.Release(pMemory);
    throw;
  }
}

// The node must already be unlinked.
template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::FreeNode(CNode* pNode) {
  pNode->~CNode();
  m_pool.Release(pNode);
  // Removing the last node gives the pool's blocks back. RemoveAll then finds a null head, because
  // RemoveAt has unlinked the node; otherwise it would be destroyed twice.
  if (--m_nCount == 0) RemoveAll();
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() {
  for (CNode* pNode = m_pNodeHead; pNode != nullptr;) {
    // Read the link before the node is destroyed. Nodes are not released one by one, since FreeAll
    // drops all their memory together.
    CNode* pNext = pNode->pNext;
    pNode->~CNode();
    pNode = pNext;
  }
  m_pool.FreeAll();
  m_pNodeHead = m_pNodeTail = nullptr;
  m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
  // On an empty list pOld and pPrev are both null, so the new node becomes head and tail at once.
  CNode* pOld = position != nullptr ? FromPosition(position) : m_pNodeHead;
  CNode* pPrev = pOld != nullptr ? pOld->pPrev : nullptr;
  // Created before any link changes, so a throw leaves the list as it was. The neighbour on each
  // side is then updated, or the head or tail where there is none.
  CNode* pNew = NewNode(pPrev, pOld, newElement);
  (pPrev != nullptr ? pPrev->pNext : m_pNodeHead) = pNew;
  (pOld != nullptr ? pOld->pPrev : m_pNodeTail) = pNew;
  return ToPosition(pNew);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
  // Mirror of InsertBefore: a null position means the tail, and on an empty list the new node
  // becomes both ends.
  CNode* pOld = position != nullptr ? FromPosition(position) : m_pNodeTail;
  CNode* pNext = pOld != nullptr ? pOld->pNext : nullptr;
  CNode* pNew = NewNode(pOld, pNext, newElement);
  (pNext != nullptr ? pNext->pPrev : m_pNodeTail) = pNew;
  (pOld != nullptr ? pOld->pNext : m_pNodeHead) = pNew;
  return ToPosition(pNew);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  // Counted, so that adding a list to itself ends.
  POSITION position = pNewList->GetTailPosition();
  // Walking backwards while adding at the head keeps the order: for a, b it adds b and then a.
  // GetPrev moves position before the new node is linked in.
  for (INT_PTR n = pNewList->m_nCount; n > 0; --n) AddHead(pNewList->GetPrev(position));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  // The count is read once, when the loop starts, so elements appended to this same list are not
  // copied again.
  POSITION position = pNewList->GetHeadPosition();
  for (INT_PTR n = pNewList->m_nCount; n > 0; --n) AddTail(pNewList->GetNext(position));
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
  CNode* pOld = FromPosition(position);
  (pOld->pPrev != nullptr ? pOld->pPrev->pNext : m_pNodeHead) = pOld->pNext;
  (pOld->pNext != nullptr ? pOld->pNext->pPrev : m_pNodeTail) = pOld->pPrev;
  // Comes last because the links above are read from this node, and because FreeNode relies on the
  // node being out of the list.
  FreeNode(pOld);
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
  CNode* pOld = NonEmpty(m_pNodeHead);
  // The value is moved out before the node is destroyed. On an empty list NonEmpty has already
  // thrown.
  TYPE returnValue(std::move(pOld->data));
  RemoveAt(ToPosition(pOld));
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
  CNode* pOld = NonEmpty(m_pNodeTail);
  TYPE returnValue(std::move(pOld->data));
  RemoveAt(ToPosition(pOld));
  return returnValue;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
  // The start node itself is left out, so passing the last result back finds the next match.
  const CNode* pNode = startAfter == nullptr ? m_pNodeHead : FromPosition(startAfter)->pNext;
  for (; pNode != nullptr; pNode = pNode->pNext) {
    if (CompareElements(&pNode->data, &searchValue)) return ToPosition(pNode);
  }
  return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
  // Returning early guarantees that the walk below never runs off the end. The cost grows with
  // nIndex.
  if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
  const CNode* pNode = m_pNodeHead;
  while (nIndex-- > 0) pNode = pNode->pNext;
  return ToPosition(pNode);
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    // Nodes are not contiguous, so elements are written singly, head first, after the count.
    for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext) {
      SerializeElements<TYPE>(ar, &pNode->data, 1);
    }
    return;
  }
  // Loaded elements are added after those already present, unlike the array, which replaces its
  // content. A count of 0 changes nothing.
  for (INT_PTR nCount = pl::CheckedLoadCount(ar, ar.ReadCount()); nCount > 0; --nCount) {
    TYPE newData{};
    SerializeElements<TYPE>(ar, &newData, 1);
    // Added only once it has been read in full, so if reading throws, the list keeps the elements
    // completed before it.
    AddTail(newData);
  }
}
