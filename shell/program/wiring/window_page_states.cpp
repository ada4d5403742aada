#include "shell/program/wiring/window_page_states.h"

#include "shell/app/corvel_app.h"

namespace {

// Ahead of the toolbars' update pass, so that it shows the lock facts a
// result brings.
constexpr int kResultPriority = 10;

}  // namespace

WindowPageStates::WindowPageStates(CWnd* window) : FileStateManager(window), app_(GetCorvelApp()) {
  if (app_ && app_->AddIdleHandler(this, kResultPriority, &node_) != S_OK) node_ = nullptr;
}

WindowPageStates::~WindowPageStates() {
  if (node_) app_->RemoveIdleHandler(node_);
}

std::unique_ptr<FileStateManager> WindowPageStates::Make(CWnd* window) {
  return std::make_unique<WindowPageStates>(window);
}

// The queue is the program's, not this window's: a result for another
// window, or for one gone, is applied or dropped all the same.
BOOL WindowPageStates::OnIdle(LONG) { return FileStateManager::ProcessPendingResult(); }
