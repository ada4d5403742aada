// The listeners of a page document, highest priority first. Listeners may be
// removed while a pass calls them: the node is only flagged then and freed
// by the end pass.
#pragma once

#include <functional>

#include "engine/model/history/edit_listener.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

struct EditListenerNode {
  EditListenerNode* next = nullptr;
  EditListenerNode** backLink = nullptr;
  int priority = 0;
  EditListener* listener = nullptr;
  int state = 0;
};

enum EditListenerState : int {
  kListenerCalling = 1,
  kListenerEndPass = 2,
  kListenerDeferredCall = 4,
  kListenerRefreshPending = 8,
  kListenerRemoved = 16,
};

class DocListenerList {
 public:
  DocListenerList() = default;
  ~DocListenerList();
  DocListenerList(const DocListenerList&) = delete;
  DocListenerList& operator=(const DocListenerList&) = delete;

  // S_OK; E_INVALIDARG for a null listener or out; E_OUTOFMEMORY (out null).
  HRESULT Add(EditListener* listener, int priority, EditListenerNode** out);
  // During a pass the node is only flagged; true when one was found.
  bool Remove(EditListener* listener);
  // E_INVALIDARG for null. A node being called is only marked (S_OK) in an
  // edit-end pass, which frees it; in any other pass E_FAIL.
  HRESULT RemoveNode(EditListenerNode* node);
  // E_INVALIDARG for null, E_FAIL for a node being called; else the node
  // moves to its place for the new priority.
  HRESULT SetPriority(EditListenerNode* node, int priority, int* oldPriority);
  // Calls every listener not removed, with the state bits set for the call.
  void ForEach(int callState, const std::function<void(EditListenerNode&)>& call);
  // Frees the nodes removed during a pass; whether there were any.
  bool FreeRemoved();
  bool InPass() const { return passDepth_ > 0; }

 private:
  void Link(EditListenerNode* node);
  static void Unlink(EditListenerNode* node);

  EditListenerNode* head_ = nullptr;
  int passDepth_ = 0;
  bool removedDuringPass_ = false;
};
