// The window layer's part of each thread's message queue: messages sent
// from other threads wait here until the thread retrieves messages, and
// timers become WM_TIMER when nothing posted is waiting. Internal.
#pragma once

#include "platform/win/messages/window_messages.h"

namespace pl {

// Makes the calling thread able to own windows and timers: its queue exists
// and is served by the window layer.
void EnsureThreadMessaging();
// Drops the timers of a window being destroyed (on its own thread).
void KillWindowTimers(HWND hwnd);

// The layer's own timers (the caret's blink): their messages are
// WM_SYSTIMER, which idle processing does not count as input.
constexpr UINT WM_SYSTIMER = 0x0118;
UINT_PTR SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure);
bool KillSystemTimer(HWND hwnd, UINT_PTR id);

}  // namespace pl
