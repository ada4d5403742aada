/*
 * Keeps edit listeners in a linked list sorted by falling priority and calls them in that order.
 * Each node's back link holds the address of the pointer that leads to it, either the head or the
 * previous node's next, so unlinking needs no walk and no special case for the first node. A
 * removal through Remove while a pass runs only sets a flag, and FreeRemoved sweeps the flagged
 * nodes out once the outermost pass is over.
 */
#include "engine/document/core/doc_listener_list.h"

#include <new>

DocListenerList::~DocListenerList() {
  while (EditListenerNode* node = head_) {
    head_ = node->next;
    delete node;
  }
}

HRESULT DocListenerList::Add(EditListener* listener, int priority, EditListenerNode** out) {
  if (!listener || !out) return E_INVALIDARG;
  EditListenerNode* node = new (std::nothrow) EditListenerNode;
  *out = node;
  if (!node) return E_OUTOFMEMORY;
  node->listener = listener;
  node->priority = priority;
  Link(node);
  return S_OK;
}

// After every node of equal or higher priority.
void DocListenerList::Link(EditListenerNode* node) {
  // Equal priorities keep the order of adding: with nodes 10, 5 and 1, a new 5 lands between the
  // old 5 and the 1.
  EditListenerNode** link = &head_;
  while (*link && (*link)->priority >= node->priority) link = &(*link)->next;
  node->next = *link;
  node->backLink = link;
  if (node->next) node->next->backLink = &node->next;
  *link = node;
}

void DocListenerList::Unlink(EditListenerNode* node) {
  *node->backLink = node->next;
  if (node->next) node->next->backLink = node->backLink;
  node->next = nullptr;
  node->backLink = nullptr;
}

HRESULT DocListenerList::RemoveNode(EditListenerNode* node) {
  if (!node) return E_INVALIDARG;
  if (node->state & (kListenerCalling | kListenerDeferredCall)) {
    if (!(node->state & kListenerEndPass)) return E_FAIL;
    node->state |= kListenerRemoved;
    removedDuringPass_ = true;
    return S_OK;
  }
  Unlink(node);
  delete node;
  return S_OK;
}

HRESULT DocListenerList::SetPriority(EditListenerNode* node, int priority, int* oldPriority) {
  if (!node) return E_INVALIDARG;
  if (node->state & (kListenerCalling | kListenerDeferredCall)) return E_FAIL;
  Unlink(node);
  if (oldPriority) *oldPriority = node->priority;
  node->priority = priority;
  Link(node);
  return S_OK;
}

bool DocListenerList::Remove(EditListener* listener) {
  for (EditListenerNode* node = head_; node; node = node->next) {
    if (node->listener != listener || (node->state & kListenerRemoved)) continue;
    // A running pass may be standing on this node, so freeing it here could leave ForEach reading
    // a deleted next pointer.
    if (passDepth_ > 0) {
      node->state |= kListenerRemoved;
      removedDuringPass_ = true;
      return true;
    }
    *node->backLink = node->next;
    if (node->next) node->next->backLink = node->backLink;
    delete node;
    return true;
  }
  return false;
}

void DocListenerList::ForEach(int callState, const std::function<void(EditListenerNode&)>& call) {
  ++passDepth_;
  for (EditListenerNode* node = head_; node; node = node->next) {
    if (node->state & kListenerRemoved) continue;
    node->state |= callState;
    call(*node);
    node->state &= ~callState;
  }
  --passDepth_;
}

bool DocListenerList::FreeRemoved() {
  // Passes can nest, so the end of an inner one must leave the flagged nodes for the outer one.
  if (passDepth_ > 0 || !removedDuringPass_) return false;
  removedDuringPass_ = false;
  EditListenerNode** link = &head_;
  while (EditListenerNode* node = *link) {
    if (node->state & kListenerRemoved) {
      *link = node->next;
      // The successor must point back at the surviving link, not into the node about to be
      // deleted.
      if (node->next) node->next->backLink = link;
      delete node;
    } else {
      link = &node->next;
    }
  }
  return true;
}
