// The idle scheduler of the application object: one handler call per idle
// call of the framework's loop, so that the loop looks for input between
// any two slices of work.
#include <new>

#include "engine/model/runs/run.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"
#include "shell/app/corvel_app.h"
#include "shell/app/settings_problem_notice.h"

// The node must be linked in neither queue when it comes here, since both branches link it.
void CorvelApp::QueueNode(IdleNode* node) {
  if (node->priority == IdlePrioritySuspended) {
    node->state = IdleNodeState::Waiting;
    waitingIdleQueue.PushBack(node);
    // Suspended nodes go to the back and others to the front, so OnIdle can stop its walk at the
    // first suspended node.
    return;
  }
  node->state = IdleNodeState::Ready;
  readyIdleQueue.InsertByPriority(node);
  // Without it a loop that is already waiting for messages would not call
  // the new handler until the next input.
  ::PostThreadMessage(threadId_, WM_KICKIDLE, 0, 0);
}

// Does not look for duplicates: a handler added twice gets two nodes and is called for each.
HRESULT CorvelApp::AddIdleHandler(IdleHandler* handler, int priority, IdleNode** node) {
  if (handler == nullptr || node == nullptr) return E_INVALIDARG;
  auto* made = new (std::nothrow) IdleNode;
  *node = made;
  if (made == nullptr) return E_OUTOFMEMORY;
  made->handler = handler;
  made->priority = priority;
  QueueNode(made);
  return S_OK;
}

HRESULT CorvelApp::RemoveIdleHandler(IdleNode* node) {
  if (node == nullptr) return E_INVALIDARG;
  switch (node->state) {
    // OnIdle still reads this node after the handler returns, so it is only marked here and freed
    // there.
    case IdleNodeState::Running: node->state = IdleNodeState::Cancelled; return S_OK;
    case IdleNodeState::Ready:
    case IdleNodeState::Waiting:
      (node->state == IdleNodeState::Ready ? readyIdleQueue : waitingIdleQueue).Unlink(node);
      node->state = IdleNodeState::Detached;
      delete node;
      return S_OK;
    default: return E_INVALIDARG;
  }
}

HRESULT CorvelApp::SetIdlePriority(IdleNode* node, int priority, int* oldPriority) {
  if (node == nullptr) return E_INVALIDARG;
  if (oldPriority) *oldPriority = node->priority;
  switch (node->state) {
    // No queue holds a running node; OnIdle uses the new priority when it puts the node back.
    case IdleNodeState::Running: node->priority = priority; return S_OK;
    case IdleNodeState::Ready:
    case IdleNodeState::Waiting:
      (node->state == IdleNodeState::Ready ? readyIdleQueue : waitingIdleQueue).Unlink(node);
      node->state = IdleNodeState::Detached;
      node->priority = priority;
      // A waiting node given an ordinary priority becomes ready at once, without waiting for the
      // next idle period.
      QueueNode(node);
      return S_OK;
    default: return E_INVALIDARG;
  }
}

void CorvelApp::SetTypingDelay(DWORD delayMs) {
  // The delay is counted from the first idle call that finds a ready handler, not from here. With
  // 500 set and that call at tick 1000, handlers are held back at 1300 and run from 1500.
  typingDelay = delayMs;
  typingDelayStart = 0;
}

BOOL CorvelApp::OnIdle(LONG count) {
  NestedWalkMode = 0;
  if (count == 0) {
    settings_problem_notice::Tell();
    // Handlers that finished last in the previous period come first now.
    while (IdleNode* node = waitingIdleQueue.First()) {
      if (node->priority == IdlePrioritySuspended) break;
      waitingIdleQueue.Unlink(node);
      node->state = IdleNodeState::Ready;
      readyIdleQueue.InsertByPriority(node);
    }
  }
  // Handlers get their turn only when the framework's own idle work has nothing left.
  if (CWinApp::OnIdle(count)) return TRUE;

  if (!readyIdleQueue.IsEmpty() && typingDelay != 0) {
    const DWORD now = ::GetTickCount();
    if (typingDelayStart == 0) typingDelayStart = now;
    if (now - typingDelayStart < typingDelay) return TRUE;
    typingDelay = 0;
    typingDelayStart = 0;
  }

  IdleNode* node = readyIdleQueue.PopFront();
  if (node == nullptr) return FALSE;
  node->state = IdleNodeState::Running;
  const BOOL more = node->handler->OnIdle(count);
  // The handler removed its own node during the call, so its wish for more is ignored.
  if (node->state == IdleNodeState::Cancelled) {
    node->state = IdleNodeState::Detached;
    delete node;
  } else if (more) {
    node->state = IdleNodeState::Ready;
    readyIdleQueue.InsertByPriority(node);
    return TRUE;
  } else {
    node->state = IdleNodeState::Waiting;
    if (node->priority == IdlePrioritySuspended) {
      waitingIdleQueue.PushBack(node);
    } else {
      waitingIdleQueue.PushFront(node);
    }
  }
  return readyIdleQueue.IsEmpty() ? FALSE : TRUE;
}

BOOL CorvelApp::IsIdleMessage(MSG* msg) {
  if (!CWinApp::IsIdleMessage(msg)) return FALSE;
  // Timer and socket messages begin no new idle period, so they do not wake the waiting handlers.
  return msg->message != WM_TIMER && msg->message != WM_SOCKET_NOTIFY;
}
