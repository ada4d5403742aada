// The page-state machine of one document window, as the program makes it:
// while the window lives, the results of the background page checks are
// applied in idle time, one a turn, so that no check waits on the user.
#pragma once

#include <memory>

#include "SiteManager/states/file_state_manager.h"
#include "foundation/support/idle_handler.h"

class CorvelApp;
class CWnd;
struct IdleNode;

class WindowPageStates : public FileStateManager, private IdleHandler {
 public:
  explicit WindowPageStates(CWnd* window);
  ~WindowPageStates() override;
  WindowPageStates(const WindowPageStates&) = delete;
  WindowPageStates& operator=(const WindowPageStates&) = delete;

  static std::unique_ptr<FileStateManager> Make(CWnd* window);

 private:
  BOOL OnIdle(LONG count) override;

  CorvelApp* app_ = nullptr;
  IdleNode* node_ = nullptr;
};
