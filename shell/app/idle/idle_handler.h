// The application's queue of idle handlers: node states and priorities.
#pragma once

#include <climits>

#include "foundation/support/idle_handler.h"
#include "platform/base/system/windef.h"

// A node with this priority stays in the waiting queue and never runs until
// its priority is changed.
constexpr int IdlePrioritySuspended = INT_MIN;

enum class IdleNodeState : int {
  Running = 0,    // unlinked; its handler is being called now
  Ready = 1,      // in the ready queue
  Waiting = 2,    // in the waiting queue
  Detached = 3,   // linked nowhere (being set up, or being freed)
  Cancelled = 4,  // removed while its handler ran; freed when the call returns
};

// One registration. The application makes it and frees it; the caller keeps
// the pointer as its handle until RemoveIdleHandler answers S_OK.
struct IdleNode {
  IdleNode* next = nullptr;
  IdleNode* prev = nullptr;
  int priority = 0;
  IdleNodeState state = IdleNodeState::Detached;
  IdleHandler* handler = nullptr;  // not owned
};
