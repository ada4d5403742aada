#include "platform/win/windows/dispatch_waiting.h"

#include "platform/win/windows/window.h"

bool DispatchWaitingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    DispatchMessageW(&msg);
  }
  return true;
}
