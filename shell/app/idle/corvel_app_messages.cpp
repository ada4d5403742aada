// The application's pre-translation step: window objects destroyed later,
// registered message filters, and mouse-button input for windows that are
// gone.
#include <algorithm>
#include <vector>

#include "platform/win/input/window_input.h"
#include "platform/win/windows/window.h"
#include "shell/app/corvel_app.h"

namespace {

bool IsMouseButtonMessage(UINT message) { return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK; }

}  // namespace

void CorvelApp::DestroyWindowLater(CWnd* window) {
  if (window == nullptr) return;
  pendingDestroy_.insert(window);
  ::PostMessageW(nullptr, WM_DESTROY_LATER, 0, reinterpret_cast<LPARAM>(window));
}

void CorvelApp::DestroyPendingWindow(CWnd* window) {
  pendingDestroy_.erase(window);
  if (::IsWindow(window->m_hWnd)) window->DestroyWindow();
  delete window;
}

void CorvelApp::DestroyPendingWindows() {
  deferredWindows.clear();
  const std::vector<CWnd*> pending(pendingDestroy_.begin(), pendingDestroy_.end());
  for (CWnd* window : pending) DestroyPendingWindow(window);
}

void CorvelApp::BeginDeferredDestroy() { ++deferDestroyDepth; }

void CorvelApp::EndDeferredDestroy() {
  if (deferDestroyDepth > 0 && --deferDestroyDepth > 0) return;
  for (CWnd* window : deferredWindows) {
    ::PostMessageW(nullptr, WM_DESTROY_LATER, 0, reinterpret_cast<LPARAM>(window));
  }
  std::vector<CWnd*>().swap(deferredWindows);
  if (urlObjectStore) urlObjectStore->SchedulePurge(2);
}

BOOL CorvelApp::AddMessageHandler(AppMessageHandler* handler) {
  if (std::find(messageHandlers.begin(), messageHandlers.end(), handler) != messageHandlers.end()) return FALSE;
  messageHandlers.push_back(handler);
  return TRUE;
}

BOOL CorvelApp::RemoveMessageHandler(AppMessageHandler* handler) {
  auto found = std::find(messageHandlers.begin(), messageHandlers.end(), handler);
  if (found == messageHandlers.end()) return FALSE;
  messageHandlers.erase(found);
  return TRUE;
}

BOOL CorvelApp::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_DESTROY_LATER && msg->hwnd == nullptr) {
    // Only an object this program queued is touched: the message carries a
    // bare pointer, and anything else that arrives with it is ignored.
    auto* window = reinterpret_cast<CWnd*>(msg->lParam);
    if (window && pendingDestroy_.count(window)) {
      if (deferDestroyDepth > 0) {
        if (std::find(deferredWindows.begin(), deferredWindows.end(), window) == deferredWindows.end()) {
          deferredWindows.push_back(window);
        }
      } else {
        DestroyPendingWindow(window);
      }
    }
    return TRUE;
  }
  // A handler may unregister itself (or another) while it is asked.
  for (size_t i = 0; i < messageHandlers.size(); ++i) {
    if (messageHandlers[i]->HandleMessage(msg)) return TRUE;
  }
  if (IsMouseButtonMessage(msg->message) && !::IsWindow(msg->hwnd)) return TRUE;
  return CWinApp::PreTranslateMessage(msg);
}
