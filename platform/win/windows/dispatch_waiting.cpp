#include "platform/win/windows/dispatch_waiting.h"

#include <vector>

#include "platform/base/threads/msgqueue.h"
#include "platform/win/messages/thread_messaging.h"
#include "platform/win/windows/window.h"

bool DispatchWaitingMessages() {
  // A message posted to the thread has no window to take it here: it is
  // put back for the thread's own loop, which handles it (a later start's
  // hand-over waits for its answer).
  std::vector<MSG> forTheThread;
  bool quit = false;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      quit = true;
      break;
    }
    if (msg.hwnd == nullptr && msg.message != WM_TIMER && msg.message != pl::WM_SYSTIMER) {
      forTheThread.push_back(msg);
      continue;
    }
    DispatchMessageW(&msg);
  }
  for (const MSG& kept : forTheThread) PostThreadMessage(GetCurrentThreadId(), kept.message, kept.wParam, kept.lParam);
  return !quit;
}
