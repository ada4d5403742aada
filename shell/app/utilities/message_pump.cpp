/*
 * Drains the calling thread's message queue from inside a long operation, then gives idle work a
 * rate-limited turn. The time of the last idle pass is shared by all calls and first set by the
 * earliest one, so idle work waits out an interval from there.
 */
#include "shell/app/utilities/message_pump.h"

#include "platform/afx/win_app.h"
#include "platform/base/threads/msgqueue.h"
#include "platform/base/time/clock.h"

namespace {

bool idleStamped = false;
DWORD lastIdlePass = 0;

}  // namespace

BOOL PumpWaitingMessages(BOOL runIdle, DWORD intervalMs) {
  CWinThread* thread = AfxGetThread();
  if (!idleStamped) {
    lastIdlePass = ::GetTickCount();
    idleStamped = true;
  }
  BOOL quitSeen = FALSE;
  MSG msg;
  // Peeking without removal leaves WM_QUIT queued for the outer loop; PumpMessage takes the other
  // messages out.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) {
      quitSeen = TRUE;
      break;
    }
    if (thread == nullptr || !thread->PumpMessage()) break;
  }
  // The unsigned difference stays right when the tick count wraps past zero.
  if (runIdle && !quitSeen && thread != nullptr && ::GetTickCount() - lastIdlePass > intervalMs) {
    lastIdlePass = ::GetTickCount();
    for (LONG count = 0; !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++count) {
      if (!thread->OnIdle(count)) break;
    }
  }
  return quitSeen;
}
