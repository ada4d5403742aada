// Idle-time work. The program keeps no timers for background work on its
// user-interface thread: anything deferred or incremental is an IdleHandler
// that the application calls, one call per idle turn of the message loop,
// by priority (higher first, first in first out among equals). A handler
// that has more to do returns TRUE after a slice and is called again; one
// that returns FALSE waits for the next message that restarts idle work.
// Declared this low so that libraries below the application can queue work.
#pragma once

#include "platform/base/system/windef.h"

class IdleHandler {
 public:
  virtual ~IdleHandler() = default;
  // count: the framework's idle count of this call. TRUE: more work now.
  virtual BOOL OnIdle(LONG count) = 0;
};
