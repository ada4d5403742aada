// Idle-time work. The program keeps no timers for background work on its
// user-interface thread: anything deferred or incremental is an IdleHandler
// that the application calls, one call per idle turn of the message loop,
// by priority (higher first, first in first out among equals). A handler
// that has more to do returns TRUE after a slice and is called again; one
// that returns FALSE waits for the next message that restarts idle work.
#pragma once

#include <climits>

#include "platform/base/system/windef.h"

class IdleHandler {
 public:
  virtual ~IdleHandler() = default;
  // count: the framework's idle count of this call. TRUE: more work now.
  virtual BOOL OnIdle(LONG count) = 0;
};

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
