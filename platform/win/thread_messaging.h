// The window layer's part of each thread's message queue: messages sent
// from other threads wait here until the thread retrieves messages, and
// timers become WM_TIMER when nothing posted is waiting. Internal.
#pragma once

#include "platform/base/windef.h"

namespace pl {

// Makes the calling thread able to own windows and timers: its queue exists
// and is served by the window layer.
void EnsureThreadMessaging();
// Drops the timers of a window being destroyed (on its own thread).
void KillWindowTimers(HWND hwnd);

}  // namespace pl
