// A message pump for long operations on the user-interface thread.
#pragma once

#include "platform/base/system/windef.h"

// Pumps the messages that wait (stopping at WM_QUIT or a failed pump);
// then, with runIdle, runs the thread's idle work when more than intervalMs
// passed since the last such pass, until a message arrives or the work is
// done. TRUE when WM_QUIT was seen: the caller ends its work and lets the
// loop quit.
BOOL PumpWaitingMessages(BOOL runIdle, DWORD intervalMs);
