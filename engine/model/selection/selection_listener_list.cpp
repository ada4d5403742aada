/*
 * Keeps listener nodes in linked lists that can be edited while they are being walked. Each
 * CallAll puts a Pass on the passes_ chain, and Unlink steps every pass off the node it takes out.
 * Flags postpone what must wait during a node's own call: deletion until the call returns,
 * re-sorting by a new priority until ReturnMovedNodes. The list owns its nodes, but not the
 * listeners they point to.
 */
#include "engine/model/selection/selection_listener_list.h"

namespace {

void DeleteAll(SelectionListenerNode* node) {
  while (node) {
    SelectionListenerNode* next = node->next;
    delete node;
    node = next;
  }
}

}  // namespace

SelectionListenerList::~SelectionListenerList() {
  DeleteAll(head_);
  DeleteAll(moved_);
}

void SelectionListenerList::Insert(SelectionListenerNode* node) {
  node->flags &= ~SelectionListenerNode::kOnMovedList;
  SelectionListenerNode* before = nullptr;
  SelectionListenerNode* after = head_;
  while (after && after->priority >= node->priority) {
    before = after;
    after = after->next;
  }
  node->prev = before;
  node->next = after;
  (before ? before->next : head_) = node;
  if (after) after->prev = node;
}

void SelectionListenerList::Unlink(SelectionListenerNode* node) {
  // With A, B and C listed, removing B from A's call turns the running pass from B to C; otherwise
  // it would go on into a deleted node.
  for (Pass* pass = passes_; pass; pass = pass->outer)
    if (pass->next == node) pass->next = node->next;
  SelectionListenerNode*& first = node->flags & SelectionListenerNode::kOnMovedList ? moved_ : head_;
  (node->prev ? node->prev->next : first) = node->next;
  if (node->next) node->next->prev = node->prev;
  node->next = node->prev = nullptr;
}

void SelectionListenerList::Remove(SelectionListenerNode* node) {
  if (node->flags & SelectionListenerNode::kBeingNotified) {
    node->flags |= SelectionListenerNode::kRemovedWhileNotified;
    return;
  }
  Unlink(node);
  delete node;
}

void SelectionListenerList::SetPriority(SelectionListenerNode* node, int priority) {
  Unlink(node);
  node->priority = priority;
  if (!(node->flags & SelectionListenerNode::kBeingNotified)) {
    Insert(node);
    return;
  }
  node->flags |= SelectionListenerNode::kOnMovedList;
  node->next = moved_;
  if (moved_) moved_->prev = node;
  moved_ = node;
}

void SelectionListenerList::ReturnMovedNodes() {
  while (SelectionListenerNode* node = moved_) {
    // Unlink comes first because it reads kOnMovedList to pick the list head, and Insert clears
    // that flag.
    Unlink(node);
    Insert(node);
  }
}

void SelectionListenerList::CallAll(DWORD changes, ICorvelSelection* selection) {
  Pass pass{head_, passes_};
  passes_ = &pass;
  while (SelectionListenerNode* node = pass.next) {
    pass.next = node->next;
    if (node->flags & SelectionListenerNode::kRemovedWhileNotified) continue;
    const bool nested = node->flags & SelectionListenerNode::kBeingNotified;
    node->flags |= SelectionListenerNode::kBeingNotified;
    node->listener->SelectionChanged(changes, selection);
    // An outer call on this node is still running; that one clears the flag and does any deletion.
    if (nested) continue;
    node->flags &= ~SelectionListenerNode::kBeingNotified;
    if (node->flags & SelectionListenerNode::kRemovedWhileNotified) {
      Unlink(node);
      delete node;
    }
  }
  passes_ = pass.outer;
}
