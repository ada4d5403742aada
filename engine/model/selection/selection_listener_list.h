// The selection manager's listeners: a list in descending priority that may
// change while it is being called through, and a second list holding nodes
// whose priority changed during their own notification.
#pragma once

#include "engine/model/selection/selection_manager.h"

struct SelectionListenerNode {
  static constexpr DWORD kBeingNotified = 0x1;
  static constexpr DWORD kRemovedWhileNotified = 0x2;
  static constexpr DWORD kOnMovedList = 0x4;

  SelectionListenerNode* next = nullptr;
  SelectionListenerNode* prev = nullptr;
  int priority = 0;
  ICorvelSelectionListener* listener = nullptr;
  DWORD flags = 0;
};

class SelectionListenerList {
 public:
  SelectionListenerList() = default;
  ~SelectionListenerList();
  SelectionListenerList(const SelectionListenerList&) = delete;
  SelectionListenerList& operator=(const SelectionListenerList&) = delete;

  // After every node of equal or higher priority.
  void Insert(SelectionListenerNode* node);
  void Remove(SelectionListenerNode* node);
  // A node being notified keeps its place in the call order of the pass
  // until the pass ends: it waits on the moved list.
  void SetPriority(SelectionListenerNode* node, int priority);
  void ReturnMovedNodes();

  // Calls every listener in order. Nodes may be added, removed or moved by
  // the calls, also by nested passes; a node removed during its own call is
  // deleted after it.
  void CallAll(DWORD changes, ICorvelSelection* selection);

 private:
  // One pass in progress; lives on the calling stack.
  struct Pass {
    SelectionListenerNode* next;
    Pass* outer;
  };

  void Unlink(SelectionListenerNode* node);

  SelectionListenerNode* head_ = nullptr;
  SelectionListenerNode* moved_ = nullptr;
  Pass* passes_ = nullptr;
};
