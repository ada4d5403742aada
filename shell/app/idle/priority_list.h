// An intrusive doubly linked list of nodes that carry `next`, `prev` and a
// signed `priority`. The application's ready queue keeps its nodes ordered
// by InsertByPriority; the waiting queue uses the same list unordered. Every
// operation but the ordered insertion is constant time, and none allocates.
#pragma once

template <typename Node>
class PriorityList {
 public:
  PriorityList() = default;
  PriorityList(const PriorityList&) = delete;
  PriorityList& operator=(const PriorityList&) = delete;

  bool IsEmpty() const { return first_ == nullptr; }
  Node* First() const { return first_; }
  Node* Last() const { return last_; }

  void PushFront(Node* node) { InsertBefore(first_, node); }
  void PushBack(Node* node) { InsertBefore(nullptr, node); }

  // In front of the first node whose priority is strictly lower, else at
  // the end: equal priorities keep the order they arrived in. The walk goes
  // from the back, which finds that place at once for the usual case, a
  // handler queued again behind its equals at the low end.
  Node* InsertByPriority(Node* node) {
    Node* after = last_;
    while (after && after->priority < node->priority) after = after->prev;
    InsertBefore(after ? after->next : first_, node);
    return node;
  }

  // The node must be in this list.
  void Unlink(Node* node) {
    (node->prev ? node->prev->next : first_) = node->next;
    (node->next ? node->next->prev : last_) = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
  }

  Node* PopFront() {
    Node* node = first_;
    if (node) Unlink(node);
    return node;
  }

 private:
  // at null: append.
  void InsertBefore(Node* at, Node* node) {
    node->next = at;
    node->prev = at ? at->prev : last_;
    (node->prev ? node->prev->next : first_) = node;
    (at ? at->prev : last_) = node;
  }

  Node* first_ = nullptr;
  Node* last_ = nullptr;
};
